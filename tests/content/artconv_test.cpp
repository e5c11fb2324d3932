// artconv, the last step of the picture pipeline: the hard transparency cut, the nudge off the
// 16-bit mask colour and the row order of the TGA it writes, checked on a tiny rendered fixture.
#include <allegro.h>
#include <gtest/gtest.h>
#include <jpgalleg.h>

#include <cstdlib>
#include <string>

#include "support/temp_dir.h"

namespace {

// 8 x 4, pixel-aligned so the renderer adds no edge blending of its own. Top two rows, in
// pairs of columns: solid red, red at 30 % cover, red at 70 % cover, an opaque almost-magenta.
// Bottom two rows empty but for one green pixel in the bottom-left corner.
const char* const FIXTURE =
    "<svg xmlns='http://www.w3.org/2000/svg' width='8' height='4' viewBox='0 0 8 4'>"
    "<rect x='0' y='0' width='2' height='2' fill='#ff0000'/>"
    "<rect x='2' y='0' width='2' height='2' fill='#ff0000' fill-opacity='0.3'/>"
    "<rect x='4' y='0' width='2' height='2' fill='#ff0000' fill-opacity='0.7'/>"
    "<rect x='6' y='0' width='2' height='2' fill='#fa02fa'/>"
    "<rect x='0' y='3' width='1' height='1' fill='#00ff00'/>"
    "</svg>";

std::string artconv() { return std::string(GD_BINARY_DIR) + "/art/tools/artconv"; }

BITMAP* convert(const ScopedTempDir& dir, const char* mode, const char* out) {
    dir.writeFile("fixture.svg", FIXTURE);
    const std::string render = "rsvg-convert -w 8 -h 4 -o fixture.png fixture.svg";
    if (std::system(render.c_str()) != 0) return nullptr;
    const std::string run = artconv() + " " + mode + " fixture.png " + out;
    if (std::system(run.c_str()) != 0) return nullptr;
    PALETTE pal;
    // 16 bits, as the game holds it; JPEG through its own loader, as the registry does
    return std::string(out).find(".jpg") != std::string::npos ? load_jpg(out, pal) : load_bitmap(out, pal);
}

}  // namespace

TEST(Artconv, SpritesCutHardAtHalfCoverAndNeverHitTheMaskByAccident) {
    ScopedTempDir dir;
    BITMAP* b = convert(dir, "sprite", "out.tga");
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->w, 8);
    ASSERT_EQ(b->h, 4);
    const int mask = bitmap_mask_color(b);
    const int red = makecol16(255, 0, 0);
    struct Case {
        int x, y;
        const char* what;
        bool transparent;
        int colour;  // expected when not transparent; -1: anything but the mask
    } cases[] = {
        {0, 0, "solid red", false, red},
        {2, 1, "30 % cover is cut away", true, 0},
        {4, 0, "70 % cover keeps its own colour, no pink fringe", false, red},
        {7, 1, "almost magenta stays visible", false, -1},
        {0, 3, "bottom-left stays bottom-left", false, makecol16(0, 255, 0)},
        {7, 3, "empty corner", true, 0},
    };
    for (const Case& c : cases) {
        const int p = getpixel(b, c.x, c.y);
        if (c.transparent) {
            EXPECT_EQ(p, mask) << c.what;
        } else if (c.colour >= 0) {
            EXPECT_EQ(p, c.colour) << c.what;
        } else {
            EXPECT_NE(p, mask) << c.what;
        }
    }
    destroy_bitmap(b);
}

TEST(Artconv, PicturesAreOpaqueEvenWhereTheDrawingIsNot) {
    ScopedTempDir dir;
    for (const char* out : {"out.tga", "out.jpg"}) {
        BITMAP* b = convert(dir, "opaque", out);
        ASSERT_NE(b, nullptr) << out;
        for (int y = 0; y < b->h; ++y)
            for (int x = 0; x < b->w; ++x) EXPECT_NE(getpixel(b, x, y), bitmap_mask_color(b)) << out << " " << x << "," << y;
        destroy_bitmap(b);
    }
}

TEST(Artconv, RefusesWhatItCannotWrite) {
    ScopedTempDir dir;
    dir.writeFile("fixture.svg", FIXTURE);
    ASSERT_EQ(std::system("rsvg-convert -w 8 -h 4 -o fixture.png fixture.svg"), 0);
    for (const std::string args : {"sprite fixture.png out.jpg", "opaque fixture.png out.bmp", "sprite missing.png out.tga",
                                   "blend fixture.png out.tga"}) {
        EXPECT_NE(std::system((artconv() + " " + args + " 2>/dev/null").c_str()), 0) << args;
    }
}
