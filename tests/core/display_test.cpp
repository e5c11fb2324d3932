// The display's settings, cursor sprite, mouse range and presenting of frames.
#include <allegro.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/config_text.h"
#include "core/display.h"
#include "support/fake_system_driver.h"
#include "support/temp_dir.h"

namespace {

std::string storedFullscreen() {
    set_config_file("settings.ini");
    std::string value = get_config_string("game", "fullscreen", "(absent)");
    set_config_file("release");
    return value;
}

// Without a graphics driver every mode fails, so setup runs its settings steps and then reports
// the failure; the settings file is still normalised and written back.
TEST(DisplaySettingsTest, FullscreenIsNormalisedAndWrittenBack) {
    // Each case gives the file's contents and the value setup must settle on; the same number is
    // both what readFullscreenSetting returns and what must then be on disk, so "5" and "-3" come
    // out as 1 while "0" and the word "no" come out as 0.
    struct Case {
        const char* what;
        const char* contents;  // nullptr: no settings.ini
        int expected;
    };
    const std::vector<Case> cases = {
        {"missing file", nullptr, 1},
        {"empty file", "", 1},
        {"zero", "[game]\nfullscreen = 0\n", 0},
        {"five", "[game]\nfullscreen = 5\n", 1},
        {"negative", "[game]\nfullscreen = -3\n", 1},
        {"word", "[game]\nfullscreen = no\n", 0},
        {"key in another section", "[audio]\nfullscreen = 0\n", 1},
        {"garbage", "\x01\xff[[game\n= = =\nfullscreen\n", 1},
    };
    // Every case gets its own temporary folder and fake driver, so a file written by one case is
    // never seen by the next.
    for (const Case& c : cases) {
        ScopedTempDir dir;
        if (c.contents) dir.writeFile("settings.ini", c.contents);
        FakeSystemDriver fake;
        set_config_file("settings.ini");
        EXPECT_EQ(readFullscreenSetting(), c.expected) << c.what;
        // Selecting another file makes the library write the normalised value back, so this must
        // happen before storedFullscreen reads the file again.
        set_config_file("release");
        // Compared as text, so a file still holding "5" or "no" fails even where it would parse to
        // the expected number.
        EXPECT_EQ(storedFullscreen(), std::to_string(c.expected)) << c.what;
    }
}

// The stored 5 must be read and normalised before the mode failure, and the [audio] entry is there
// to show the rewrite keeps unrelated sections.
TEST(DisplaySettingsTest, SetupWithoutAnyModeReportsFailureAfterReadingTheSettings) {
    ScopedTempDir dir;
    dir.writeFile("settings.ini", "[game]\nfullscreen = 5\n[audio]\nmaxvolumemusic = 77\n");
    FakeSystemDriver fake;
    CDisplay display;
    // Set to 1 first so the check below shows setup turns the cursor off on failure rather than
    // leaving its start value.
    display.cursorVisible = 1;
    // Both streams are captured and joined because the message is accepted on either.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(display.setup("title"), 1);
    const std::string message = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("Error setting graphics mode\n"), std::string::npos) << message;
    EXPECT_EQ(display.cursorVisible, 0);
    // settings.ini stays selected; the next selection writes it.
    releaseConfig("release");
    // 5 is outside the accepted values, so 1 is what gets stored.
    EXPECT_EQ(storedFullscreen(), "1");
    // Other settings survive the write-back.
    set_config_file("settings.ini");
    EXPECT_EQ(get_config_int("audio", "maxvolumemusic", -1), 77);
    set_config_file("release");
}

// fake is declared before display, so the fake driver exists before the display is built and is
// destroyed after it; TearDown frees the bitmaps while both are still alive.
class DisplayBuffersTest : public testing::Test {
protected:
    FakeSystemDriver fake;
    CDisplay display;
    void TearDown() override { display.releaseBuffers(); }
};

TEST_F(DisplayBuffersTest, CursorSpriteIsRingsAndARedCrossOnMagenta) {
    ASSERT_EQ(display.createBuffers(), 0);
    ASSERT_NE(display.backBuffer, nullptr);
    EXPECT_EQ(display.backBuffer->w, 1024);
    EXPECT_EQ(display.backBuffer->h, 768);
    BITMAP* sprite = display.cursorSprite;
    ASSERT_NE(sprite, nullptr);
    ASSERT_EQ(sprite->w, 29);
    ASSERT_EQ(sprite->h, 29);
    // cursorHalf is (29 - 1) / 2 = 14, the offset from the sprite's corner to its centre pixel
    // (14, 14).
    EXPECT_EQ(display.cursorHalf, 14);
    const int magenta = makecol(255, 0, 255), white = makecol(255, 255, 255), red = makecol(255, 0, 0);
    int whiteCount = 0;
    for (int y = 0; y < 29; ++y) {
        for (int x = 0; x < 29; ++x) {
            const int pixel = getpixel(sprite, x, y);
            // The cross is three pixels wide, rows and columns 13 to 15 (the centre ±1), and runs
            // red across the whole sprite.
            const bool onCross = (x >= 13 && x <= 15) || (y >= 13 && y <= 15);
            if (onCross) {
                EXPECT_EQ(pixel, red) << x << "," << y;
                continue;
            }
            // Any other pixel is either white ring, lying 8.5 to 12.6 pixels from the centre, or
            // magenta, the library's transparent colour for masked sprites.
            const double distance = std::hypot(x - 14, y - 14);
            if (pixel == white) {
                ++whiteCount;
                EXPECT_GE(distance, 8.5) << x << "," << y;
                EXPECT_LE(distance, 12.6) << x << "," << y;
            } else {
                EXPECT_EQ(pixel, magenta) << x << "," << y;
            }
        }
    }
    // The count rejects a sprite with no rings at all, which the distance checks alone would pass.
    EXPECT_GT(whiteCount, 150);
    // Row 10 right of the cross, read outwards: inside the rings, four ring pixels, outside.
    std::string row;
    // Row 10 is 4 above the centre; x = 16..28 gives offsets 2..14, and only offsets 8 to 11 fall
    // in the band: hypot(7, 4) ≈ 8.06 is inside it and hypot(12, 4) ≈ 12.65 just outside.
    for (int x = 16; x < 29; ++x) row += getpixel(sprite, x, 10) == white ? 'W' : '.';
    EXPECT_EQ(row, "......WWWW...");
}

TEST_F(DisplayBuffersTest, MouseRangeKeepsTheCursorOnScreen) {
    fake.mx = 0;
    fake.my = 0;
    display.createBuffers();
    // The range is the screen less 15 pixels on each side: 1024 - 15 = 1009 and 768 - 15 = 753,
    // and the pointer at (0, 0) is pulled in to (15, 15).
    EXPECT_EQ(fake.rangeX1, 15);
    EXPECT_EQ(fake.rangeY1, 15);
    EXPECT_EQ(fake.rangeX2, 1009);
    EXPECT_EQ(fake.rangeY2, 753);
    EXPECT_EQ(fake.mx, 15);
    EXPECT_EQ(fake.my, 15);
    // In another mode the range follows the screen's size.
    fake.width = 800;
    fake.height = 600;
    display.confineMouse();
    EXPECT_EQ(fake.rangeX2, 785);
    EXPECT_EQ(fake.rangeY2, 585);

    // The cursor's sprite then starts at (1, 1): nothing of it falls off the screen.
    fake.width = 1024;
    fake.height = 768;
    const int background = makecol(0, 0, 64);
    clear_to_color(display.backBuffer, background);
    display.cursorAngle = 4;   // presented at angle 0
    display.setCursorVisible(1);
    display.present();
    EXPECT_EQ(getpixel(fake.visibleScreen, 15, 15), makecol(255, 0, 0));
    EXPECT_EQ(getpixel(fake.visibleScreen, 15, 1), makecol(255, 0, 0));   // top of the cross
    EXPECT_EQ(getpixel(fake.visibleScreen, 1, 15), makecol(255, 0, 0));   // left of the cross
    // (0, 0) lies just outside the sprite's corner at (1, 1), so it must keep the background.
    EXPECT_EQ(getpixel(fake.visibleScreen, 0, 0), background);
}

TEST_F(DisplayBuffersTest, EveryPresentTurnsTheCursorEvenWhenHidden) {
    display.createBuffers();
    display.cursorAngle = 2;
    std::vector<int> angles;
    for (int frame = 0; frame < 3; ++frame) {
        display.present();
        angles.push_back(display.cursorAngle);
    }
    // Each present subtracts 4 and the angle wraps within 0..255: 2 - 4 = -2 becomes 254, then 250
    // and 246.
    EXPECT_EQ(angles, (std::vector<int>{254, 250, 246}));
    EXPECT_EQ(fake.presentedFrames, 3);
}

TEST_F(DisplayBuffersTest, HiddenCursorFrameIsAPlainCopy) {
    display.createBuffers();
    for (int y = 0; y < 768; y += 7) {
        // A sparse pattern every 5 columns and 7 rows whose colours come from the coordinates, so
        // any shifted or missing pixel shows up as a difference.
        for (int x = 0; x < 1024; x += 5) putpixel(display.backBuffer, x, y, makecol(x & 255, y & 255, (x ^ y) & 255));
    }
    // (300, 301) is a pattern pixel (300 = 5 × 60, 301 = 7 × 43), so the final check can tell
    // whether anything was drawn over it.
    fake.mx = 300;
    fake.my = 301;
    display.present();
    ASSERT_NE(fake.visibleScreen, nullptr);
    int differing = 0;
    for (int y = 0; y < 768; ++y) {
        for (int x = 0; x < 1024; ++x) {
            if (getpixel(fake.visibleScreen, x, y) != getpixel(display.backBuffer, x, y)) ++differing;
        }
    }
    EXPECT_EQ(differing, 0);
    // Nothing was drawn under the pointer either.
    EXPECT_EQ(getpixel(display.backBuffer, 300, 301), makecol(300 & 255, 301 & 255, (300 ^ 301) & 255));
}

TEST_F(DisplayBuffersTest, VisibleCursorIsDrawnTurnedAboutThePointerWithTransparentCorners) {
    display.createBuffers();
    const int background = makecol(0, 64, 0);
    const int red = makecol(255, 0, 0);
    display.setCursorVisible(1);
    fake.mx = 500;
    fake.my = 400;
    struct Case {
        const char* what;
        int angleBefore;             // the frame is drawn at angleBefore - 4
        std::vector<std::pair<int, int>> redAt, backgroundAt;   // offsets from the pointer
    };
    // 36 - 4 = 32 is an eighth of the library's 256-step turn, moving the arms onto the diagonals:
    // (7, 7) turns red and (6, 0), on the old arm, shows the background; (5, 5) inside the rings
    // and (-13, -13) outside them are magenta, so transparent in both cases.
    const std::vector<Case> cases = {
        {"upright", 4, {{0, 0}, {10, 0}, {0, -13}, {-13, 0}}, {{5, 5}, {-5, -5}, {-13, -13}}},
        {"an eighth of a turn", 36, {{0, 0}, {7, 7}, {-7, 7}, {7, -7}}, {{6, 0}, {0, 6}, {-13, -13}}},
    };
    for (const Case& c : cases) {
        clear_to_color(display.backBuffer, background);
        display.cursorAngle = c.angleBefore;
        display.present();
        for (auto [dx, dy] : c.redAt) {
            EXPECT_EQ(getpixel(fake.visibleScreen, 500 + dx, 400 + dy), red) << c.what << " " << dx << "," << dy;
        }
        for (auto [dx, dy] : c.backgroundAt) {
            EXPECT_EQ(getpixel(fake.visibleScreen, 500 + dx, 400 + dy), background)
                << c.what << " " << dx << "," << dy;
        }
        // 30 pixels right is beyond the sprite in any rotation, since its half-diagonal is 14 × √2
        // ≈ 19.8.
        EXPECT_EQ(getpixel(fake.visibleScreen, 530, 400), background) << c.what;
    }
}

// Releasing must null both pointers, so a second release and a present without buffers find
// nothing to free or draw.
TEST_F(DisplayBuffersTest, ReleaseIsSafeTwice) {
    display.createBuffers();
    EXPECT_EQ(display.releaseBuffers(), 0);
    EXPECT_EQ(display.backBuffer, nullptr);
    EXPECT_EQ(display.cursorSprite, nullptr);
    EXPECT_EQ(display.releaseBuffers(), 0);
    // Presenting with no buffers does not crash.
    display.present();
}

}  // namespace
