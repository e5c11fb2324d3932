// The ghost on the play screen: the split's text and colour, and the ghost drawn translucent
// where its pose stands under the live camera, and nowhere else.
#include <gtest/gtest.h>

#include "screens/play_state.h"
#include "support/screens_fixture.h"
#include "view/ghost_view.h"

namespace {

TEST(SplitText, SignHundredthsAndColour) {
    const struct {
        int32_t hundredths;
        const char* text;
        bool good;
    } cases[] = {
        {-123, "-1.23", true},   {50, "+0.50", false},        {0, "0.00", true},
        {-5, "-0.05", true},     {1, "+0.01", false},         {6000, "+60.00", false},
        {-100, "-1.00", true},   {INT32_MIN, "-21474836.48", true}, {INT32_MAX, "+21474836.47", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(splitText(c.hundredths), c.text) << c.hundredths;
        EXPECT_EQ(splitIsGood(c.hundredths), c.good) << c.hundredths;
        const int colour = splitColour(c.hundredths);
        if (c.good) {
            EXPECT_GT(getg(colour), 100) << c.hundredths;
            EXPECT_LT(getr(colour), 60) << c.hundredths;
        } else {
            EXPECT_GT(getr(colour), 150) << c.hundredths;
            EXPECT_LT(getg(colour), 60) << c.hundredths;
        }
    }
}

class GhostDrawing : public ScreenTest {
protected:
    static constexpr int W = 320, H = 240;
    BITMAP* canvas = nullptr;
    RiderPose pose;

    void SetUp() override {
        prepareScreen(W, H);
        // Juno's pictures as plain blocks: a body 10 wide and 30 high, a board 30 by 4.
        registerImage("JUNO_IMG", 10, 30, makecol(200, 40, 40));
        registerImage("JUNO_TUCK_IMG", 10, 20, makecol(200, 40, 40));
        registerImage("JUNO_BOARD_IMG", 30, 4, makecol(240, 200, 0));
        registerImage("JUNO_SAD_IMG", 30, 10, makecol(200, 40, 40));
        canvas = create_bitmap(W, H);
        Ride& ride = playState().ride;
        ride.world.cameraXi = 1000;
        ride.world.cameraYi = 500;
        pose.x = 1160;   // on the screen at 160, 150
        pose.y = 650;
    }
    void TearDown() override {
        destroy_bitmap(canvas);
        ScreenTest::TearDown();
    }
    int drawOver(int background) {
        clear_to_color(canvas, background);
        drawGhost(canvas, playState().ride, pose, true);
        return getpixel(canvas, 160, 150 - 20);   // the body's middle
    }
};

TEST_F(GhostDrawing, TheGhostLetsThePictureBehindShowThrough) {
    const int black = makecol(0, 0, 0), white = makecol(255, 255, 255);
    const int overBlack = drawOver(black);
    const int overWhite = drawOver(white);
    EXPECT_NE(overBlack, black) << "nothing drawn";
    EXPECT_NE(overWhite, white) << "nothing drawn";
    // Opaque, the body would be the same colour over both.
    EXPECT_GT(getr(overWhite) - getr(overBlack), 80);
    EXPECT_GT(getb(overWhite) - getb(overBlack), 80);
    // Washed pale blue: bluer than the body's own red.
    EXPECT_GT(getb(overBlack), getb(makecol(200, 40, 40)) / 2);
    // Beside the rider the picture is left alone.
    EXPECT_EQ(getpixel(canvas, 160 + 40, 150 - 20), white);
    EXPECT_EQ(getpixel(canvas, 160, 150 - 60), white);
}

TEST_F(GhostDrawing, AFallenGhostLiesAndAGhostOffTheScreenDrawsNothing) {
    const int white = makecol(255, 255, 255);
    pose.down = true;
    drawOver(white);
    EXPECT_EQ(getpixel(canvas, 160, 150 - 20), white) << "the standing body is not drawn";
    EXPECT_NE(getpixel(canvas, 160, 150 + 20 - 5), white) << "the fallen picture, lying 20 lower";

    pose.down = false;
    for (const auto& [x, y] : {std::pair{1000 - 200, 650}, {1000 + W + 200, 650}, {1160, 500 - 200}, {1160, 500 + H + 200}}) {
        pose.x = x;
        pose.y = y;
        clear_to_color(canvas, white);
        drawGhost(canvas, playState().ride, pose, true);
        int changed = 0;
        for (int py = 0; py < H; ++py) {
            for (int px = 0; px < W; ++px) changed += getpixel(canvas, px, py) != white;
        }
        EXPECT_EQ(changed, 0) << x << "," << y;
    }
}

}  // namespace
