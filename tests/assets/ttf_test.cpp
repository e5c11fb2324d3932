// The text layer with a real TrueType face: sizing, placement, alignment, blending and clipping.
#include <allegro.h>
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "asset_test_support.h"
#include "assets/ttf.h"
#include "assets/ttf_internal.h"
#include "support/temp_dir.h"

namespace {

// FreeType read directly, to check the layer against the face's own numbers.
class Reference {
public:
    explicit Reference(const char* path = DEJAVU_SANS) {
        FT_Init_FreeType(&library);
        FT_New_Face(library, path, 0, &face);
    }
    ~Reference() {
        FT_Done_Face(face);
        FT_Done_FreeType(library);
    }
    // FreeType metrics are 26.6 fixed point. Negative values round toward minus infinity: -65
    // gives -((65 + 63) / 64) = -2, and 130 gives 2.
    static int floorPx(FT_Pos v) { return static_cast<int>(v >= 0 ? v / 64 : -((-v + 63) / 64)); }
    int heightAt(int n) {
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(n));
        // The line height the layer is held to is the sum of the whole-pixel ascender and
        // descender magnitudes at pixel size n.
        return std::abs(floorPx(face->size->metrics.ascender)) + std::abs(floorPx(face->size->metrics.descender));
    }
    int ascenderAt(int n) {
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(n));
        return floorPx(face->size->metrics.ascender);
    }
    int advanceAt(int n, FT_ULong code) {
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(n));
        FT_Load_Char(face, code, FT_LOAD_DEFAULT);
        // Adding 32 before the shift rounds the advance to the nearest pixel: 840 (13.125 px)
        // becomes 872 >> 6 = 13.
        return static_cast<int>((face->glyph->advance.x + 32) >> 6);
    }

private:
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

class TtfTest : public ::testing::Test {
protected:
    ALFONT_FONT* font = nullptr;
    BITMAP* bmp = nullptr;
    // Every bitmap starts in this colour, so any pixel that differs from it counts as drawn.
    const int sentinel = makecol(10, 20, 30);
    const int white = makecol(255, 255, 255);

    void SetUp() override {
        ASSERT_EQ(ttf_init(), 0);
        font = ttf_load_font(DEJAVU_SANS);
        ASSERT_NE(font, nullptr);
        // Size 22 is the height the later tests rely on for box rows and refused sizes.
        ASSERT_EQ(ttf_set_font_size(font, 22), 0);
        bmp = create_bitmap(320, 80);
        clear_to_color(bmp, sentinel);
    }
    void TearDown() override {
        // ttf_text_mode takes no font, so the mode is shared state. Resetting it to -1 keeps a box
        // colour set by one test out of the next.
        ttf_text_mode(-1);
        ttf_destroy_font(font);
        destroy_bitmap(bmp);
    }
    // Columns and rows that hold anything but the sentinel colour.
    struct Ink {
        // The extremes start inverted, so the first drawn pixel sets all four. right stays -1 only
        // when nothing was drawn, and any() checks exactly that.
        int left = INT_MAX, right = -1, top = INT_MAX, bottom = -1;
        bool any() const { return right >= 0; }
    };
    Ink inkOf(BITMAP* b) const {
        Ink ink;
        for (int y = 0; y < b->h; ++y) {
            for (int x = 0; x < b->w; ++x) {
                if (getpixel(b, x, y) == sentinel) continue;
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
        }
        return ink;
    }
    // Reads b at a's size, so both bitmaps must be at least that large. The callers here pass
    // equal sizes.
    static bool samePixels(BITMAP* a, BITMAP* b) {
        for (int y = 0; y < a->h; ++y) {
            for (int x = 0; x < a->w; ++x) {
                if (getpixel(a, x, y) != getpixel(b, x, y)) return false;
            }
        }
        return true;
    }
};

TEST(TtfLoadTest, OnlyUsableFontFilesOpen) {
    ScopedTempDir dir;
    ASSERT_EQ(ttf_init(), 0);
    ASSERT_EQ(ttf_init(), 0);  // a second start changes nothing
    const std::string ttf = dir.readFile(DEJAVU_SANS);
    ASSERT_GT(ttf.size(), 1000u);
    dir.writeFile("empty.ttf", "");
    dir.writeFile("words.ttf", "not a font, only words");
    dir.writeFile("head.ttf", ttf.substr(0, 1000));
    dir.writeFile("half.ttf", ttf.substr(0, ttf.size() / 2));
    ASSERT_TRUE(saveSolidImage("picture.bmp", 8, 8, 16, 1, 2, 3));
    // Missing, empty, non-font and image files must all fail to load. The two truncated copies may
    // either load or fail.
    for (const char* path : {"missing.ttf", "empty.ttf", "words.ttf", "picture.bmp", "head.ttf", "half.ttf"}) {
        SCOPED_TRACE(path);
        ALFONT_FONT* font = ttf_load_font(path);
        if (std::string(path) == "head.ttf" || std::string(path) == "half.ttf") {
            // A cut-off face may open; it must then size, measure and draw without harm.
            if (font) {
                ttf_set_font_size(font, 22);
                BITMAP* bmp = create_bitmap(100, 40);
                ttf_textprintf_aa(bmp, font, 0, 0, 0, "Grand Descent %d", 42);
                ttf_text_length(font, "abc");
                destroy_bitmap(bmp);
                ttf_destroy_font(font);
            }
            continue;
        }
        EXPECT_EQ(font, nullptr);
    }
    // A null path yields no font, and destroying a null font must return quietly.
    EXPECT_EQ(ttf_load_font(nullptr), nullptr);
    ttf_destroy_font(nullptr);
}

TEST(TtfLoadTest, ShuttingDownUnderALiveFontLeavesItHarmless) {
    ASSERT_EQ(ttf_init(), 0);
    ALFONT_FONT* font = ttf_load_font(DEJAVU_SANS);
    ASSERT_NE(font, nullptr);
    ASSERT_EQ(ttf_set_font_size(font, 22), 0);
    BITMAP* bmp = create_bitmap(100, 40);
    clear_to_color(bmp, 0);
    // A second ttf_exit must be harmless too.
    ttf_exit();
    ttf_exit();
    EXPECT_EQ(ttf_load_font(DEJAVU_SANS), nullptr);  // the layer is down
    ttf_textprintf_aa(bmp, font, 0, 0, 0xffff, "still here");
    // A font loaded before shutdown still exists, but it measures 0 and leaves the bitmap
    // untouched, as the scan below checks.
    EXPECT_EQ(ttf_text_length(font, "still here"), 0);
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 100; ++x) ASSERT_EQ(getpixel(bmp, x, y), 0);
    }
    ttf_destroy_font(font);
    destroy_bitmap(bmp);
    ASSERT_EQ(ttf_init(), 0);  // and starts again
    font = ttf_load_font(DEJAVU_SANS);
    EXPECT_NE(font, nullptr);
    ttf_destroy_font(font);
}

TEST_F(TtfTest, SizeIsTheLargestPixelSizeWhoseLineIsNotTallerThanAsked) {
    Reference ref;
    bool sawUnreachable = false;
    for (int h = 4; h <= 90; ++h) {
        SCOPED_TRACE(h);
        ASSERT_EQ(ttf_set_font_size(font, h), 0);
        // The reported height is always the asked h, even when the face's real line is shorter.
        EXPECT_EQ(ttf_text_height(font), h);
        const int n = font->pixelSize;
        // n must be the largest pixel size whose line fits: n fits and n + 1 does not.
        EXPECT_LE(ref.heightAt(n), h);
        EXPECT_GT(ref.heightAt(n + 1), h);
        EXPECT_EQ(font->ascender, ref.ascenderAt(n));
        if (ref.heightAt(n) != h) {
            // No pixel size gives exactly h: the face's line height jumps past it.
            sawUnreachable = true;
            // The check covers sizes 1 to h only, which is enough to show h is skipped.
            for (int m = 1; m <= h; ++m) EXPECT_NE(ref.heightAt(m), h);
        }
    }
    // At least one h in range must be unreachable, or the branch above would go untested.
    EXPECT_TRUE(sawUnreachable);
}

// A copy of the face whose lines are shorter than its pixel size (ascender half an em,
// descender under half), so the search starts below the wanted height and steps up.
std::string shortLinedFont() {
    std::ifstream in(DEJAVU_SANS, std::ios::binary);
    std::string ttf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // TrueType stores its numbers big-endian.
    auto u16 = [&](size_t at) { return (static_cast<unsigned char>(ttf[at]) << 8) | static_cast<unsigned char>(ttf[at + 1]); };
    auto u32 = [&](size_t at) { return (static_cast<size_t>(u16(at)) << 16) | static_cast<size_t>(u16(at + 2)); };
    // numTables is the 16-bit field at offset 4 of the offset table.
    const int tables = u16(4);
    for (int i = 0; i < tables; ++i) {
        // Table records follow the 12-byte header, 16 bytes each: tag, checksum, offset, length.
        // The offset sits at entry + 8.
        const size_t entry = 12 + 16 * static_cast<size_t>(i);
        if (ttf.compare(entry, 4, "hhea") != 0) continue;
        const size_t hhea = u32(entry + 8);
        const int16_t ascender = 1024, descender = -900;
        // hhea keeps its ascender at byte 4 and its descender at byte 6, as big-endian int16. The
        // descender -900 is stored as 0xFC 0x7C.
        ttf[hhea + 4] = static_cast<char>(ascender >> 8);
        ttf[hhea + 5] = static_cast<char>(ascender & 0xff);
        ttf[hhea + 6] = static_cast<char>(descender >> 8);
        ttf[hhea + 7] = static_cast<char>(descender & 0xff);
    }
    return ttf;
}

TEST(TtfSizeTest, ShortLinesStepUpToTheFirstSizeThatFitsOrStopBeforeOvershooting) {
    ScopedTempDir dir;
    dir.writeFile("short.ttf", shortLinedFont());
    ASSERT_EQ(ttf_init(), 0);
    ALFONT_FONT* font = ttf_load_font("short.ttf");
    ASSERT_NE(font, nullptr);
    Reference ref("short.ttf");
    // This guards the premise: at size 40 the line is shorter than 40, so the size search must
    // step upward.
    ASSERT_LT(ref.heightAt(40), 40);
    bool sawOvershoot = false;
    for (int h = 4; h <= 90; ++h) {
        SCOPED_TRACE(h);
        ASSERT_EQ(ttf_set_font_size(font, h), 0);
        const int n = font->pixelSize;
        EXPECT_EQ(font->ascender, ref.ascenderAt(n));
        // Every pixel size from h up to n was passed over because its line was still shorter than
        // h.
        for (int m = h; m < n; ++m) EXPECT_LT(ref.heightAt(m), h);  // every size skipped was short
        if (ref.heightAt(n) != h) {
            // The next size jumps past h: keep the largest one below it.
            EXPECT_LT(ref.heightAt(n), h);
            EXPECT_GT(ref.heightAt(n + 1), h);
            sawOvershoot = true;
        }
    }
    EXPECT_TRUE(sawOvershoot);
    ttf_destroy_font(font);
}

TEST_F(TtfTest, RefusedSizesKeepThePreviousOne) {
    const int pixelSize = font->pixelSize, ascender = font->ascender;
    const int before = ttf_text_length(font, "Slope 4");
    // The refused sizes are zero, negatives and values far too large.
    for (int h : {0, -3, INT_MIN, 100000, INT_MAX}) {
        SCOPED_TRACE(h);
        EXPECT_EQ(ttf_set_font_size(font, h), -1);
        EXPECT_EQ(ttf_text_height(font), 22);
        EXPECT_EQ(font->pixelSize, pixelSize);
        EXPECT_EQ(font->ascender, ascender);
        // A refused size must also leave the FreeType face at its old pixel size, not at some size
        // tried along the way.
        EXPECT_EQ(static_cast<int>(font->face->size->metrics.y_ppem), pixelSize);
        EXPECT_EQ(ttf_text_length(font, "Slope 4"), before);
    }
    // A null font is refused the same way.
    EXPECT_EQ(ttf_set_font_size(nullptr, 22), -1);
}

TEST_F(TtfTest, TheGlyphCacheSurvivesTheSameSizeAndNotAnother) {
    ttf_textprintf_aa(bmp, font, 0, 0, white, "Hello");
    // "Hello" has four distinct characters, so the l is cached once.
    EXPECT_EQ(font->cachedGlyphs, 4);  // H e l o
    // low is indexed by character code.
    const TtfGlyph* h = font->low['H'].get();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(ttf_set_font_size(font, 22), 0);
    EXPECT_EQ(font->cachedGlyphs, 4);
    // Setting the same size keeps each cached glyph object itself, not only the count.
    EXPECT_EQ(font->low['H'].get(), h);
    EXPECT_EQ(ttf_set_font_size(font, 40), 0);
    // A new size empties the cache.
    EXPECT_EQ(font->cachedGlyphs, 0);
    EXPECT_EQ(font->low['H'].get(), nullptr);
}

// A width is the sum of rounded per-glyph advances taken from the face at the font's pixel size.
TEST_F(TtfTest, WidthsAreSumsOfAdvancesAndTextIsDecodedAsUnicode) {
    Reference ref;
    const int n = font->pixelSize;
    EXPECT_EQ(ttf_text_length(font, ""), 0);
    EXPECT_EQ(ttf_text_length(font, nullptr), 0);
    EXPECT_EQ(ttf_text_length(nullptr, "abc"), 0);
    EXPECT_EQ(ttf_text_length(font, "A"), ref.advanceAt(n, 'A'));
    EXPECT_EQ(ttf_text_length(font, "Wave"), ref.advanceAt(n, 'W') + ref.advanceAt(n, 'a') + ref.advanceAt(n, 'v') +
                                                 ref.advanceAt(n, 'e'));
    // Two bytes of UTF-8, one character.
    EXPECT_EQ(ttf_text_length(font, "\xC3\xA9"), ref.advanceAt(n, 0xE9));
    EXPECT_EQ(ttf_text_length(font, "\xE2\x82\xAC"), ref.advanceAt(n, 0x20AC));
    // Broken sequences measure and draw without reading past the end.
    ttf_text_length(font, "abc\xC3");
    ttf_text_length(font, "\xFF\xFE\xF0");
    ttf_textprintf_aa(bmp, font, 0, 0, white, "%s", "tail\xE2\x82");
}

TEST_F(TtfTest, TheBaselineSitsAscenderPixelsBelowTheTop) {
    const int y = 20;
    ttf_textprintf_aa(bmp, font, 10, y, white, "H");
    const Ink ink = inkOf(bmp);
    ASSERT_TRUE(ink.any());
    Reference ref;
    // H has no descender, so its lowest row lies one pixel above the baseline at y + ascender.
    EXPECT_EQ(ink.bottom, y + ref.ascenderAt(font->pixelSize) - 1);  // H rests on the baseline
    // The cap height is below the ascender, so the glyph starts lower than y.
    EXPECT_GT(ink.top, y);
    EXPECT_GE(ink.left, 10);
}

TEST_F(TtfTest, CentredAndRightAlignedTextStartWhereTheirWidthSays) {
    const char* texts[] = {"i", "Go", "Course 3", "DoziVar mode", "Wd", "Practice!"};
    BITMAP* expected = create_bitmap(bmp->w, bmp->h);
    bool sawOdd = false;
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const int w = ttf_text_length(font, text);
        sawOdd = sawOdd || (w % 2 == 1);
        // Odd widths put (w - 1) / 2 pixels left of the centre.
        clear_to_color(bmp, sentinel);
        clear_to_color(expected, sentinel);
        ttf_textprintf_centre_aa(bmp, font, 160, 10, white, "%s", text);
        // (w - w % 2) / 2 is floor(w / 2). For w = 37 the centred text starts at 160 - 18 = 142.
        ttf_textprintf_aa(expected, font, 160 - (w - (w % 2)) / 2, 10, white, "%s", text);
        EXPECT_TRUE(samePixels(bmp, expected));

        clear_to_color(bmp, sentinel);
        clear_to_color(expected, sentinel);
        ttf_textprintf_right_aa(bmp, font, 300, 10, white, "%s", text);
        // Right-aligned text starts its full width left of x.
        ttf_textprintf_aa(expected, font, 300 - w, 10, white, "%s", text);
        EXPECT_TRUE(samePixels(bmp, expected));
        EXPECT_LE(inkOf(bmp).right, 300);
    }
    // At least one width must be odd, so the rounding case is exercised.
    EXPECT_TRUE(sawOdd);
    destroy_bitmap(expected);
}

TEST_F(TtfTest, CoverageBlendsTheTextColourOverWhatIsThere) {
    const int bg = makecol(0, 64, 255);
    clear_to_color(bmp, bg);
    const int x = 30, y = 10;
    ttf_textprintf_aa(bmp, font, x, y, white, "O");
    const TtfGlyph* glyph = font->low['O'].get();
    ASSERT_NE(glyph, nullptr);
    ASSERT_FALSE(glyph->coverage.empty());
    bool sawHalf = false;
    for (int r = 0; r < glyph->rows; ++r) {
        for (int c = 0; c < glyph->width; ++c) {
            const int a = glyph->coverage[static_cast<size_t>(r * glyph->width + c)];
            // Glyph columns are offset by the left bearing. Rows start at the baseline minus the
            // glyph's top bearing, and the baseline is ascender pixels below y.
            const int pixel = getpixel(bmp, x + glyph->left + c, y + font->ascender - glyph->top + r);
            SCOPED_TRACE(testing::Message() << "coverage " << a << " at " << c << "," << r);
            if (a == 0) {
                EXPECT_EQ(pixel, bg);
            } else if (a == 255) {
                EXPECT_EQ(pixel, white);
            } else {
                // Mid-range coverage proves that blending happens rather than a cut at a
                // threshold.
                sawHalf = sawHalf || (a > 96 && a < 160);
                // Each channel moves a/255 of the way from the background to white (within one
                // step of the 5- or 6-bit channel).
                EXPECT_NEAR(getr(pixel), (255 * a + 0 * (255 - a)) / 255, 9);
                EXPECT_NEAR(getg(pixel), (255 * a + 64 * (255 - a)) / 255, 5);
                // Background and text both have full blue, so blue never changes.
                EXPECT_NEAR(getb(pixel), 255, 9);
            }
        }
    }
    EXPECT_TRUE(sawHalf);
}

TEST_F(TtfTest, ThirtyTwoBitBitmapsDrawTheSameShapes) {
    BITMAP* deep = create_bitmap_ex(32, bmp->w, bmp->h);
    const int deepSentinel = makecol32(10, 20, 30);
    clear_to_color(deep, deepSentinel);
    ttf_textprintf_aa(bmp, font, 5, 5, white, "Juno 7");
    ttf_textprintf_aa(deep, font, 5, 5, makecol32(255, 255, 255), "Juno 7");
    for (int y = 0; y < bmp->h; ++y) {
        for (int x = 0; x < bmp->w; ++x) {
            // The deeper bitmap shows faint coverage the 16-bit one rounds away; never the reverse.
            const int shallow = getpixel(bmp, x, y), wide = getpixel(deep, x, y);
            if (shallow != sentinel) {
                ASSERT_NE(wide, deepSentinel) << x << "," << y;
            }
            if (shallow == white) {
                // A 16-bit white channel means at least 248 in 8 bits, since values from 248 up
                // truncate to the top 5-bit step.
                ASSERT_GE(getr32(wide), 248) << x << "," << y;
                ASSERT_GE(getg32(wide), 248) << x << "," << y;
            }
        }
    }
    destroy_bitmap(deep);
}

TEST_F(TtfTest, AFilledBackgroundPaintsTheTextBox) {
    const int box = makecol(0, 0, 128);
    // ttf_text_mode returns the previous mode, which is -1 (no box) here.
    EXPECT_EQ(ttf_text_mode(box), -1);
    const int x = 40, y = 12;
    const int w = ttf_text_length(font, "Mum");
    ttf_textprintf_aa(bmp, font, x, y, white, "Mum");
    EXPECT_EQ(ttf_text_mode(-1), box);
    EXPECT_EQ(getpixel(bmp, x, y), box);                  // top-left corner: no glyph there
    // The box is the text width wide and the 22-pixel text height tall, starting at (x, y).
    EXPECT_EQ(getpixel(bmp, x + w - 1, y + 21), box);     // bottom-right corner
    // One pixel past each edge of the box must stay untouched.
    EXPECT_EQ(getpixel(bmp, x - 1, y), sentinel);
    EXPECT_EQ(getpixel(bmp, x, y + 22), sentinel);
    EXPECT_EQ(getpixel(bmp, x + w, y + 5), sentinel);
    // Coverage maps onto the ramp from the box colour to the text colour.
    const TtfGlyph* m = font->low['M'].get();
    ASSERT_NE(m, nullptr);
    int solid = 0;
    for (int r = 0; r < m->rows; ++r) {
        for (int c = 0; c < m->width; ++c) {
            // Only full-coverage pixels are checked: those must show the text colour exactly, with
            // no box colour mixed in.
            if (m->coverage[static_cast<size_t>(r * m->width + c)] != 255) continue;
            EXPECT_EQ(getpixel(bmp, x + m->left + c, y + font->ascender - m->top + r), white);
            ++solid;
        }
    }
    EXPECT_GT(solid, 0);
}

TEST_F(TtfTest, ClippingCutsTheLineAndLinesOutsideDrawNothing) {
    // The clip rectangle is inclusive: columns 20 to 99, rows 10 to 59.
    set_clip_rect(bmp, 20, 10, 99, 59);
    ttf_textprintf_aa(bmp, font, 25, 20, white, "A line far too long for the box it is drawn in");
    const Ink ink = inkOf(bmp);
    ASSERT_TRUE(ink.any());
    EXPECT_LE(ink.right, 99);
    // Glyphs crossing the edge are cut, not dropped whole, so ink reaches close to column 99.
    EXPECT_GE(ink.right, 90);  // drawn up to the edge, not stopped short
    // One line of size 22 plus a little slack; a second wrapped line would reach lower.
    EXPECT_LE(ink.bottom, 20 + 22 + 4);  // cut, not wrapped onto a second line

    struct Case {
        const char* where;
        int x, y;
    };
    // Each case sits just outside one edge. Above, the 22-row box ends at row 9; below, it starts
    // at 60; right, it starts at 100.
    const Case outside[] = {{"above", 25, 10 - 22}, {"below", 25, 60}, {"right", 100, 20}};
    for (const Case& c : outside) {
        SCOPED_TRACE(c.where);
        clear_to_color(bmp, sentinel);
        ttf_text_mode(makecol(255, 0, 0));  // not even the box
        ttf_textprintf_aa(bmp, font, c.x, c.y, white, "Outside");
        ttf_text_mode(-1);
        EXPECT_FALSE(inkOf(bmp).any());
    }
    // Partly above: only the part inside the clip shows.
    clear_to_color(bmp, sentinel);
    // The text starts 15 rows above the clip, so its upper part must be cut at row 10.
    ttf_textprintf_aa(bmp, font, 25, -5, white, "Half");
    const Ink half = inkOf(bmp);
    ASSERT_TRUE(half.any());
    EXPECT_GE(half.top, 10);
}

TEST_F(TtfTest, ExtremePositionsNeverWriteOutsideTheBitmap) {
    // A sub-bitmap's parent shows any write past its edges.
    BITMAP* parent = create_bitmap(200, 120);
    clear_to_color(parent, sentinel);
    BITMAP* child = create_sub_bitmap(parent, 50, 40, 60, 30);
    // The positions include INT_MIN and INT_MAX, where adding a width or ascender, or centring,
    // leaves int's range. Each position is drawn with all three alignments.
    const int positions[][2] = {{-5, -5},   {55, 25},     {-1000000, 0}, {0, -1000000}, {INT_MIN, INT_MIN},
                                {INT_MAX, 0}, {0, INT_MAX}, {INT_MIN, 10}, {59, 29},       {-40, 10}};
    // A filled box writes even where glyphs have no coverage, so any stray write shows in the
    // parent.
    ttf_text_mode(makecol(0, 255, 0));
    for (const auto& p : positions) {
        for (int align = 0; align < 3; ++align) {
            if (align == 0) ttf_textprintf_aa(child, font, p[0], p[1], white, "Edge %d", p[0]);
            if (align == 1) ttf_textprintf_centre_aa(child, font, p[0], p[1], white, "Edge %d", p[0]);
            if (align == 2) ttf_textprintf_right_aa(child, font, p[0], p[1], white, "Edge %d", p[0]);
        }
    }
    ttf_text_mode(-1);
    for (int y = 0; y < parent->h; ++y) {
        for (int x = 0; x < parent->w; ++x) {
            const bool inChild = x >= 50 && x < 110 && y >= 40 && y < 70;
            if (!inChild) {
                ASSERT_EQ(getpixel(parent, x, y), sentinel) << x << "," << y;
            }
        }
    }
    // Some ink must reach the child, so the clean border is not the result of drawing nothing.
    EXPECT_TRUE(inkOf(parent).any());
    destroy_bitmap(child);
    destroy_bitmap(parent);
    // Nothing to draw with, or on.
    ttf_textprintf_aa(nullptr, font, 0, 0, white, "x");
    ttf_textprintf_centre_aa(bmp, nullptr, 0, 0, white, "x");
}

TEST_F(TtfTest, FormattedTextIsCutAt511Bytes) {
    // At size 6 the 511 characters fit in a bitmap of practical width.
    ASSERT_EQ(ttf_set_font_size(font, 6), 0);
    const std::string limit(511, 'W');
    const int width = ttf_text_length(font, limit.c_str());
    BITMAP* cut = create_bitmap(width + 60, 10);
    BITMAP* exact = create_bitmap(width + 60, 10);
    clear_to_color(cut, sentinel);
    clear_to_color(exact, sentinel);
    // Formatted text is cut to 511 bytes, so the ten extra W's must add nothing.
    ttf_textprintf_aa(cut, font, 0, 0, white, "%s%s", limit.c_str(), "WWWWWWWWWW");
    ttf_textprintf_aa(exact, font, 0, 0, white, "%s", limit.c_str());
    EXPECT_TRUE(samePixels(cut, exact));
    // The exact string really drew out to near its full width, so the comparison covers the whole
    // line.
    EXPECT_TRUE(inkOf(exact).right > width - 10);
    destroy_bitmap(cut);
    destroy_bitmap(exact);
}

}  // namespace
