// Registries loading real definition files, images, samples and fonts from a scratch directory.
#include <allegro.h>
#include <gtest/gtest.h>
#include <jpgalleg.h>

#include <string>
#include <vector>

#include "asset_test_support.h"
#include "assets/asset_registry.h"
#include "assets/ttf.h"
#include "support/temp_dir.h"

namespace {

// Each test works in its own scratch directory through dir, using relative paths such as
// img/one.bmp. TearDown unloads both registries so no image or sample outlives the test.
class RegistryTest : public ::testing::Test {
protected:
    ScopedTempDir dir;
    CAssetBitmap bitmaps;
    CAssetSound sounds;

    // Writes a group's definition as data/<group>.hmd. setDefinition then takes just the group
    // name and stores the path with a backslash, as data\bitmap-t.hmd.
    void define(const std::string& group, const std::string& text) const {
        dir.writeFile("data/" + group + ".hmd", text);
    }
    void TearDown() override {
        bitmaps.unload();
        sounds.unload();
    }
};

// Loaded by load_bitmap for extensions the tests register; counts its calls.
int countedLoads = 0;
// Both loaders add to the global countedLoads before handing the file to the library's own BMP or
// JPEG loader, so a test can tell which files went through load_bitmap's table.
BITMAP* countingBmpLoader(const char* filename, RGB* palette) {
    ++countedLoads;
    return load_bmp(filename, palette);
}
BITMAP* countingJpgLoader(const char* filename, RGB* palette) {
    ++countedLoads;
    return load_jpg(filename, palette);
}

// The list is asset1, asset3 with no asset2, so reading stops after one: three is never loaded,
// THREE_IMG is not even registered, and the registry holds a single tag.
TEST_F(RegistryTest, DefaultExtensionAndListEndingAtFirstMissingNumber) {
    // "xxx" is the extension when none is given; let load_bitmap read such files as BMP.
    register_bitmap_file_type("xxx", countingBmpLoader, nullptr);
    ASSERT_TRUE(saveSolidImage("img/one.bmp", 8, 4, 16, 255, 0, 0));
    ASSERT_TRUE(saveSolidImage("img/three.bmp", 8, 4, 16, 0, 255, 0));
    // The images are written as BMP and then given the .xxx name the registry will ask for.
    std::filesystem::rename("img/one.bmp", "img/one.xxx");
    std::filesystem::rename("img/three.bmp", "img/three.xxx");
    define("bitmap-t",
           "[guidelines]\ntype = image\nassetdir = img\nasset1 = one\nasset3 = three\n"
           "[one]\ntag = ONE_IMG\n[three]\ntag = THREE_IMG\n");
    bitmaps.setDefinition("bitmap-t");
    EXPECT_STREQ(bitmaps.definitionPath, "data\\bitmap-t.hmd");
    // load returns 0 here and in every other case these tests check, including a missing
    // definition file.
    EXPECT_EQ(bitmaps.load(), 0);

    EXPECT_EQ(bitmaps.type, ASSET_TYPE_IMAGE);
    ASSERT_NE(bitmaps.get("ONE_IMG"), nullptr);
    EXPECT_EQ(bitmaps.get("ONE_IMG")->w, 8);
    EXPECT_EQ(bitmaps.get("THREE_IMG"), nullptr);
    EXPECT_EQ(bitmaps.assets.size(), 1u);
}

TEST_F(RegistryTest, FileNameOverrideExtensionAndEmptyAssetDirectory) {
    // Without "assetdir" the files sit in the working directory.
    ASSERT_TRUE(saveSolidImage("real.tga", 5, 3, 16, 1, 2, 3));
    ASSERT_TRUE(saveSolidImage("plain.pcx", 6, 2, 16, 1, 2, 3));
    define("bitmap-t",
           "[guidelines]\ntype = image\ndefaultext = pcx\nasset1 = alias\nasset2 = plain\nasset3 = ___\nasset4 = plain\n"
           "[alias]\ntag = ALIAS_IMG\nfilenameoverride = real\next = tga\n[plain]\ntag = PLAIN_IMG\n");
    bitmaps.setDefinition("bitmap-t");
    bitmaps.load();
    ASSERT_NE(bitmaps.get("ALIAS_IMG"), nullptr);
    EXPECT_EQ(bitmaps.get("ALIAS_IMG")->w, 5);
    ASSERT_NE(bitmaps.get("PLAIN_IMG"), nullptr);
    EXPECT_EQ(bitmaps.get("PLAIN_IMG")->w, 6);
    EXPECT_EQ(bitmaps.assets.size(), 2u);
}

// The type value is matched whatever its case. An unknown word such as images, or no type line at
// all, gives ASSET_TYPE_OTHER.
TEST_F(RegistryTest, TypeIsReadWithoutRegardToCase) {
    struct Case {
        const char* line;
        int32_t type;
    };
    const Case cases[] = {
        {"type = image\n", ASSET_TYPE_IMAGE}, {"type = Image\n", ASSET_TYPE_IMAGE}, {"type = SOUND\n", ASSET_TYPE_SOUND},
        {"type = Music\n", ASSET_TYPE_MUSIC}, {"type = fOnT\n", ASSET_TYPE_FONT},  {"type = images\n", ASSET_TYPE_OTHER},
        {"", ASSET_TYPE_OTHER},
    };
    ASSERT_TRUE(saveSolidImage("pic.bmp", 4, 4, 16, 9, 9, 9));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        define("bitmap-t", std::string("[guidelines]\n") + c.line + "defaultext = bmp\nasset1 = pic\n[pic]\ntag = PIC_IMG\n");
        bitmaps.setDefinition("bitmap-t");
        bitmaps.load();
        EXPECT_EQ(bitmaps.type, c.type);
        // The tag is registered either way; only an image definition puts an image behind it.
        ASSERT_EQ(bitmaps.assets.count("PIC_IMG"), 1u);
        EXPECT_EQ(bitmaps.get("PIC_IMG") != nullptr, c.type == ASSET_TYPE_IMAGE);
        // Unloaded each round so that the next definition starts from an empty registry.
        bitmaps.unload();
    }
}

// A lower-case jpg extension is read by the JPEG loader directly and never reaches the table entry
// registered here. JPG in capitals goes through load_bitmap and that entry, so exactly one load is
// counted.
TEST_F(RegistryTest, LowerCaseJpgUsesTheJpegLoaderOtherSpellingsGoThroughLoadBitmap) {
    countedLoads = 0;
    register_bitmap_file_type("jpg", countingJpgLoader, save_jpg);
    ASSERT_TRUE(saveSolidImage("img/lower.jpg", 16, 8, 16, 200, 40, 40));
    ASSERT_TRUE(saveSolidImage("img/upper.JPG", 16, 8, 16, 200, 40, 40));
    define("bitmap-t",
           "[guidelines]\ntype = image\nassetdir = img\nasset1 = lower\nasset2 = upper\n"
           "[lower]\ntag = LOWER_IMG\next = jpg\n[upper]\ntag = UPPER_IMG\next = JPG\n");
    bitmaps.setDefinition("bitmap-t");
    bitmaps.load();
    // register_bitmap_file_type changes a library-wide table, so the plain JPEG loader is put back
    // before the checks.
    register_bitmap_file_type("jpg", load_jpg, save_jpg);

    ASSERT_NE(bitmaps.get("LOWER_IMG"), nullptr);
    ASSERT_NE(bitmaps.get("UPPER_IMG"), nullptr);
    EXPECT_EQ(countedLoads, 1);  // only "JPG" went through the library's loader table
    const int pixel = getpixel(bitmaps.get("LOWER_IMG"), 8, 4);
    // The margins are wide because JPEG compression does not keep colours exact.
    EXPECT_NEAR(getr(pixel), 200, 16);
    EXPECT_NEAR(getg(pixel), 40, 16);
}

// Six files in four formats and three colour depths must all come back as 16-bit bitmaps that keep
// the orange within 12 per channel.
TEST_F(RegistryTest, EveryImageFormatEndsUpInTheScreenDepthWithItsColours) {
    struct Case {
        const char* file;
        int depth;
    };
    const Case cases[] = {{"a.tga", 16}, {"b.bmp", 16}, {"c.pcx", 16}, {"d.jpg", 16}, {"e.bmp", 24}, {"f.tga", 32}};
    std::string def = "[guidelines]\ntype = image\nassetdir = img\n";
    std::string sections;
    int n = 1;
    for (const Case& c : cases) {
        // Left half magenta (the sprite mask), right half a plain orange.
        ASSERT_TRUE(saveImage(std::string("img/") + c.file, 16, 8, c.depth, [&](BITMAP* bmp) {
            clear_to_color(bmp, makecol_depth(c.depth, 255, 128, 0));
            rectfill(bmp, 0, 0, 7, 7, makecol_depth(c.depth, 255, 0, 255));
        }));
        // name is the file's first letter and ext the part after the dot: a.tga gives section and
        // tag a with ext tga.
        const std::string name(c.file, 1), ext(c.file + 2);
        def += "asset" + std::to_string(n++) + " = " + name + "\n";
        sections += "[" + name + "]\ntag = " + name + "\next = " + ext + "\n";
    }
    define("bitmap-t", def + sections);
    bitmaps.setDefinition("bitmap-t");
    bitmaps.load();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        BITMAP* bmp = bitmaps.get(std::string(c.file, 1));
        ASSERT_NE(bmp, nullptr);
        EXPECT_EQ(bitmap_color_depth(bmp), 16);
        const int right = getpixel(bmp, 12, 4);
        EXPECT_NEAR(getr(right), 255, 12);
        EXPECT_NEAR(getg(right), 128, 12);
        EXPECT_NEAR(getb(right), 0, 12);
        // Lossless files keep the mask colour exact, so sprites stay transparent there.
        if (std::string(c.file).find(".jpg") == std::string::npos) {
            EXPECT_EQ(getpixel(bmp, 2, 2), bitmap_mask_color(bmp));
        }
    }
}

// Both groups define SHARED_IMG: the 10-pixel image from bitmap-a stays, and bitmap-b's second
// image is not put behind it. first.bmp, listed again in bitmap-b under OTHER_IMG, gets that tag
// too.
TEST_F(RegistryTest, FirstTagWinsAcrossGroups) {
    ASSERT_TRUE(saveSolidImage("img/first.bmp", 10, 10, 16, 0, 0, 0));
    ASSERT_TRUE(saveSolidImage("img/second.bmp", 20, 20, 16, 0, 0, 0));
    define("bitmap-a", "[guidelines]\ntype=image\nassetdir=img\ndefaultext=bmp\nasset1=first\n[first]\ntag=SHARED_IMG\n");
    define("bitmap-b",
           "[guidelines]\ntype=image\nassetdir=img\ndefaultext=bmp\nasset1=second\nasset2=first\n"
           "[second]\ntag=SHARED_IMG\n[first]\ntag=OTHER_IMG\n");
    bitmaps.setDefinition("bitmap-a");
    bitmaps.load();
    bitmaps.setDefinition("bitmap-b");
    bitmaps.load();
    ASSERT_NE(bitmaps.get("SHARED_IMG"), nullptr);
    EXPECT_EQ(bitmaps.get("SHARED_IMG")->w, 10);
    ASSERT_NE(bitmaps.get("OTHER_IMG"), nullptr);  // loads accumulate
    // Two tags in all: SHARED_IMG once, and OTHER_IMG.
    EXPECT_EQ(bitmaps.assets.size(), 2u);
}

// A 128 x 32 sheet of four 32-pixel cells, each a different colour, then frames cut from it.
class FrameTest : public RegistryTest {
protected:
    // Cell i covers x from 32*i to 32*i+31 and has colour row i; cellOf maps a pixel back to that
    // i, or to -1 when no colour matches.
    const int cellColours[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};
    void SetUp() override {
        ASSERT_TRUE(saveImage("img/sheet.bmp", 128, 32, 16, [&](BITMAP* bmp) {
            for (int i = 0; i < 4; ++i) {
                rectfill(bmp, i * 32, 0, i * 32 + 31, 31, makecol(cellColours[i][0], cellColours[i][1], cellColours[i][2]));
            }
        }));
    }
    void loadSheet(const std::string& frameKeys) {
        define("bitmap-t", "[guidelines]\ntype=image\nassetdir=img\ndefaultext=bmp\nasset1=sheet\n[sheet]\ntag=SHEET_IMG\n" +
                               frameKeys);
        bitmaps.setDefinition("bitmap-t");
        bitmaps.load();
    }
    int cellOf(BITMAP* frame, int x, int y) const {
        const int p = getpixel(frame, x, y);
        for (int i = 0; i < 4; ++i) {
            if (p == makecol(cellColours[i][0], cellColours[i][1], cellColours[i][2])) return i;
        }
        return -1;
    }
};

// fX1, fY1, fW1 and fH1 give the first rectangle, fDX the step to the next and fN the count, so
// frames lie at x 0, 32, 64 and 96, one per cell. Indices 4 and -1 and an unknown tag all give
// null.
TEST_F(FrameTest, StripWithStepAndCount) {
    loadSheet("fX1=0\nfY1=0\nfW1=32\nfH1=32\nfDX=32\nfN=4\n");
    ASSERT_EQ(bitmaps.getFrameCount("SHEET_IMG"), 4);
    for (int i = 0; i < 4; ++i) {
        BITMAP* frame = bitmaps.getFrame("SHEET_IMG", i);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->w, 32);
        EXPECT_EQ(frame->h, 32);
        EXPECT_EQ(cellOf(frame, 0, 0), i);
        EXPECT_EQ(cellOf(frame, 31, 31), i);
    }
    EXPECT_EQ(bitmaps.getFrame("SHEET_IMG", 4), nullptr);
    EXPECT_EQ(bitmaps.getFrame("SHEET_IMG", -1), nullptr);
    EXPECT_EQ(bitmaps.getFrame("NO_SUCH_IMG", 0), nullptr);
}

// Frame 1 at x 32 shows cell 1; frame 2 at x 96 shows cell 3 at frame 1's 16 x 8; frame 3 at x 64
// shows cell 2 at 32 x 16.
TEST_F(FrameTest, IrregularFramesKeepEarlierValuesAsDefaults) {
    // Frame 2 repeats frame 1's size; frame 3 gives its own.
    loadSheet("fX1=32\nfY1=0\nfW1=16\nfH1=8\nfX2=96\nfY2=4\nfX3=64\nfY3=16\nfW3=32\nfH3=16\n");
    ASSERT_EQ(bitmaps.getFrameCount("SHEET_IMG"), 3);
    const int expected[3][3] = {{1, 16, 8}, {3, 16, 8}, {2, 32, 16}};
    for (int i = 0; i < 3; ++i) {
        BITMAP* frame = bitmaps.getFrame("SHEET_IMG", i);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(cellOf(frame, 0, 0), expected[i][0]);
        EXPECT_EQ(frame->w, expected[i][1]);
        EXPECT_EQ(frame->h, expected[i][2]);
    }
}

// The sheet is 128 x 32. A step of 32 with no count gives frames at x 0 to 96, since one at 128
// would leave the sheet. Stepping down by 8 puts frame 2 at rows 8 to 39, past row 31. 100 + 32
// passes 128. A step of 2147483647 must not wrap back to a frame inside.
TEST_F(FrameTest, ListsEndWhereAFrameWouldLeaveTheSheet) {
    struct Case {
        const char* keys;
        int frames;
    };
    const Case cases[] = {
        {"", 0},                                              // no frame keys: no list
        {"fX1=0\nfY1=0\nfW1=32\nfH1=32\nfDX=32\n", 4},         // no count: stops at the sheet's end
        {"fX1=0\nfY1=0\nfW1=32\nfH1=32\nfDY=8\n", 1},          // stepping down leaves at once
        {"fX1=0\nfY1=0\nfW1=32\nfH1=32\nfDX=32\nfN=9\n", 4},   // a count past the sheet is cut
        {"fX1=-8\nfY1=0\nfW1=32\nfH1=32\n", 0},                // starts left of the sheet
        {"fX1=100\nfY1=0\nfW1=32\nfH1=32\n", 0},               // pokes out on the right
        {"fX1=0\nfY1=0\nfW1=0\nfH1=32\n", 0},                  // empty rectangle
        {"fX1=0\nfY1=0\nfW1=32\nfH1=32\nfDX=2147483647\n", 1}, // huge step does not wrap into the sheet
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        loadSheet(c.keys);
        EXPECT_EQ(bitmaps.getFrameCount("SHEET_IMG"), c.frames);
        for (int i = 0; i < c.frames; ++i) {
            BITMAP* frame = bitmaps.getFrame("SHEET_IMG", i);
            ASSERT_NE(frame, nullptr);
            // Each frame is a sub-bitmap, a view into the sheet's pixels rather than a copy.
            EXPECT_TRUE(is_sub_bitmap(frame));
        }
        bitmaps.unload();
    }
}

// With neither step nor count only the listed frame exists. fN alone repeats the same rectangle,
// and a count of 100000 is held to 1024 frames.
TEST_F(FrameTest, RepeatedFramesNeedACountAndStayBounded) {
    struct Case {
        const char* keys;
        int frames;
    };
    const Case cases[] = {
        {"fX1=0\nfY1=0\nfW1=8\nfH1=8\n", 1},              // no step, no count: the listed frame only
        {"fX1=0\nfY1=0\nfW1=8\nfH1=8\nfN=5\n", 5},       // a count repeats it
        {"fX1=0\nfY1=0\nfW1=8\nfH1=8\nfN=100000\n", 1024},  // but not without end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        loadSheet(c.keys);
        EXPECT_EQ(bitmaps.getFrameCount("SHEET_IMG"), c.frames);
        bitmaps.unload();
    }
}

// unload empties tags, images and frame lists but keeps the type and the definition path, so a
// bare load() reads the same group again.
TEST_F(FrameTest, UnloadEmptiesEverythingButKeepsTheDefinition) {
    loadSheet("fX1=0\nfY1=0\nfW1=32\nfH1=32\nfDX=32\nfN=4\n");
    ASSERT_NE(bitmaps.get("SHEET_IMG"), nullptr);
    bitmaps.unload();
    EXPECT_EQ(bitmaps.get("SHEET_IMG"), nullptr);
    EXPECT_EQ(bitmaps.getFrameCount("SHEET_IMG"), 0);
    EXPECT_EQ(bitmaps.getFrame("SHEET_IMG", 0), nullptr);
    EXPECT_TRUE(bitmaps.assets.empty());
    EXPECT_TRUE(bitmaps.frames.empty());
    EXPECT_EQ(bitmaps.type, ASSET_TYPE_IMAGE);
    EXPECT_STREQ(bitmaps.definitionPath, "data\\bitmap-t.hmd");
    // And it loads afresh.
    bitmaps.load();
    EXPECT_EQ(bitmaps.getFrameCount("SHEET_IMG"), 4);
}

// Without setDefinition, each registry's init points it at its group named with -1: bitmap-1,
// sfx-1 and font-1.
TEST_F(RegistryTest, InitSelectsEachRegistrysDefaultGroup) {
    CAssetFont fonts;
    bitmaps.init();
    sounds.init();
    fonts.init();
    EXPECT_STREQ(bitmaps.definitionPath, "data\\bitmap-1.hmd");
    EXPECT_STREQ(sounds.definitionPath, "data\\sfx-1.hmd");
    EXPECT_STREQ(fonts.definitionPath, "data\\font-1.hmd");
}

// A valid WAV loads with len 100. Noise, a WAV cut to 30 bytes and a file that does not exist are
// still registered, with null behind the tag.
TEST_F(RegistryTest, SoundsLoadFromWavAndBadFilesGiveNull) {
    dir.writeFile("sfx/good.wav", wavBytes(100));
    dir.writeFile("sfx/garbage.wav", std::string(300, '\x5a'));
    dir.writeFile("sfx/truncated.wav", wavBytes(100).substr(0, 30));
    define("sfx-t",
           "[guidelines]\ntype = sound\nassetdir = sfx\ndefaultext = wav\nasset1 = good\nasset2 = garbage\n"
           "asset3 = truncated\nasset4 = absent\n[good]\ntag = GOOD_SFX\n[garbage]\ntag = GARBAGE_SFX\n"
           "[truncated]\ntag = TRUNC_SFX\n[absent]\ntag = ABSENT_SFX\n");
    sounds.setDefinition("sfx-t");
    sounds.load();
    ASSERT_NE(sounds.get("GOOD_SFX"), nullptr);
    EXPECT_EQ(sounds.get("GOOD_SFX")->len, 100u);
    for (const char* tag : {"GARBAGE_SFX", "TRUNC_SFX", "ABSENT_SFX"}) {
        SCOPED_TRACE(tag);
        EXPECT_EQ(sounds.assets.count(tag), 1u);
        EXPECT_EQ(sounds.get(tag), nullptr);
    }
    // A sound definition read by the bitmap registry registers nothing it cannot hold.
    bitmaps.setDefinition("sfx-t");
    bitmaps.load();
    EXPECT_EQ(bitmaps.get("GOOD_SFX"), nullptr);
}

// Each row writes a damaged definition; load must return 0, and okLoaded tells whether OK_IMG
// still comes through. Cutting the last three characters only damages the size line, while the cut
// at 50 characters falls inside defaultext, before asset1.
TEST_F(RegistryTest, BrokenDefinitionFilesLoadWhatTheyCanAndNeverCrash) {
    ASSERT_TRUE(saveSolidImage("img/ok.bmp", 4, 4, 16, 1, 1, 1));
    const std::string good = "[guidelines]\ntype=image\nassetdir=img\ndefaultext=bmp\nasset1=ok\n[ok]\ntag=OK_IMG\nsize=12\n";
    std::string garbage;
    for (int i = 0; i < 4096; ++i) garbage += static_cast<char>((i * 7919) & 0xff);
    const std::string longName(300, 'n');
    struct Case {
        const char* what;
        std::string text;
        bool okLoaded;
    };
    // The binary tail is built with an explicit length of 7, so its NUL byte is kept.
    const Case cases[] = {
        {"empty", "", false},
        {"garbage", garbage, false},
        {"truncated mid-section", good.substr(0, good.size() - 3), true},
        {"truncated mid-key", good.substr(0, 50), false},
        {"no line ends", "[guidelines] type=image asset1=ok", false},
        {"long section name", "[guidelines]\ntype=image\nassetdir=img\ndefaultext=bmp\nasset1=" + longName +
                                  "\nasset2=ok\n[" + longName + "]\ntag=LONG_IMG\n[ok]\ntag=OK_IMG\n", true},
        {"long asset folder", "[guidelines]\ntype=image\nassetdir=" + longName + "\ndefaultext=bmp\nasset1=ok\n[ok]\ntag=OK_IMG\n",
         false},
        {"long extension", "[guidelines]\ntype=image\nassetdir=img\ndefaultext=" + longName + "\nasset1=ok\n[ok]\ntag=OK_IMG\n",
         false},
        {"long tag", "[guidelines]\ntype=image\nassetdir=img\ndefaultext=bmp\nasset1=ok\n[ok]\ntag=" + longName + "\n", false},
        {"binary tail", good + std::string("\0\xff\xfe[\n=\n", 7), true},
    };
    // A 300-character section name does not stop the list, since asset2 = ok still loads; a
    // 300-character folder, extension or tag keeps OK_IMG from loading.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        define("bitmap-t", c.text);
        bitmaps.setDefinition("bitmap-t");
        EXPECT_EQ(bitmaps.load(), 0);
        EXPECT_EQ(bitmaps.get("OK_IMG") != nullptr, c.okLoaded);
        bitmaps.unload();
    }
    // A missing file loads nothing.
    bitmaps.setDefinition("no-such-group");
    EXPECT_EQ(bitmaps.load(), 0);
    EXPECT_TRUE(bitmaps.assets.empty());
}

TEST_F(RegistryTest, OverLongPathsAreRefusedNotCut) {
    // 80 characters of definition path are one too many: the group loads nothing at all.
    const std::string group(80 - 9, 'g');  // "data\" + group + ".hmd"
    define(group, "[guidelines]\ntype=image\n");
    bitmaps.setDefinition(group.c_str());
    EXPECT_STREQ(bitmaps.definitionPath, "");
    EXPECT_EQ(bitmaps.load(), 0);
    EXPECT_TRUE(bitmaps.assets.empty());
    // Seventy g's give 79 characters, and those are kept whole.
    const std::string fits(79 - 9, 'g');
    bitmaps.setDefinition(fits.c_str());
    EXPECT_EQ(std::string(bitmaps.definitionPath), "data\\" + fits + ".hmd");

    // The asset path may have 95 characters; one more and the asset stays null.
    const std::string dir1(40, 'd');
    // Each asset path is the 40-character folder, a slash, the name and .bmp: 41 + 50 + 4 = 95 for
    // name90, and 96 for name91.
    const std::string name90(95 - 41 - 4, 'a'), name91(96 - 41 - 4, 'b');
    ASSERT_TRUE(saveSolidImage(dir1 + "/" + name90 + ".bmp", 4, 4, 16, 1, 1, 1));
    ASSERT_TRUE(saveSolidImage(dir1 + "/" + name91 + ".bmp", 4, 4, 16, 1, 1, 1));
    define("bitmap-t", "[guidelines]\ntype=image\nassetdir=" + dir1 + "\ndefaultext=bmp\nasset1=fits\nasset2=over\n[fits]\ntag=FITS_IMG\n"
                       "filenameoverride=" + name90 + "\n[over]\ntag=OVER_IMG\nfilenameoverride=" + name91 + "\n");
    bitmaps.setDefinition("bitmap-t");
    bitmaps.load();
    EXPECT_NE(bitmaps.get("FITS_IMG"), nullptr);
    // The over-long one is still registered, with null behind its tag.
    EXPECT_EQ(bitmaps.assets.count("OVER_IMG"), 1u);
    EXPECT_EQ(bitmaps.get("OVER_IMG"), nullptr);
}

// Nine files that are not whole images: the n files hold the same noise under four extensions,
// e.bmp is empty, and the t files keep the first third of a real 64 x 64 image.
TEST_F(RegistryTest, FilesThatAreNotImagesGiveNull) {
    std::string noise;
    for (int i = 0; i < 2000; ++i) noise += static_cast<char>((i * 131 + 7) & 0xff);
    std::string def = "[guidelines]\ntype=image\nassetdir=img\n";
    std::string sections;
    const char* files[] = {"n.bmp", "n.tga", "n.pcx", "n.jpg", "e.bmp", "t.bmp", "t.jpg", "t.tga", "t.pcx"};
    int n = 1;
    // Truncated real files as well as noise.
    for (const char* ext : {"bmp", "jpg", "tga", "pcx"}) {
        ASSERT_TRUE(saveSolidImage(std::string("img/full.") + ext, 64, 64, 24, 10, 20, 30));
        const std::string full = dir.readFile(std::string("img/full.") + ext);
        dir.writeFile(std::string("img/t.") + ext, full.substr(0, full.size() / 3));
    }
    dir.writeFile("img/e.bmp", "");
    for (const char* file : files) {
        const std::string f(file);
        if (f[0] == 'n') dir.writeFile("img/" + f, noise);
        const std::string section = "s" + std::to_string(n);
        def += "asset" + std::to_string(n++) + "=" + section + "\n";
        // Each file's tag is its full name, such as t.jpg, read through filenameoverride t and ext
        // jpg; the sections are named s1 to s9.
        sections += "[" + section + "]\ntag=" + f + "\nfilenameoverride=" + f.substr(0, 1) + "\next=" + f.substr(2) + "\n";
    }
    define("bitmap-t", def + sections);
    bitmaps.setDefinition("bitmap-t");
    bitmaps.load();
    for (const char* file : files) {
        SCOPED_TRACE(file);
        EXPECT_EQ(bitmaps.assets.count(file), 1u);
        // Allegro's loaders may accept a truncated file (the missing rows are blank); what
        // matters is that nothing crashes and a returned image is a real 16-bit bitmap.
        if (BITMAP* bmp = bitmaps.get(file)) {
            EXPECT_EQ(bitmap_color_depth(bmp), 16);
        }
        // Noise and the empty file must give null; only the truncated files may load.
        if (file[0] != 't') {
            EXPECT_EQ(bitmaps.get(file), nullptr);
        }
    }
}

// ---- fonts ----

class FontRegistryTest : public RegistryTest {
protected:
    CAssetFont fonts;
    // The tests read the copied font as fonts/body.ttf; init first points the registry at its
    // default group.
    void SetUp() override {
        fonts.init();
        std::filesystem::create_directories("fonts");
        std::filesystem::copy_file(DEJAVU_SANS, "fonts/body.ttf");
    }
    void TearDown() override {
        // The font registry is unloaded before the base fixture unloads the others.
        fonts.unload();
        RegistryTest::TearDown();
    }
};

// PLAIN_TTF gives no size and gets 50, while SIZED_TTF asks for 22. Both come from body.ttf, so
// the smaller size also gives shorter text.
TEST_F(FontRegistryTest, FontsAreSizedOnLoadWithFiftyByDefault) {
    define("font-t",
           "[guidelines]\ntype=font\nassetdir=fonts\ndefaultext=ttf\nasset1=plain\nasset2=sized\n"
           "[plain]\ntag=PLAIN_TTF\nfilenameoverride=body\n[sized]\ntag=SIZED_TTF\nfilenameoverride=body\nsize=22\n");
    fonts.setDefinition("font-t");
    fonts.load();
    EXPECT_EQ(fonts.type, ASSET_TYPE_FONT);
    EXPECT_EQ(ttf_text_height(fonts.get("PLAIN_TTF")), 50);
    EXPECT_EQ(ttf_text_height(fonts.get("SIZED_TTF")), 22);
    // fonts.size reads 22 after this load, the value of the last font listed.
    EXPECT_EQ(fonts.size, 22);
    EXPECT_GT(ttf_text_length(fonts.get("PLAIN_TTF"), "Grand"), ttf_text_length(fonts.get("SIZED_TTF"), "Grand"));
}

// Both groups register BODY_TTF. The font from font-a is kept, yet font-b's size of 18 is applied
// to it in place of 30.
TEST_F(FontRegistryTest, ALaterGroupsSizeAppliesToTheFirstFontOfATag) {
    define("font-a", "[guidelines]\ntype=font\nassetdir=fonts\nasset1=body\n[body]\ntag=BODY_TTF\next=ttf\nsize=30\n");
    define("font-b", "[guidelines]\ntype=font\nassetdir=fonts\nasset1=body\n[body]\ntag=BODY_TTF\next=ttf\nsize=18\n");
    fonts.setDefinition("font-a");
    fonts.load();
    ALFONT_FONT* first = fonts.get("BODY_TTF");
    fonts.setDefinition("font-b");
    fonts.load();
    EXPECT_EQ(fonts.get("BODY_TTF"), first);
    EXPECT_EQ(ttf_text_height(first), 18);
}

// A font that is missing or cannot be read ends the process with status 0 after writing just its
// tag into log.dat, replacing the file's old contents; a 200-character tag is written as its first
// 127.
TEST_F(FontRegistryTest, MissingFontWritesItsTagToTheLogAndExitsWithZero) {
    dir.writeFile("fonts/fake.ttf", "this is not a font at all, just some words in a file");
    const std::string longTag(200, 'T');
    struct Case {
        const char* what;
        std::string section;
        std::string logged;
    };
    const Case cases[] = {
        {"file missing", "[f]\ntag=ANKLE_HG_TTF\nfilenameoverride=nowhere\next=ttf\n", "ANKLE_HG_TTF"},
        {"not a font", "[f]\ntag=ANKLE_LG_TTF\nfilenameoverride=fake\next=ttf\n", "ANKLE_LG_TTF"},
        {"long tag", "[f]\ntag=" + longTag + "\nfilenameoverride=nowhere\n", longTag.substr(0, 127)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.writeFile("log.dat", "old contents that must go");
        define("font-t", "[guidelines]\ntype=font\nassetdir=fonts\nasset1=f\n" + c.section);
        fonts.setDefinition("font-t");
        // EXPECT_EXIT runs the load in a child process, so the registry in this process is
        // unchanged for the next row.
        EXPECT_EXIT(fonts.load(), ::testing::ExitedWithCode(0), "");
        EXPECT_EQ(dir.readFile("log.dat"), c.logged);
    }
    // A later lookup of a tag never loaded ends the same way.
    EXPECT_EXIT(fonts.get("NEVER_TTF"), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(dir.readFile("log.dat"), "NEVER_TTF");
}

// Under the leak checker this fails if the missing-font exit leaves loaded images behind.
TEST_F(RegistryTest, MissingFontExitReleasesWhatTheOtherRegistriesLoaded) {
    ASSERT_TRUE(saveImage("img/guy.bmp", 4, 8, 16, [](BITMAP* bmp) { clear_to_color(bmp, makecol(0, 0, 255)); }));
    define("bitmap-t", "[guidelines]\ntype=image\nassetdir=img\ndefaultext=bmp\nasset1=guy\n[guy]\ntag=GUY_IMG\n");
    bitmapRegistry().setDefinition("bitmap-t");
    bitmapRegistry().load();
    ASSERT_NE(bitmapRegistry().get("GUY_IMG"), nullptr);
    // Only the child process exits; this process still holds GUY_IMG and frees it below.
    EXPECT_EXIT(fontRegistry().get("NOWHERE_TTF"), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(dir.readFile("log.dat"), "NOWHERE_TTF");
    bitmapRegistry().unload();
}

// ---- drawing by tag ----

TEST_F(RegistryTest, DrawingByTagDrawsKnownImagesAndSkipsMissingOnes) {
    // A 4 x 8 blue sprite whose top-left pixel is the magenta mask colour.
    ASSERT_TRUE(saveImage("img/guy.bmp", 4, 8, 16, [](BITMAP* bmp) {
        clear_to_color(bmp, makecol(0, 0, 255));
        putpixel(bmp, 0, 0, makecol(255, 0, 255));  // transparent corner
    }));
    define("bitmap-t", "[guidelines]\ntype=image\nassetdir=img\ndefaultext=bmp\nasset1=guy\nasset2=gone\n"
                       "[guy]\ntag=GUY_IMG\n[gone]\ntag=GONE_IMG\n");
    CAssetBitmap& registry = bitmapRegistry();
    registry.setDefinition("bitmap-t");
    registry.load();
    BITMAP* dest = create_bitmap(40, 40);
    const int black = makecol(0, 0, 0), blue = makecol(0, 0, 255);

    clear_to_color(dest, black);
    // Missing images, unknown tags and a null destination must all draw nothing, which the
    // all-black scan then checks.
    drawSpriteByTag(dest, "GONE_IMG", 0, 0);
    drawSpriteByTag(dest, "UNKNOWN_IMG", 0, 0);
    blitByTag(dest, "GONE_IMG", 0, 0, 0, 0, 4, 8);
    pivotSpriteByTag(dest, "GONE_IMG", 20, 20, 0);
    drawSpriteByTag(nullptr, "GUY_IMG", 0, 0);
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) ASSERT_EQ(getpixel(dest, x, y), black);
    }

    // Drawn at 10,10, the sprite covers x 10 to 13 and y 10 to 17.
    drawSpriteByTag(dest, "GUY_IMG", 10, 10);
    EXPECT_EQ(getpixel(dest, 10, 10), black);  // the magenta corner stays see-through
    EXPECT_EQ(getpixel(dest, 11, 10), blue);
    EXPECT_EQ(getpixel(dest, 13, 17), blue);

    clear_to_color(dest, black);
    blitByTag(dest, "GUY_IMG", 0, 0, 5, 5, 4, 8);
    EXPECT_EQ(getpixel(dest, 5, 5), makecol(255, 0, 255));  // a blit copies every pixel

    // Unturned, a pivoted sprite stands with the middle of its bottom edge on the point.
    clear_to_color(dest, black);
    // With the bottom middle at 20,30, the 4 x 8 sprite covers x 18 to 21 and y 22 to 29; the
    // checks just outside each edge must stay black.
    pivotSpriteByTag(dest, "GUY_IMG", 20, 30, 0);
    EXPECT_EQ(getpixel(dest, 18, 29), blue);
    EXPECT_EQ(getpixel(dest, 21, 22), blue);
    EXPECT_EQ(getpixel(dest, 17, 29), black);
    EXPECT_EQ(getpixel(dest, 22, 29), black);
    EXPECT_EQ(getpixel(dest, 20, 30), black);
    EXPECT_EQ(getpixel(dest, 20, 21), black);

    destroy_bitmap(dest);
    registry.unload();
}

}  // namespace
