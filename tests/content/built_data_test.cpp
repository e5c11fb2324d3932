// The pictures and fonts the build makes, checked through the game's own registries: every tag
// the game asks for resolves, at the size the drawing code and the tuning files rely on.
#include <allegro.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "assets/asset_registry.h"
#include "assets/ttf.h"
#include "base/paths.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

struct Sprite {
    const char* tag;
    int w, h;
};

// Sizes from docs/asset-contract.md.
const std::vector<Sprite> RIDER_SPRITES = {
    {"JUNO_IMG", 72, 112},     {"JUNO_TUCK_IMG", 80, 84}, {"JUNO_BOARD_IMG", 104, 14}, {"JUNO_SAD_IMG", 112, 56},
    {"JUNO_LIFE_IMG", 44, 44}, {"TALI_IMG", 72, 112},     {"TALI_TUCK_IMG", 80, 84},   {"TALI_BOARD_IMG", 104, 14},
    {"TALI_SAD_IMG", 112, 56}, {"TALI_LIFE_IMG", 44, 44}, {"MONSTER_IMG", 168, 144},   {"FLYING_POLE_IMG", 8, 72},
    {"FLYING_SKI_IMG", 104, 12},
};
const std::vector<Sprite> COURSE_SPRITES = {
    {"BG_IMG", 1024, 768},      {"ROCK_IMG", 56, 40},         {"BUSH_IMG", 64, 48},
    {"TREE_BG_IMG", 112, 176},  {"TREE_FG_IMG", 112, 176},    {"CHECKPOINT_IMG", 48, 176},
    {"CHECKPOINT_HIT_IMG", 48, 176},
};
const char* const COURSE_GROUPS[] = {"course-1", "course-2", "course-3", "course-4"};

// Runs each test from the folder that holds data/, as the game runs.
class BuiltData : public ::testing::Test {
protected:
    fs::path previous;
    CAssetBitmap bitmaps;

    void SetUp() override {
        previous = fs::current_path();
        fs::path data = builtDataDir();
        ASSERT_TRUE(fs::is_directory(data)) << data << " is missing: build the gamedata target first";
        fs::current_path(data.parent_path());
    }
    void TearDown() override {
        bitmaps.unload();
        fs::current_path(previous);
    }
    void loadGroup(const char* group) {
        bitmaps.setDefinition(group);
        bitmaps.load();
    }
};

bool isMask(BITMAP* b, int x, int y) { return getpixel(b, x, y) == bitmap_mask_color(b); }

struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    bool empty() const { return right < 0; }
};

Box opaqueBox(BITMAP* b) {
    Box box;
    for (int y = 0; y < b->h; ++y) {
        for (int x = 0; x < b->w; ++x) {
            if (isMask(b, x, y)) continue;
            box.left = std::min(box.left, x), box.right = std::max(box.right, x);
            box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y);
        }
    }
    return box;
}

int maskPixels(BITMAP* b) {
    int n = 0;
    for (int y = 0; y < b->h; ++y)
        for (int x = 0; x < b->w; ++x) n += isMask(b, x, y);
    return n;
}

void expectSize(CAssetBitmap& bitmaps, const Sprite& s, const char* group) {
    BITMAP* b = bitmaps.get(s.tag);
    ASSERT_NE(b, nullptr) << s.tag << " of " << group;
    EXPECT_EQ(b->w, s.w) << s.tag << " of " << group;
    EXPECT_EQ(b->h, s.h) << s.tag << " of " << group;
    EXPECT_EQ(bitmap_color_depth(b), 16) << s.tag;
}

}  // namespace

TEST_F(BuiltData, EveryTagOfEveryGroupResolvesAtItsSize) {
    loadGroup("bitmap-menu");
    expectSize(bitmaps, {"TITLE_IMG", 1024, 768}, "bitmap-menu");
    bitmaps.unload();

    // The play state's own load: rider sprites and the selection screens accumulate.
    bitmaps.init();
    bitmaps.load();
    loadGroup("bitmap-level");
    for (const Sprite& s : RIDER_SPRITES) expectSize(bitmaps, s, "bitmap-1");
    for (const char* tag : {"LEV_SEL_IMG", "LEV_SEL_G_IMG", "HELP_IMG"}) expectSize(bitmaps, {tag, 1024, 768}, "bitmap-level");

    for (const char* group : COURSE_GROUPS) {
        bitmaps.unload();
        loadGroup(group);
        for (const Sprite& s : COURSE_SPRITES) expectSize(bitmaps, s, group);
    }
}

TEST_F(BuiltData, FullScreenPicturesHaveNoTransparentHoles) {
    // The title is drawn as a sprite over black: a stray mask pixel would show as a black dot.
    struct Case {
        const char* group;
        const char* tag;
    } cases[] = {{"bitmap-menu", "TITLE_IMG"}, {"bitmap-level", "LEV_SEL_IMG"}, {"bitmap-level", "LEV_SEL_G_IMG"},
                 {"bitmap-level", "HELP_IMG"},  {"course-1", "BG_IMG"},         {"course-2", "BG_IMG"},
                 {"course-3", "BG_IMG"},        {"course-4", "BG_IMG"}};
    for (const Case& c : cases) {
        bitmaps.unload();
        loadGroup(c.group);
        BITMAP* b = bitmaps.get(c.tag);
        ASSERT_NE(b, nullptr) << c.tag << " of " << c.group;
        EXPECT_EQ(maskPixels(b), 0) << c.tag << " of " << c.group;
    }
}

TEST_F(BuiltData, CourseObjectsStandOnTheGroundAndReachTheirHeight) {
    // Objects are drawn with their top at ground - height, so the picture must fill its height:
    // touching the bottom row (no floating) and starting near the top row.
    for (const char* group : COURSE_GROUPS) {
        bitmaps.unload();
        loadGroup(group);
        for (const char* tag : {"ROCK_IMG", "BUSH_IMG", "TREE_BG_IMG", "CHECKPOINT_IMG", "CHECKPOINT_HIT_IMG"}) {
            BITMAP* b = bitmaps.get(tag);
            ASSERT_NE(b, nullptr) << tag << " of " << group;
            Box box = opaqueBox(b);
            ASSERT_FALSE(box.empty()) << tag << " of " << group;
            EXPECT_EQ(box.bottom, b->h - 1) << tag << " of " << group << " floats above the ground";
            EXPECT_LE(box.top, b->h / 8) << tag << " of " << group << " is shorter than its height";
            EXPECT_GT(maskPixels(b), 0) << tag << " of " << group << " has no transparent background";
        }
        // The front part of the tree is the foot of the same tree: never a pixel the whole tree lacks.
        BITMAP* whole = bitmaps.get("TREE_BG_IMG");
        BITMAP* front = bitmaps.get("TREE_FG_IMG");
        ASSERT_TRUE(whole && front);
        int shown = 0;
        for (int y = 0; y < front->h; ++y) {
            for (int x = 0; x < front->w; ++x) {
                if (isMask(front, x, y)) continue;
                ++shown;
                ASSERT_EQ(getpixel(front, x, y), getpixel(whole, x, y)) << group << " at " << x << "," << y;
            }
        }
        EXPECT_GT(shown, 0) << group;
        EXPECT_EQ(opaqueBox(front).bottom, front->h - 1) << group;
    }
}

TEST_F(BuiltData, RidersStandOnTheirFeetPointWithTheBoardUnderThem) {
    bitmaps.init();
    bitmaps.load();
    // The game pivots body and board on the middle of the body's bottom edge; composed the same
    // way, something solid must sit right at that point and nothing may hang below it.
    struct Case {
        const char* body;
        const char* board;
    } cases[] = {{"JUNO_IMG", "JUNO_BOARD_IMG"}, {"JUNO_TUCK_IMG", "JUNO_BOARD_IMG"},
                 {"TALI_IMG", "TALI_BOARD_IMG"}, {"TALI_TUCK_IMG", "TALI_BOARD_IMG"}};
    for (const Case& c : cases) {
        BITMAP* body = bitmaps.get(c.body);
        BITMAP* board = bitmaps.get(c.board);
        ASSERT_TRUE(body && board) << c.body;
        const int fx = 150, fy = 200;  // the feet point on a scratch canvas
        BITMAP* canvas = create_bitmap(300, 260);
        clear_to_color(canvas, bitmap_mask_color(canvas));
        pivot_sprite(canvas, body, fx, fy, body->w / 2, body->h, 0);
        pivot_sprite(canvas, board, fx, fy, board->w / 2, board->h, 0);
        Box box = opaqueBox(canvas);
        EXPECT_EQ(box.bottom, fy - 1) << c.body << " with " << c.board;
        bool solidUnderFeet = false;
        for (int dx = -3; dx <= 3; ++dx) solidUnderFeet |= !isMask(canvas, fx + dx, fy - 1);
        EXPECT_TRUE(solidUnderFeet) << c.body;
        // The body's own feet reach its bottom edge, so it does not hover over the board.
        EXPECT_GE(opaqueBox(body).bottom, body->h - 4) << c.body;
        destroy_bitmap(canvas);
    }
    // The monster floats on the middle of its bottom edge too.
    BITMAP* monster = bitmaps.get("MONSTER_IMG");
    ASSERT_NE(monster, nullptr);
    bool tail = false;
    for (int dx = -6; dx <= 6; ++dx) tail |= !isMask(monster, monster->w / 2 + dx, monster->h - 1);
    EXPECT_TRUE(tail);
}

TEST_F(BuiltData, SelectionHighlightsLightOnlyTheirOwnButton) {
    loadGroup("bitmap-level");
    BITMAP* plain = bitmaps.get("LEV_SEL_IMG");
    BITMAP* lit = bitmaps.get("LEV_SEL_G_IMG");
    ASSERT_TRUE(plain && lit);
    // The rectangle the screen copies from the lit picture, and where a click picks that button
    // (exclusive bounds).
    struct Highlight {
        const char* what;
        int x, y, w, h;
        int cx1, cy1, cx2, cy2;
    } highlights[] = {
        {"quit", 830, 13, 177, 64, 831, 14, 1006, 76},
        {"Juno", 320, 12, 177, 183, 320, 14, 496, 193},
        {"Tali", 523, 12, 179, 183, 525, 14, 700, 193},
        {"DoziVar mode", 16, 14, 177, 62, 17, 15, 192, 76},
        {"Practice", 16, 92, 177, 63, 17, 93, 192, 155},
        {"course 1", 102, 234, 205, 481, 103, 236, 308, 714},
        {"course 2", 307, 234, 203, 481, 307, 236, 512, 714},
        {"course 3", 510, 234, 204, 481, 511, 236, 716, 714},
        {"course 4", 714, 234, 206, 481, 715, 236, 919, 714},
    };
    auto inside = [](const Highlight& h, int x, int y) { return x >= h.x && x < h.x + h.w && y >= h.y && y < h.y + h.h; };
    for (int y = 0; y < plain->h; ++y) {
        for (int x = 0; x < plain->w; ++x) {
            if (getpixel(plain, x, y) == getpixel(lit, x, y)) continue;
            const Highlight* owner = nullptr;
            for (const Highlight& h : highlights)
                if (inside(h, x, y)) owner = &h;
            ASSERT_NE(owner, nullptr) << "the pictures differ at " << x << "," << y << ", which no highlight copies";
            // Lighting a button may only change pixels where clicking picks that same button.
            ASSERT_TRUE(x > owner->cx1 && x < owner->cx2 && y > owner->cy1 && y < owner->cy2)
                << owner->what << " lights " << x << "," << y << ", outside its click area";
        }
    }
    for (const Highlight& h : highlights) {
        BITMAP* frame = create_bitmap(plain->w, plain->h);
        blit(plain, frame, 0, 0, 0, 0, plain->w, plain->h);
        blit(lit, frame, h.x, h.y, h.x, h.y, h.w, h.h);
        int changed = 0;
        for (int y = h.y; y < h.y + h.h; ++y)
            for (int x = h.x; x < h.x + h.w; ++x) changed += getpixel(frame, x, y) != getpixel(plain, x, y);
        EXPECT_GT(changed, h.w * h.h / 50) << h.what << " barely changes when lit";
        destroy_bitmap(frame);
    }
}

TEST_F(BuiltData, FontsLoadAtTheirSizesAndSetText) {
    // Read the font definitions by hand first: the registry ends the process on a missing font,
    // which a test run would report as a pass.
    push_config_state();
    set_config_file(nativePath("data\\font-1.hmd").c_str());
    std::string dir = get_config_string("guidelines", "assetdir", "");
    struct Case {
        const char* tag;
        int size;
        std::string file;
    } cases[] = {{"ANKLE_HG_TTF", 40, ""}, {"ANKLE_LG_TTF", 22, ""}};
    for (int n = 1; n <= 2; ++n) {
        const std::string section = get_config_string("guidelines", ("asset" + std::to_string(n)).c_str(), "___");
        const std::string tag = get_config_string(section.c_str(), "tag", "___");
        for (Case& c : cases) {
            if (tag != c.tag) continue;
            EXPECT_EQ(get_config_int(section.c_str(), "size", 50), c.size) << c.tag;
            c.file = dir + "\\" + get_config_string(section.c_str(), "filenameoverride", section.c_str()) + "." +
                     get_config_string(section.c_str(), "ext", get_config_string("guidelines", "defaultext", "xxx"));
        }
    }
    pop_config_state();
    for (const Case& c : cases) {
        ASSERT_FALSE(c.file.empty()) << c.tag << " is not defined";
        ASSERT_TRUE(fs::is_regular_file(nativePath(c.file))) << c.file;
    }

    CAssetFont fonts;
    fonts.init();
    fonts.load();
    for (const Case& c : cases) EXPECT_EQ(ttf_text_height(fonts.get(c.tag)), c.size) << c.tag;
    // The longest lines the game prints fit the screen in the font they are printed in: the
    // overlay's centred lines in the small face, and the selection's hint, which sways up to 32
    // pixels to the right of the centre, in the large one.
    struct Line {
        const char* tag;
        const char* text;
        int room;
    } lines[] = {
        {"ANKLE_LG_TTF", "(Press 'P' for Pause to review this any time)", 1024},
        {"ANKLE_LG_TTF", "Records are only updated upon course completion.", 1024},
        {"ANKLE_LG_TTF", "To set Records you must play in DoziVar mode!", 1024},
        {"ANKLE_HG_TTF", "Press F1 for Help!", 1024 - 32},
    };
    for (const Line& l : lines) {
        const int width = ttf_text_length(fonts.get(l.tag), l.text);
        EXPECT_GT(width, 0) << l.text;
        EXPECT_LE(width, l.room) << l.text;
    }
    // A letter really draws: some pixels of a black "W" land on white.
    BITMAP* b = create_bitmap(80, 60);
    clear_to_color(b, makecol(255, 255, 255));
    ttf_textprintf_aa(b, fonts.get("ANKLE_HG_TTF"), 4, 4, makecol(0, 0, 0), "W");
    int dark = 0;
    for (int y = 0; y < b->h; ++y)
        for (int x = 0; x < b->w; ++x) dark += getr(getpixel(b, x, y)) < 64;
    EXPECT_GT(dark, 40);
    destroy_bitmap(b);
    fonts.unload();
}

TEST_F(BuiltData, SelectionLeavesAPlainLightBandForTheHelpLine) {
    // "Press F1 for Help!" is drawn in black, 40 pixels high, at y = H - 50 and swaying between
    // 16 pixels left of the centre and the centre: nothing dark may sit under it in either picture.
    loadGroup("bitmap-level");
    for (const char* tag : {"LEV_SEL_IMG", "LEV_SEL_G_IMG"}) {
        BITMAP* b = bitmaps.get(tag);
        ASSERT_NE(b, nullptr) << tag;
        int darkest = 255;
        for (int y = b->h - 52; y < b->h; ++y) {
            for (int x = 512 - 16 - 240; x < 512 + 240; ++x) {
                const int c = getpixel(b, x, y);
                darkest = std::min(darkest, (getr(c) * 30 + getg(c) * 59 + getb(c) * 11) / 100);
            }
        }
        EXPECT_GE(darkest, 170) << tag;
    }
}
