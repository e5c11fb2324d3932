// The snow under the ground line is filled row by row into 16-bit memory bitmaps rather than
// by the library's rectangle fill; it must still keep to the bitmap's clip rectangle.
#include <gtest/gtest.h>

#include "support/screens_fixture.h"
#include "effects/effect_layer.h"
#include "screens/play_state.h"

namespace {

constexpr int W = 800, H = 600;

class GroundFillTest : public ScreenTest {
protected:
    FakeSystemDriver driver;
    TuningVars savedTuning;
    PlayWorld savedWorld;

    void SetUp() override {
        driver.width = W;
        driver.height = H;
        prepareScreen(W, H);
        ASSERT_TRUE(registerFonts());
        registerImage("BG_IMG", W, H, makecol(0, 0, 128));
        CStatePlay& play = playState();
        savedTuning = play.ride.tuning;
        savedWorld = play.ride.world;
        play.ride.tuning.sectionShift() = 5;
        play.ride.tuning.sectionWidth = 32;
        play.ride.world = PlayWorld{};
        play.ride.world.practiceMode = 1;          // no monster, no lives label
        play.ride.world.skierXi = play.ride.world.skierYi = -5000;
        // A slope falling from y 100 at the left edge to y 700, below the screen, at the right.
        for (int i = 0; i < COURSE_POINTS; ++i) {
            play.ride.course.courseHeight[i] = 100 + i * 24;
            play.ride.course.courseObject[i] = OBJECT_NONE;
        }
        EffectLayer& effects = effectLayer();
        effects.sprayCount = 0;
        effects.flyingCount = 0;
        for (Snowflake& flake : effects.snow) flake.x = flake.y = -100000.0f;
    }
    void TearDown() override {
        playState().ride.tuning = savedTuning;
        playState().ride.world = savedWorld;
        ScreenTest::TearDown();
    }
};

TEST_F(GroundFillTest, SnowKeepsInsideTheClipRectangle) {
    struct Case { int left, top, right, bottom; };   // clip rectangle, inclusive
    const Case cases[] = {
        {0, 0, W - 1, H - 1},        // the whole buffer: snow reaches the last row and column
        {100, 150, 699, 449},        // a window onto the middle
        {31, 0, 32, H - 1},          // two columns on a section boundary
        {0, H - 1, W - 1, H - 1},    // the last row only
    };
    const int sentinel = makecol(0, 255, 0), white = makecol(255, 255, 255);
    BITMAP* frame = display().backBuffer;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "clip " << c.left << "," << c.top << " to " << c.right << "," << c.bottom);
        set_clip_rect(frame, 0, 0, W - 1, H - 1);
        clear_to_color(frame, sentinel);
        set_clip_rect(frame, c.left, c.top, c.right, c.bottom);
        playState().draw(nullptr);
        set_clip_rect(frame, 0, 0, W - 1, H - 1);
        int outside = 0, inside = 0, snow = 0;
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                const bool in = x >= c.left && x <= c.right && y >= c.top && y <= c.bottom;
                const int p = getpixel(frame, x, y);
                if (!in && p != sentinel) ++outside;
                if (in && p == sentinel) ++inside;
                // Well under the line (it falls 24 pixels per 32) there is only snow, apart from
                // the "Practice" label at the bottom left.
                const bool label = x < 250 && y >= H - 70;
                if (in && !label && y > 100 + x * 24 / 32 + 2 && p != white) ++snow;
            }
        }
        EXPECT_EQ(outside, 0) << "pixels drawn outside the clip rectangle";
        EXPECT_EQ(inside, 0) << "pixels inside the clip rectangle left undrawn";
        EXPECT_EQ(snow, 0) << "pixels under the line that are not snow";
    }
}

}  // namespace
