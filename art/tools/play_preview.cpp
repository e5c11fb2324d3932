// play_preview: composes a play screen from the built data the way the game draws one (backdrop,
// white ground by segments, objects behind and in front, rider on its feet point, monster, snow,
// lives label) and saves it, so the art can be judged in place without playing.
//
//   play_preview DATA_PARENT_DIR COURSE(1-4) juno|tali up|tuck|crash OUT.bmp [paused]
#include <allegro.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "assets/asset_registry.h"
#include "assets/ttf.h"

namespace {

// Segments are SECTION pixels wide and POINTS of them span 1280 pixels, wider than the 1024-pixel
// picture, so the ground runs off the right edge.
constexpr int W = 1024, H = 768, SECTION = 32, POINTS = 40;
// NONE is zero, so the zero-filled object array means no object at any point.
enum { NONE, ROCK, BUSH, TREE, CHECKPOINT };

// Turns the sprite about the middle of its bottom edge, its feet, and draws nothing for a null
// sprite; degrees become Allegro's 256-step circle, so 90 degrees is 64.
void pivot(BITMAP* dest, BITMAP* s, int x, int y, double degrees) {
    if (s) pivot_sprite(dest, s, x, y, s->w / 2, s->h, ftofix(degrees * 256.0 / 360.0));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 6) {
        std::fprintf(stderr, "usage: play_preview DATA_PARENT_DIR COURSE juno|tali up|tuck|crash OUT.bmp [paused]\n");
        return 2;
    }
    // The registries open relative "data\..." paths, so they must resolve from DATA_PARENT_DIR.
    if (chdir(argv[1]) != 0) return 1;
    const int courseNo = std::atoi(argv[2]);
    const std::string who = argv[3] == std::string("juno") ? "JUNO" : "TALI";
    const std::string pose = argv[4];
    const bool paused = argc > 6 && std::strcmp(argv[6], "paused") == 0;
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) return 1;
    // Set before loading, because the bitmap registry converts every image it loads to the current
    // colour depth.
    set_color_depth(16);

    CAssetBitmap bitmaps;
    bitmaps.init();
    bitmaps.load();
    bitmaps.setDefinition(("course-" + std::to_string(courseNo)).c_str());
    // Course images are added to the common set; a tag already loaded from bitmap-1 keeps its
    // common image, because the first asset under a tag stays.
    bitmaps.load();
    CAssetFont fonts;
    fonts.init();
    fonts.load();

    // A rolling descent with one of each object.
    int height[POINTS + 1];
    int object[POINTS + 1] = {};
    // Y grows downwards, so 9 pixels more per point is a descent, with a wobble of up to 18 pixels
    // either way.
    for (int i = 0; i <= POINTS; ++i) height[i] = 330 + i * 9 + static_cast<int>(18 * std::sin(i * 0.35));
    object[2] = TREE, object[5] = TREE, object[12] = ROCK, object[17] = BUSH, object[21] = CHECKPOINT,
    object[26] = TREE, object[30] = CHECKPOINT, object[24] = BUSH;
    // Checkpoints at points up to 25 are drawn as hit, later ones as not yet reached.
    const int restartPoint = 25;  // the checkpoint at 21 is passed, the one at 30 ahead

    BITMAP* b = create_bitmap(W, H);
    BITMAP* bg = bitmaps.get("BG_IMG");
    if (bg) blit(bg, b, 0, 0, 0, 0, W, H);
    const int white = makecol(255, 255, 255);
    for (int i = 0; i < POINTS; ++i) {
        // The -16 shift puts point i at x = i*32 - 16, so segment 0 starts just off the left edge.
        const int x0 = i * SECTION - 16, x1 = x0 + SECTION, ya = height[i], yb = height[i + 1], ymid = (ya + yb) >> 1;
        // The tree's back half goes behind the ground and its front half after it, in front.
        if (object[i] == TREE) draw_sprite(b, bitmaps.get("TREE_BG_IMG"), x0, ymid - 176);
        if (object[i] == CHECKPOINT)
            draw_sprite(b, bitmaps.get(i > restartPoint ? "CHECKPOINT_IMG" : "CHECKPOINT_HIT_IMG"), x0, ymid - 176);
        // Descending: the wedge under the slope and above the lower end, then everything below the
        // lower end; e.g. ya 330, yb 342 fills the triangle down to 342 and the rectangle from 342
        // to the bottom.
        if (ya < yb) {
            triangle(b, x0, ya, x0, yb, x1, yb, white);
            rectfill(b, x0, yb, x1, H, white);
        } else {
            triangle(b, x0, ya, x1, yb, x1, ya, white);
            rectfill(b, x0, ya, x1, H, white);
        }
        if (object[i] == ROCK) draw_sprite(b, bitmaps.get("ROCK_IMG"), x0, ymid - 40);
        if (object[i] == BUSH) draw_sprite(b, bitmaps.get("BUSH_IMG"), x0, ymid - 48);
        if (object[i] == TREE) draw_sprite(b, bitmaps.get("TREE_FG_IMG"), x0, ymid - 176);
    }
    const int black = makecol(0, 0, 0);
    if (paused) {
        // A missing font makes get log its tag, release the assets and exit with status 0, so no
        // picture is saved.
        ALFONT_FONT* hg = fonts.get("ANKLE_HG_TTF");
        ALFONT_FONT* lg = fonts.get("ANKLE_LG_TTF");
        ttf_textprintf_centre_aa(b, hg, W / 2 + 2, H / 2 - 25 - 1, black, "Paused");
        const char* left[] = {"Best Time: 61.3 sec", "Most Lives: 2", "Fewest Times Caught: 0", "Fewest Collisions: 3",
                              "Fewest Crashes: 1"};
        const char* right[] = {"Your Time: 23.4 sec", "Your Lives: 3", "Your Times Caught: 1", "Your Collisions: 2",
                               "Your Crashes: 0"};
        for (int k = 0; k < 5; ++k) {
            ttf_textprintf_right_aa(b, lg, W / 2 - 20, H / 2 + 50 + 25 * k, black, "%s", left[k]);
            ttf_textprintf_aa(b, lg, W / 2 + 20, H / 2 + 50 + 25 * k, black, "%s", right[k]);
        }
        ttf_textprintf_centre_aa(b, lg, W / 2, H / 2 + 200, black, "Records are only updated upon course completion.");
    }
    // The rider a quarter screen in, standing on the ground and turned with it.
    const int sx = W / 4, si = (sx + 16) / SECTION;
    const double t = (sx + 16 - si * SECTION) / double(SECTION);
    const int sy = static_cast<int>(height[si] + (height[si + 1] - height[si]) * t);
    const double slope = std::atan2(height[si + 1] - height[si], SECTION) * 180.0 / M_PI;
    if (pose == "crash") {
        pivot(b, bitmaps.get(who + "_SAD_IMG"), sx, sy + 20, slope);
        // Allegro angles: itofix(40) is 40/256 of a turn, about 56 degrees.
        rotate_sprite(b, bitmaps.get("FLYING_POLE_IMG"), sx + 60, sy - 140, itofix(40));
        rotate_sprite(b, bitmaps.get("FLYING_POLE_IMG"), sx - 40, sy - 170, itofix(-20));
        rotate_sprite(b, bitmaps.get("FLYING_SKI_IMG"), sx + 20, sy - 120, itofix(30));
        rotate_sprite(b, bitmaps.get("FLYING_SKI_IMG"), sx - 90, sy - 90, itofix(200));
    } else {
        BITMAP* body = bitmaps.get(who + (pose == "tuck" ? "_TUCK_IMG" : "_IMG"));
        // The tuck leans 4 degrees past the slope and the upright pose 3 degrees back; the board
        // follows the slope alone and is drawn over the body.
        pivot(b, body, sx, sy, slope + (pose == "tuck" ? 4 : -3));
        pivot(b, bitmaps.get(who + "_BOARD_IMG"), sx, sy, slope);
    }
    pivot(b, bitmaps.get("MONSTER_IMG"), 90, height[2] - 50, 8);
    // Falling snow: small turning crosses.
    srand(5);
    for (int k = 0; k < 400; ++k) {
        const int x = rand() % W, y = rand() % H, a = rand() % 256;
        // The angle is on the 256-step circle; at a = 32 both arms round to 1 pixel, giving an X
        // three pixels wide.
        const int dx = static_cast<int>(std::lround(fixtof(fixcos(itofix(a))) * 1.5));
        const int dy = static_cast<int>(std::lround(fixtof(fixsin(itofix(a))) * 1.5));
        line(b, x - dx, y - dy, x + dx, y + dy, white);
        line(b, x - dx, y + dy, x + dx, y - dy, white);
    }
    // Drawn last, so the lives label sits over the snow.
    draw_sprite(b, bitmaps.get(who + "_LIFE_IMG"), 20, H - 55);
    ttf_textprintf_aa(b, fonts.get("ANKLE_HG_TTF"), 70, H - 55, black, "x%i", 2);

    // save_bitmap returns 0 on success, which becomes exit status 0.
    const int ok = save_bitmap(argv[5], b, nullptr);
    destroy_bitmap(b);
    bitmaps.unload();
    fonts.unload();
    return ok == 0 ? 0 : 1;
}
