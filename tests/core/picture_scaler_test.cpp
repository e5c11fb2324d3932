// The scaler that carries the 16-bit picture onto a 32-bit screen of another size.
#include <allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "picture/picture_scaler.h"

namespace {

// Every target starts filled with this value, so any pixel still equal to it after a call was not
// written by the scaler.
constexpr uint32_t SENTINEL = 0x00123456;

// Owns a 16-bit picture of PICTURE_W x PICTURE_H and a 32-bit target as large as the viewport's
// whole screen, margins included; the destructor frees both.
struct Bitmaps {
    BITMAP* picture = create_bitmap_ex(16, PICTURE_W, PICTURE_H);
    BITMAP* target = nullptr;
    explicit Bitmaps(const Viewport& v) : target(create_bitmap_ex(32, v.screenW, v.screenH)) {
        // The whole screen, margins too, starts at SENTINEL so that written pixels can be told
        // from untouched ones.
        clear_to_color(target, static_cast<int>(SENTINEL));
    }
    ~Bitmaps() {
        destroy_bitmap(picture);
        destroy_bitmap(target);
    }
    // source and shown index the bitmaps' row pointers directly, so x and y are not checked and
    // must lie inside the bitmap.
    uint16_t source(int x, int y) const { return reinterpret_cast<uint16_t*>(picture->line[y])[x]; }
    uint32_t shown(int x, int y) const { return reinterpret_cast<uint32_t*>(target->line[y])[x]; }
    // srand makes the picture depend on the seed alone, so two Bitmaps given the same seed hold
    // identical pictures; the wide-against-narrow test relies on that.
    void noise(unsigned seed) {
        srand(seed);
        for (int y = 0; y < PICTURE_H; ++y) {
            // The mask keeps the low 16 bits of rand(), so each pixel is some 16-bit colour value.
            for (int x = 0; x < PICTURE_W; ++x) reinterpret_cast<uint16_t*>(picture->line[y])[x] = rand() & 0xFFFF;
        }
    }
};

// Takes the 8-bit channel at the given shift; for example 0x00FF8000 at shift 8 gives 128.
int channel(uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 255); }

TEST(PictureScalerTest, ColoursExpandAsTheLibraryExpandsThem) {
    // All 65536 16-bit values are tried: expand must agree exactly with Allegro's own unpacking
    // and repacking, and the first mismatch stops the test and prints the value.
    for (int c = 0; c < 65536; ++c) {
        const uint32_t expected = static_cast<uint32_t>(makecol32(getr16(c), getg16(c), getb16(c)));
        ASSERT_EQ(PictureScaler::expand(static_cast<uint32_t>(c)), expected) << c;
    }
}

// Sharp at a whole factor: each picture pixel is a factor x factor block of its own colour, the
// rest of the screen untouched until the margins are cleared.
TEST(PictureScalerTest, WholeFactorsRepeatEveryPixelAsABlock) {
    const struct {
        int screenW, screenH;
    } cases[] = {{1920, 1080}, {3840, 2160}, {2048, 1536}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screenW << "x" << c.screenH);
        const Viewport v = fitPicture(c.screenW, c.screenH, ScaleFilter::Sharp);
        // At 3840x2160 the sharp viewport is 2048 wide, so k is 2; at 1920x1080 it is 1024 wide,
        // so k is 1.
        const int k = v.w / PICTURE_W;
        Bitmaps b(v);
        b.noise(7);
        PictureScaler scaler;
        scaler.configure(v, ScaleFilter::Sharp);
        scaler.present(b.picture, b.target);
        for (int y = 0; y < v.h; ++y) {
            for (int x = 0; x < v.w; ++x) {
                // Integer division maps each screen pixel to its picture pixel: at k = 2, screen
                // columns 0 and 1 both show picture column 0.
                ASSERT_EQ(b.shown(v.x + x, v.y + y), PictureScaler::expand(b.source(x / k, y / k))) << x << "," << y;
            }
        }
        // Before clearMargins, the pixel just past each edge that has a margin still holds
        // SENTINEL, so present wrote only inside the rectangle; at 2048x1536 there are no margins
        // and these checks are skipped.
        if (v.x > 0) {
            EXPECT_EQ(b.shown(v.x - 1, v.y), SENTINEL);
        }
        if (v.y > 0) {
            EXPECT_EQ(b.shown(v.x, v.y - 1), SENTINEL);
        }
        if (v.x + v.w < v.screenW) {
            EXPECT_EQ(b.shown(v.x + v.w, v.y + v.h - 1), SENTINEL);
        }
        // After clearing, far corners of the margins read black (0).
        scaler.clearMargins(b.target);
        if (v.x > 0) {
            EXPECT_EQ(b.shown(0, v.screenH - 1), 0u);
        }
        if (v.y > 0) {
            EXPECT_EQ(b.shown(v.screenW - 1, 0), 0u);
        }
        if (v.x + v.w < v.screenW) {
            EXPECT_EQ(b.shown(v.x + v.w, v.y + v.h - 1), 0u);
        }
        EXPECT_EQ(b.shown(v.x, v.y), PictureScaler::expand(b.source(0, 0))) << "the picture survives the clearing";
    }
}

// Smooth: every shown pixel is the bilinear blend of the four picture pixels around its centre,
// within the rounding of 8-bit weights, and fills exactly the viewport's rectangle. Both the
// 256-bit path (where the processor has it) and the narrower one are held to it; odd widths
// leave columns for the plain loop.
TEST(PictureScalerTest, SmoothScalingIsBilinearAcrossTheWholeRectangle) {
    const struct {
        int screenW, screenH;
        bool allowWide;
    } cases[] = {{1920, 1080, true}, {1920, 1080, false}, {3840, 2160, true}, {3840, 2160, false}, {1280, 1024, true},
                 {1283, 1000, true}, {1283, 1000, false}, {1152, 864, true}, {800, 600, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screenW << "x" << c.screenH << (c.allowWide ? " wide allowed" : " narrow"));
        const Viewport v = fitPicture(c.screenW, c.screenH, ScaleFilter::Smooth);
        Bitmaps b(v);
        b.noise(11);
        PictureScaler scaler;
        // The third argument permits the 256-bit path. Only its refusal is asserted, since a
        // processor without that path reports false even when it is permitted.
        scaler.configure(v, ScaleFilter::Smooth, c.allowWide);
        if (!c.allowWide) {
            EXPECT_FALSE(scaler.usesWideVectors());
        }
        scaler.present(b.picture, b.target);
        // Channel positions come from Allegro's 32-bit layout, so the check does not depend on the
        // channel order.
        const int shifts[3] = {_rgb_r_shift_32, _rgb_g_shift_32, _rgb_b_shift_32};
        int worst = 0;
        for (int y = 0; y < v.h; ++y) {
            // Screen row centres are mapped back to picture coordinates and clamped to the edge.
            // At 1920x1080 the viewport is 1080 high: row 0 gives 0.5*768/1080-0.5 = -0.14,
            // clamped to 0; row 1 gives 0.57, so y0 = 0, y1 = 1, fy = 0.57.
            const double sy = std::clamp((y + 0.5) * PICTURE_H / v.h - 0.5, 0.0, PICTURE_H - 1.0);
            // Clamping y1 makes the last row blend with itself instead of reading past the
            // picture.
            const int y0 = static_cast<int>(sy), y1 = std::min(y0 + 1, PICTURE_H - 1);
            const double fy = sy - y0;
            for (int x = 0; x < v.w; ++x) {
                const double sx = std::clamp((x + 0.5) * PICTURE_W / v.w - 0.5, 0.0, PICTURE_W - 1.0);
                const int x0 = static_cast<int>(sx), x1 = std::min(x0 + 1, PICTURE_W - 1);
                const double fx = sx - x0;
                const uint32_t p00 = PictureScaler::expand(b.source(x0, y0)), p10 = PictureScaler::expand(b.source(x1, y0));
                const uint32_t p01 = PictureScaler::expand(b.source(x0, y1)), p11 = PictureScaler::expand(b.source(x1, y1));
                const uint32_t got = b.shown(v.x + x, v.y + y);
                for (int shift : shifts) {
                    const double top = channel(p00, shift) * (1 - fx) + channel(p10, shift) * fx;
                    const double bottom = channel(p01, shift) * (1 - fx) + channel(p11, shift) * fx;
                    const double want = top * (1 - fy) + bottom * fy;
                    // worst keeps the largest per-channel difference, rounded to whole levels,
                    // over the whole rectangle.
                    worst = std::max(worst, static_cast<int>(std::lround(std::fabs(want - channel(got, shift)))));
                }
            }
        }
        // Positions to 1/256 of a pixel and two passes that each round down: at most 4 levels.
        EXPECT_LE(worst, 4) << "largest difference from the exact blend, in levels of 255";
        // Points five pixels in from the corner, just outside the left, top and bottom edges, must
        // still hold SENTINEL.
        if (v.x > 0) {
            EXPECT_EQ(b.shown(v.x - 1, v.y + 5), SENTINEL);
        }
        if (v.y > 0) {
            EXPECT_EQ(b.shown(v.x + 5, v.y - 1), SENTINEL);
        }
        if (v.y + v.h < v.screenH) {
            EXPECT_EQ(b.shown(v.x + 5, v.y + v.h), SENTINEL);
        }
    }
}

// The 256-bit path computes exactly what the narrower one does, pixel for pixel.
TEST(PictureScalerTest, WidePathShowsTheSamePixelsAsTheNarrowOne) {
    const struct {
        int screenW, screenH;
    } cases[] = {{1920, 1080}, {3840, 2160}, {2560, 1440}, {1283, 1000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screenW << "x" << c.screenH);
        const Viewport v = fitPicture(c.screenW, c.screenH, ScaleFilter::Smooth);
        // Both pairs of bitmaps get seed 5, so the two scalers start from the same picture.
        Bitmaps wideShown(v), narrowShown(v);
        wideShown.noise(5);
        narrowShown.noise(5);
        PictureScaler wide, narrow;
        wide.configure(v, ScaleFilter::Smooth, true);
        narrow.configure(v, ScaleFilter::Smooth, false);
        // GTEST_SKIP ends the whole test at the first case, not only the current one.
        if (!wide.usesWideVectors()) GTEST_SKIP() << "this processor has no 256-bit path";
        wide.present(wideShown.picture, wideShown.target);
        narrow.present(narrowShown.picture, narrowShown.target);
        for (int y = 0; y < v.screenH; ++y) {
            // Whole rows are compared, margins included, at 4 bytes per 32-bit pixel.
            ASSERT_EQ(std::memcmp(wideShown.target->line[y], narrowShown.target->line[y], static_cast<size_t>(v.screenW) * 4), 0)
                << "row " << y;
        }
    }
}

// A flat picture stays exactly flat however it is scaled: no weight overflows or darkens an edge.
TEST(PictureScalerTest, FlatColourStaysExactAtEveryScale) {
    // With white, every channel is at its maximum, so any weights that do not sum to the full
    // amount, or any overflow, would show as a value other than 0x00FFFFFF.
    const int colour = makecol16(255, 255, 255);
    for (ScaleFilter filter : {ScaleFilter::Smooth, ScaleFilter::Sharp}) {
        for (int screenW : {1920, 3840, 1366}) {
            // The height is the 16:9 height rounded down: 1366*9/16 = 768, so 1366x768 is tried
            // besides 1920x1080 and 3840x2160.
            const Viewport v = fitPicture(screenW, screenW * 9 / 16, filter);
            Bitmaps b(v);
            clear_to_color(b.picture, colour);
            PictureScaler scaler;
            scaler.configure(v, filter);
            scaler.present(b.picture, b.target);
            for (int y = 0; y < v.h; ++y) {
                for (int x = 0; x < v.w; ++x) {
                    ASSERT_EQ(b.shown(v.x + x, v.y + y), 0x00FFFFFFu) << screenW << " at " << x << "," << y;
                }
            }
        }
    }
}

TEST(PictureScalerTest, FillPaintsThePictureOnlyAndWrongBitmapsAreLeftAlone) {
    const Viewport v = fitPicture(1920, 1080, ScaleFilter::Smooth);
    Bitmaps b(v);
    PictureScaler scaler;
    scaler.configure(v, ScaleFilter::Smooth);
    // fill paints the expanded 16-bit colour over the viewport only; at 1920x1080 smooth v.y is 0,
    // so row 0 and row v.h-1 are the rectangle's first and last rows.
    scaler.fill(b.target, makecol16(255, 0, 0));
    EXPECT_EQ(b.shown(v.x, 0), PictureScaler::expand(static_cast<uint32_t>(makecol16(255, 0, 0))));
    EXPECT_EQ(b.shown(v.x + v.w - 1, v.h - 1), PictureScaler::expand(static_cast<uint32_t>(makecol16(255, 0, 0))));
    // Columns just outside both sides stay at SENTINEL.
    EXPECT_EQ(b.shown(v.x - 1, 0), SENTINEL);
    EXPECT_EQ(b.shown(v.x + v.w, 0), SENTINEL);

    // A target too small for the viewport, or of another depth, is not written past its end.
    BITMAP* small = create_bitmap_ex(32, 1024, 768);
    clear_to_color(small, static_cast<int>(SENTINEL));
    // A 1024x768 target is smaller than this 1920x1080 viewport, so present must write nothing at
    // all, not even its first pixel.
    scaler.present(b.picture, small);
    EXPECT_EQ(reinterpret_cast<uint32_t*>(small->line[0])[0], SENTINEL);
    destroy_bitmap(small);
    BITMAP* shallow = create_bitmap_ex(16, 1920, 1080);
    clear_to_color(shallow, 5);
    // A 16-bit target of the right size is refused by its depth; the pixel at v.x (240) keeps its
    // value of 5.
    scaler.present(b.picture, shallow);
    EXPECT_EQ(reinterpret_cast<uint16_t*>(shallow->line[0])[v.x], 5);
    destroy_bitmap(shallow);
    // A null picture writes nothing, so the red from fill remains.
    scaler.present(nullptr, b.target);
    EXPECT_EQ(b.shown(v.x + 1, 1), PictureScaler::expand(static_cast<uint32_t>(makecol16(255, 0, 0))));
}

}  // namespace
