// The picture's place on screens of every size, the pointer's way back into the picture, the
// default window scale and the graphics modes tried for each setting.
#include <allegro.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/display.h"
#include "picture/viewport.h"

namespace {

// A screen size and filter, with the viewport rectangle that fitPicture must give for them.
struct FitCase {
    const char* what;
    int screenW, screenH;
    ScaleFilter filter;
    int x, y, w, h;
};

// Smooth takes the largest 4:3 rectangle that fits (1920x1080 gives 1440x1080 at x = (1920-1440)/2
// = 240). Sharp takes the largest whole factor that fits, centred (1920x1080 gives 1x at (448,
// 156)). When even 1x does not fit, as at 800x600, it shrinks smoothly.
const FitCase FIT_CASES[] = {
    {"1024x768 smooth is the picture itself", 1024, 768, ScaleFilter::Smooth, 0, 0, 1024, 768},
    {"1024x768 sharp", 1024, 768, ScaleFilter::Sharp, 0, 0, 1024, 768},
    {"1920x1080 smooth fills the height", 1920, 1080, ScaleFilter::Smooth, 240, 0, 1440, 1080},
    {"3840x2160 smooth fills the height", 3840, 2160, ScaleFilter::Smooth, 480, 0, 2880, 2160},
    {"1920x1080 sharp: 1x in the middle", 1920, 1080, ScaleFilter::Sharp, 448, 156, 1024, 768},
    {"3840x2160 sharp: 2x in the middle", 3840, 2160, ScaleFilter::Sharp, 896, 312, 2048, 1536},
    {"2048x1536 sharp: 2x, no margins", 2048, 1536, ScaleFilter::Sharp, 0, 0, 2048, 1536},
    {"1280x1024 smooth: taller than 4:3, fills the width", 1280, 1024, ScaleFilter::Smooth, 0, 32, 1280, 960},
    {"1366x768 smooth: 1:1 between bars", 1366, 768, ScaleFilter::Smooth, 171, 0, 1024, 768},
    {"800x600 sharp: too small for 1x, shrunk smoothly", 800, 600, ScaleFilter::Sharp, 0, 0, 800, 600},
    {"2560x1080 ultra-wide", 2560, 1080, ScaleFilter::Smooth, 560, 0, 1440, 1080},
};

TEST(ViewportTest, PictureIsFittedCentredAndKeepsItsShape) {
    for (const FitCase& c : FIT_CASES) {
        SCOPED_TRACE(c.what);
        const Viewport v = fitPicture(c.screenW, c.screenH, c.filter);
        EXPECT_EQ(v.screenW, c.screenW);
        EXPECT_EQ(v.screenH, c.screenH);
        EXPECT_EQ(v.x, c.x);
        EXPECT_EQ(v.y, c.y);
        EXPECT_EQ(v.w, c.w);
        EXPECT_EQ(v.h, c.h);
        // Only exactly 1024x768 is the identity, whichever filter is used; a 0x0 screen falls back
        // to it too.
        EXPECT_EQ(v.isIdentity(), c.screenW == 1024 && c.screenH == 768);
    }
    EXPECT_TRUE(fitPicture(0, 0, ScaleFilter::Smooth).isIdentity()) << "an unknown screen";
}

TEST(ViewportTest, EveryPicturePixelIsReachedAndTheWayBackIsExact) {
    for (const FitCase& c : FIT_CASES) {
        SCOPED_TRACE(c.what);
        const Viewport v = fitPicture(c.screenW, c.screenH, c.filter);
        // When shrunk, several picture pixels share a screen pixel, so the round trip cannot hold.
        if (v.w < PICTURE_W) continue;   // a shrunk picture has fewer screen pixels than picture pixels
        for (int px = 0; px < PICTURE_W; ++px) {
            // screenX(px) must be the first screen column of px: pictureX gives px there and px-1
            // one column to the left.
            const int sx = v.screenX(px);
            ASSERT_EQ(v.pictureX(sx), px);
            ASSERT_GE(sx, v.x);
            if (px > 0) {
                ASSERT_EQ(v.pictureX(sx - 1), px - 1) << "screenX is the first pixel of " << px;
            }
        }
        for (int py = 0; py < PICTURE_H; ++py) ASSERT_EQ(v.pictureY(v.screenY(py)), py);
        // The margins and beyond clamp onto the picture's edge.
        EXPECT_EQ(v.pictureX(0), 0);
        EXPECT_EQ(v.pictureX(-50), 0);
        EXPECT_EQ(v.pictureX(c.screenW - 1), PICTURE_W - 1);
        EXPECT_EQ(v.pictureY(c.screenH + 50), PICTURE_H - 1);
        EXPECT_EQ(v.pictureX(v.x + v.w - 1), PICTURE_W - 1);
    }
}

// The lean is the pointer's movement in the picture: s·d screen pixels at scale s must read as d,
// wherever the movement starts, as d does at 1x.
TEST(ViewportTest, MovementScaledUpReadsAsTheSameMovementInThePicture) {
    struct Case {
        int screenW, screenH;
        // At 1920x1080 the scale is 1440/1024 = 45/32, so d must be a multiple of 32; at 3840x2160
        // it is 2880/1024 = 45/16, so the step is 16.
        int step;   // the smallest d for which s·d is a whole number of screen pixels
    };
    const Case cases[] = {{1920, 1080, 32}, {3840, 2160, 16}, {2048, 1536, 1}, {1024, 768, 1}};
    for (const Case& c : cases) {
        const Viewport v = fitPicture(c.screenW, c.screenH, ScaleFilter::Smooth);
        for (int d = -4 * c.step; d <= 4 * c.step; d += c.step) {
            // For d = 32 at width 1440: 32*1440/1024 = 45 screen pixels; the assert checks that
            // the division is exact.
            const int screenMove = d * v.w / PICTURE_W;
            ASSERT_EQ(screenMove * PICTURE_W, d * v.w);
            for (int start = 200; start < 800; start += 7) {
                const int sx = v.screenX(start);
                // Offsets 0 to 2 start the movement inside a picture pixel's block, not only at
                // its first column.
                for (int within = 0; within < 3; ++within) {
                    ASSERT_EQ(v.pictureX(sx + within + screenMove) - v.pictureX(sx + within), d)
                        << c.screenW << "x" << c.screenH << " from " << start << " by " << d;
                }
            }
        }
    }
}

TEST(PointerMapTest, RangeHoldsInPictureCoordinatesAndTheMarginsTakeNoClicks) {
    PointerMap map;
    map.viewport = fitPicture(3840, 2160, ScaleFilter::Sharp);   // 2x at (896, 312)
    // The range is in picture coordinates: x is clamped to 15..1009 and y to 15..753.
    map.setRange(15, 15, 1009, 753);
    // Screen column 0 lies in the margin and maps to picture 0, which the range raises to 15;
    // column 3839 maps to 1023, which is lowered to 1009.
    EXPECT_EQ(map.x(0), 15);
    EXPECT_EQ(map.x(896 + 2 * 500), 500);
    EXPECT_EQ(map.x(3839), 1009);
    // (2*700+1)/2 rounds down to 700, so both screen rows of a 2x pixel give the same picture row.
    EXPECT_EQ(map.y(312 + 2 * 700 + 1), 700);
    EXPECT_EQ(map.y(2100), 753);
    // buttons passes the button state only inside the picture rectangle and gives 0 in any margin.
    EXPECT_EQ(map.buttons(896 + 20, 312 + 20, 1), 1);
    EXPECT_EQ(map.buttons(895, 312 + 20, 1), 0) << "left margin";
    EXPECT_EQ(map.buttons(1200, 311, 3), 0) << "top margin";
    EXPECT_EQ(map.buttons(896 + 2047, 312 + 1535, 2), 2) << "the picture's last pixel";
    EXPECT_EQ(map.buttons(896 + 2048, 312 + 1535, 2), 0);
    // rawX and rawY turn a picture coordinate into a screen one that maps back to the same value.
    EXPECT_EQ(map.x(map.rawX(512)), 512);
    EXPECT_EQ(map.y(map.rawY(384)), 384);
}

TEST(WindowScaleTest, LargestWholeScaleThatFitsWithItsFrame) {
    struct Case {
        int w, h, scale;
    };
    // 3840x2160: 3x needs 3072x2304, which is too tall, so 2x. 5120x2880: 4x needs 4096x3072, so
    // 3x. 2560x1440: 2x needs 1536 rows, so 1x. Invalid or too-small desktops give 1.
    const Case cases[] = {{1024, 768, 1}, {1280, 800, 1}, {1920, 1080, 1}, {2560, 1440, 1},
                          {2200, 1700, 2}, {3840, 2160, 2}, {5120, 2880, 3}, {7680, 4320, 5},
                          {800, 600, 1}, {0, 0, 1}, {-1, 768, 1}};
    for (const Case& c : cases) EXPECT_EQ(defaultWindowScale(c.w, c.h), c.scale) << c.w << "x" << c.h;
}

TEST(ModePlanTest, DesktopSizeFirstThenTheClassicChain) {
    auto settingsOf = [](int fullscreen, bool switchMode, int windowScale) {
        DisplaySettings s;
        s.fullscreen = fullscreen;
        s.switchMode = switchMode;
        s.windowScale = windowScale;
        return s;
    };
    const ModeAttempt fullClassic{GFX_AUTODETECT_FULLSCREEN, 1024, 768, 16};
    const ModeAttempt windowClassic{GFX_AUTODETECT_WINDOWED, 1024, 768, 16};
    const ModeAttempt anyClassic{GFX_AUTODETECT, 1024, 768, 16};
    struct Case {
        const char* what;
        DisplaySettings settings;
        int desktopW, desktopH;
        std::vector<ModeAttempt> plan;
    };
    // Full screen tries the desktop size at 32 bits first, unless the desktop is already 1024x768,
    // unknown, or a mode switch is asked for. A window tries 1024x768 times the scale at 32 bits
    // when the scale is above 1. Both then fall back to the 16-bit 1024x768 chain.
    const std::vector<Case> cases = {
        {"full screen on 4K keeps the desktop's size", settingsOf(1, false, 0), 3840, 2160,
         {{GFX_AUTODETECT_FULLSCREEN, 3840, 2160, 32}, fullClassic, anyClassic, windowClassic}},
        {"full screen on 1080p", settingsOf(1, false, 0), 1920, 1080,
         {{GFX_AUTODETECT_FULLSCREEN, 1920, 1080, 32}, fullClassic, anyClassic, windowClassic}},
        {"full screen on a 1024x768 desktop is the classic mode", settingsOf(1, false, 0), 1024, 768,
         {fullClassic, anyClassic, windowClassic}},
        {"the mode switch when asked for", settingsOf(1, true, 0), 3840, 2160, {fullClassic, anyClassic, windowClassic}},
        {"unknown desktop", settingsOf(1, false, 0), 0, 0, {fullClassic, anyClassic, windowClassic}},
        {"window on 4K: 2x by default", settingsOf(0, false, 0), 3840, 2160,
         {{GFX_AUTODETECT_WINDOWED, 2048, 1536, 32}, windowClassic, anyClassic, windowClassic}},
        {"window at a chosen 3x", settingsOf(0, false, 3), 1920, 1080,
         {{GFX_AUTODETECT_WINDOWED, 3072, 2304, 32}, windowClassic, anyClassic, windowClassic}},
        {"window on 1080p: 1x as always", settingsOf(0, false, 0), 1920, 1080, {windowClassic, anyClassic, windowClassic}},
        {"window at a chosen 1x on 4K", settingsOf(0, false, 1), 3840, 2160, {windowClassic, anyClassic, windowClassic}},
    };
    for (const Case& c : cases) {
        const std::vector<ModeAttempt> plan = planGraphicsModes(c.settings, c.desktopW, c.desktopH);
        ASSERT_EQ(plan.size(), c.plan.size()) << c.what;
        for (size_t i = 0; i < plan.size(); ++i) {
            // The modes are compared with ==, and the message prints the attempt's fields.
            EXPECT_TRUE(plan[i] == c.plan[i]) << c.what << ": attempt " << i << " is " << plan[i].width << "x"
                                              << plan[i].height << " at " << plan[i].depth;
        }
    }
}

TEST(DisplaySettingsTest, DisplayKeysAreReadWithTheirDefaults) {
    struct Case {
        const char* text;
        bool switchMode;
        ScaleFilter filter;
        int windowScale;
    };
    const Case cases[] = {
        {"[game]\n", false, ScaleFilter::Smooth, 0},
        {"[game]\nfullscreen_mode = switch\nscaling = sharp\nwindow_scale = 3\n", true, ScaleFilter::Sharp, 3},
        {"[game]\nfullscreen_mode = Switch\nscaling = SHARP\n", true, ScaleFilter::Sharp, 0},
        {"[game]\nfullscreen_mode = banana\nscaling = blurry\nwindow_scale = -2\n", false, ScaleFilter::Smooth, 0},
        {"[game]\nwindow_scale = 99\n", false, ScaleFilter::Smooth, 0},
        {"[game]\nwindow_scale = two\n", false, ScaleFilter::Smooth, 0},
        {"[audio]\nscaling = sharp\n", false, ScaleFilter::Smooth, 0},
    };
    for (const Case& c : cases) {
        // Replaces Allegro's current configuration with the case's text before reading.
        set_config_data(c.text, static_cast<int>(std::string(c.text).size()));
        const DisplaySettings s = readDisplaySettings();
        EXPECT_EQ(s.switchMode, c.switchMode) << c.text;
        EXPECT_EQ(s.filter == ScaleFilter::Sharp, c.filter == ScaleFilter::Sharp) << c.text;
        EXPECT_EQ(s.windowScale, c.windowScale) << c.text;
    }
    // Points the configuration back at the file "release" so that later tests do not see the last
    // case's text.
    set_config_file("release");
}

}  // namespace
