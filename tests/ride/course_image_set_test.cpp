// The image set of a course's tuning file rebuilds the bitmap registry: "bitmap-1" and then the
// set the chain names last (the named file's own when it has one); "noLoad" and an empty value
// leave the registry alone. The loader only names the set; the play state loads it.
#include <allegro.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "assets/asset_registry.h"
#include "datafiles/tuning_vars.h"
#include "ride/ride.h"
#include "support/temp_dir.h"

namespace {

// Each test starts from a registry loaded from the "bitmap-menu" set, so its only tag is
// TITLE_IMG. A load that leaves the registry alone therefore still shows {"TITLE_IMG"}, and a load
// that rebuilds it shows JUNO_IMG from "bitmap-1" plus whatever set was chosen.
class TuningImageSetTest : public ::testing::Test {
protected:
    ScopedTempDir dir;

    void SetUp() override {
        // Four one-image groups, each with its own tag: the always-loaded "bitmap-1", two course
        // sets for the chain cases, and the menu set that serves as the before state.
        writeGroup("bitmap-1", "JUNO_IMG", "juno");
        writeGroup("course-a", "ROCK_IMG", "rock");
        writeGroup("course-b", "BUSH_IMG", "bush");
        writeGroup("bitmap-menu", "TITLE_IMG", "title");
        // Unload first, so the registry holds the menu set alone and nothing left over from an
        // earlier test or an earlier case of the same test.
        bitmapRegistry().unload();
        bitmapRegistry().setDefinition("bitmap-menu");
        bitmapRegistry().load();
    }
    void TearDown() override {
        bitmapRegistry().unload();
        // Clears Allegro's config file selection, so a tuning file read in one test is not still
        // selected in the next.
        set_config_file("");
    }

    // A definition with one image, and the image itself.
    void writeGroup(const std::string& group, const std::string& tag, const std::string& file) {
        // The definition's guidelines section names the image directory, the extension and one
        // asset. The asset's own section gives its tag, and that tag, not the file name, is the
        // registry key that tags() collects.
        dir.writeFile("data/" + group + ".hmd",
                      "[guidelines]\ntype = image\nassetdir = data\\img\ndefaultext = bmp\nasset1 = " + file +
                          "\n\n[" + file + "]\ntag = " + tag + "\n");
        // The empty file makes sure data/img exists before save_bitmap writes into it, because
        // save_bitmap does not create directories.
        dir.writeFile("data/img/.keep", "");
        // A 4x4 bitmap of one colour is enough to be a loadable image. It is destroyed once saved,
        // since only the file is needed.
        BITMAP* bmp = create_bitmap(4, 4);
        clear_to_color(bmp, makecol(10, 20, 30));
        save_bitmap(("data/img/" + file + ".bmp").c_str(), bmp, nullptr);
        destroy_bitmap(bmp);
    }

    void writeTuning(const std::string& name, const std::string& include) {
        // The include text goes in the [include] section, followed by a [world] value of 2 lives.
        // A test can then check that the file's variables were read even when no images were
        // loaded.
        dir.writeFile("data/states/" + name + ".hms", "[include]\n" + include + "[world]\ncvar_mapLivesThisLevel = 2\n");
    }

    // Course 1 as the play state loads it; the variables land in vars.
    static int loadCourseOne(TuningVars& vars) {
        // courseNumber 1 makes loadCourseTuning read "play-1". The tuning is copied out before the
        // Ride is destroyed.
        auto play = std::make_unique<Ride>();
        play->world.courseNumber = 1;
        const int result = play->loadCourseTuning(ConfigAfterLoad::DESELECT);
        vars = play->tuning;
        return result;
    }

    static std::set<std::string> tags() {
        std::set<std::string> t;
        for (const auto& entry : bitmapRegistry().assets) t.insert(entry.first);
        return t;
    }
};

TEST_F(TuningImageSetTest, NoLoadInAnyCaseOrAnEmptyValueLeavesTheRegistryAlone) {
    // Each spelling of noLoad, and the empty value, must read the file (2 lives) and leave the
    // registry untouched.
    for (const char* value : {"noLoad", "NOLOAD", "NoLoad", "noload", ""}) {
        writeTuning("play-1", std::string("imageSet = ") + value + "\n");
        TuningVars vars;
        EXPECT_EQ(loadCourseOne(vars), 0) << value;
        EXPECT_EQ(vars.cvar_mapLivesThisLevel, 2) << value;
        EXPECT_EQ(tags(), std::set<std::string>{"TITLE_IMG"}) << value;
    }
}

TEST_F(TuningImageSetTest, ARealSetLeavesExactlyBitmapOneAndTheSet) {
    writeTuning("play-1", "imageSet = course-a\n");
    TuningVars vars;
    ASSERT_EQ(loadCourseOne(vars), 0);
    // The menu's TITLE_IMG is gone: a real set replaces the registry rather than adding to it.
    EXPECT_EQ(tags(), (std::set<std::string>{"JUNO_IMG", "ROCK_IMG"}));
    EXPECT_NE(bitmapRegistry().get("ROCK_IMG"), nullptr);
    EXPECT_NE(bitmapRegistry().get("JUNO_IMG"), nullptr);
    EXPECT_EQ(bitmapRegistry().get("TITLE_IMG"), nullptr);
}

// parentSet goes into "base", and childSet into "play-1", which names base as its parent.
struct ChainSetCase {
    const char* what;
    const char* parentSet;
    const char* childSet;
    std::set<std::string> expected;
};

TEST_F(TuningImageSetTest, AlongAChainTheNamedFilesSetIsLoadedLast) {
    const ChainSetCase cases[] = {
        {"both name a set", "course-a", "course-b", {"JUNO_IMG", "BUSH_IMG"}},
        {"only the parent", "course-a", "noLoad", {"JUNO_IMG", "ROCK_IMG"}},
        {"only the child", "noLoad", "course-b", {"JUNO_IMG", "BUSH_IMG"}},
        {"neither", "", "noLoad", {"TITLE_IMG"}},
    };
    // SetUp runs again for each case, which rewrites the groups and puts the registry back to
    // TITLE_IMG alone. For example, in "only the parent" the child's noLoad does not cancel the
    // parent's course-a.
    for (const ChainSetCase& c : cases) {
        SetUp();
        writeTuning("base", std::string("imageSet = ") + c.parentSet + "\n");
        writeTuning("play-1", std::string("imageSet = ") + c.childSet + "\nparent = base\n");
        TuningVars vars;
        ASSERT_EQ(loadCourseOne(vars), 0) << c.what;
        EXPECT_EQ(tags(), c.expected) << c.what;
    }
}

TEST_F(TuningImageSetTest, AnOverlongSetNameIsNotLoadedButTheFileIsRead) {
    // A 64-character set name is too long to be loaded, but the rest of the file still reads (2
    // lives), and the registry is left as it was.
    writeTuning("play-1", "imageSet = " + std::string(64, 'c') + "\n");
    TuningVars vars;
    EXPECT_EQ(loadCourseOne(vars), 0);
    EXPECT_EQ(vars.cvar_mapLivesThisLevel, 2);
    EXPECT_EQ(tags(), std::set<std::string>{"TITLE_IMG"});
}

TEST_F(TuningImageSetTest, AMissingSetStillLeavesBitmapOne) {
    writeTuning("play-1", "imageSet = course-z\n");
    TuningVars vars;
    EXPECT_EQ(loadCourseOne(vars), 0);
    // A set that does not exist still rebuilds the registry: bitmap-1 loads and the menu image is
    // dropped.
    EXPECT_EQ(tags(), std::set<std::string>{"JUNO_IMG"});
}

TEST_F(TuningImageSetTest, TheLoaderNamesTheSetAndLeavesTheImagesAlone) {
    writeTuning("base", "imageSet = course-a\n");
    writeTuning("play-1", "imageSet = noLoad\nparent = base\n");
    TuningVars vars;
    std::string imageSet = "stale";
    // Called directly, the loader reports the last set named along the chain, here course-a from
    // base, through the out parameter. It overwrites "stale" and loads no images itself.
    ASSERT_EQ(loadTuningFile(vars, "play-1", ConfigAfterLoad::DESELECT, &imageSet), 0);
    EXPECT_EQ(imageSet, "course-a");
    EXPECT_EQ(tags(), std::set<std::string>{"TITLE_IMG"});

    writeTuning("play-2", "imageSet = noLoad\n");
    ASSERT_EQ(loadTuningFile(vars, "play-2", ConfigAfterLoad::DESELECT, &imageSet), 0);
    // A file naming only noLoad empties the out parameter instead of keeping the previous
    // "course-a".
    EXPECT_EQ(imageSet, "");
    // A tuning file that does not exist returns 1.
    EXPECT_EQ(loadTuningFile(vars, "play-9", ConfigAfterLoad::DESELECT, &imageSet), 1);
    EXPECT_EQ(imageSet, "");
}

}  // namespace
