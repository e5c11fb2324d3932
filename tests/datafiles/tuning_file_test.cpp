// Tuning files: the parent chain, defaults carried over, the section width and the bounds on
// what a player-edited chain can make the loader do.
#include <allegro.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "datafiles/tuning_vars.h"
#include "ride/ride.h"
#include "support/temp_dir.h"

namespace {

const std::string noImages = "[include]\nimageSet = noLoad\n";

// Each tuning file lives under data/states/ in the temporary directory with a .hms suffix, and the
// loader finds it by that bare name, so "play-2" is written as data/states/play-2.hms.
void writeTuning(const ScopedTempDir& dir, const std::string& name, const std::string& contents) {
    dir.writeFile("data/states/" + name + ".hms", contents);
}

// One row of the chain test: a label for failure messages, the text of play-2's [world] section,
// and the gravity the whole chain should give.
struct ChainCase {
    const char* what;
    const char* play2World;   // the [world] section of play-2
    float expectedGravity;
};

// Each row builds play-2 -> base -> common and checks that the file nearest play-2 that names a
// key decides it. In row one, play-2 names no gravity, base says 2 and common 1.5, giving 2; in
// row two, play-2's own 3 wins.
TEST(TuningChainTest, TheNearestFileThatNamesAKeyWins) {
    const ChainCase cases[] = {
        {"play-2 leaves gravity to its parent", "cvar_mapLivesThisLevel = 4\n", 2.0f},
        {"play-2 overrides its parent", "cvar_mapGravity = 3\n", 3.0f},
    };
    for (const ChainCase& c : cases) {
        // A new directory for each row, so files from one row never feed into the next.
        ScopedTempDir dir;
        writeTuning(dir, "common", noImages + "[world]\ncvar_mapGravity = 1.5\ncvar_mapBodyAngleMax = 40\n");
        writeTuning(dir, "base", "[include]\nimageSet = noLoad\nparent = common\n[world]\ncvar_mapGravity = 2\n");
        writeTuning(dir, "play-2", std::string("[include]\nimageSet = noLoad\nparent = base\n[world]\n") + c.play2World);
        TuningVars vars;
        EXPECT_EQ(loadTuningFile(vars, "play-2", ConfigAfterLoad::DESELECT), 0) << c.what;
        EXPECT_FLOAT_EQ(vars.cvar_mapGravity, c.expectedGravity) << c.what;
        EXPECT_FLOAT_EQ(vars.cvar_mapBodyAngleMax, 40.0f) << c.what;   // only the grandparent names it
    }
}

// A parent that cannot be found does not fail the child: the load still returns 0 and the child's
// own keys apply.
TEST(TuningChainTest, AMissingParentIsSkipped) {
    ScopedTempDir dir;
    writeTuning(dir, "play-1", "[include]\nimageSet = noLoad\nparent = nowhere\n[boss]\ncvar_bossMaxSpeed = 8.5\n");
    TuningVars vars;
    EXPECT_EQ(loadTuningFile(vars, "play-1", ConfigAfterLoad::DESELECT), 0);
    EXPECT_FLOAT_EQ(vars.cvar_bossMaxSpeed, 8.5f);
}

// "half" has no [include] imageSet, so it is passed over like a missing parent. Its gravity of 9
// is never applied and the value stays at the 0 a new record holds.
TEST(TuningChainTest, AParentWithoutImageSetCountsAsMissing) {
    ScopedTempDir dir;
    writeTuning(dir, "half", "[world]\ncvar_mapGravity = 9\n");
    writeTuning(dir, "play-1", "[include]\nimageSet = noLoad\nparent = half\n[boss]\ncvar_bossMaxSpeed = 8.5\n");
    TuningVars vars;
    EXPECT_EQ(loadTuningFile(vars, "play-1", ConfigAfterLoad::DESELECT), 0);
    EXPECT_FLOAT_EQ(vars.cvar_mapGravity, 0.0f);
    EXPECT_FLOAT_EQ(vars.cvar_bossMaxSpeed, 8.5f);
}

// a names b and b names a, and the load stops once the chain comes back round. a's gravity 1 beats
// b's 2, while b's lives of 6 are kept because only b names that key. "self" checks the shortest
// loop, a file that is its own parent.
TEST(TuningChainTest, AChainThatLoopsBackStopsAndKeepsWhatItRead) {
    ScopedTempDir dir;
    writeTuning(dir, "a", "[include]\nimageSet = noLoad\nparent = b\n[world]\ncvar_mapGravity = 1\n");
    writeTuning(dir, "b", "[include]\nimageSet = noLoad\nparent = a\n[world]\ncvar_mapGravity = 2\ncvar_mapLivesThisLevel = 6\n");
    writeTuning(dir, "self", "[include]\nimageSet = noLoad\nparent = self\n[boss]\ncvar_bossMinSpeed = 3\n");
    TuningVars vars;
    EXPECT_EQ(loadTuningFile(vars, "a", ConfigAfterLoad::DESELECT), 0);
    EXPECT_FLOAT_EQ(vars.cvar_mapGravity, 1.0f);
    EXPECT_EQ(vars.cvar_mapLivesThisLevel, 6);
    EXPECT_EQ(loadTuningFile(vars, "self", ConfigAfterLoad::DESELECT), 0);
    EXPECT_FLOAT_EQ(vars.cvar_bossMinSpeed, 3.0f);
}

// n0 through n39 each name the next file as parent and n40 ends the chain, so the chain holds 41
// files. Only n40 names cvar_levelJaggedPower, so a 0 there shows the depth bound stopped the walk
// before the end.
TEST(TuningChainTest, AVeryDeepChainIsCutOffFarFromTheNamedFile) {
    ScopedTempDir dir;
    // Names that differ but reach files in a ring defeat a name check; the depth bound ends it.
    for (int i = 0; i < 40; ++i) {
        writeTuning(dir, "n" + std::to_string(i),
                    "[include]\nimageSet = noLoad\nparent = n" + std::to_string(i + 1) + "\n[randLevelBaseValues]\n"
                    "cvar_levelSteepness = " + std::to_string(i) + "\ncvar_levelSmoothness = " + std::to_string(i) + "\n");
    }
    // The last file has no parent key.
    writeTuning(dir, "n40", noImages + "[randLevelBaseValues]\ncvar_levelJaggedPower = 77\n");
    TuningVars vars;
    EXPECT_EQ(loadTuningFile(vars, "n0", ConfigAfterLoad::DESELECT), 0);
    EXPECT_EQ(vars.cvar_levelSteepness, 0);      // the named file still wins
    EXPECT_EQ(vars.cvar_levelJaggedPower, 0);    // the far end was not reached
}

// With courseNumber 1, loadCourseTuning reads "play-1" into the Ride's tuning record; keys the
// file leaves out stay at 0.
TEST(TuningFileTest, AFreshRecordReadsZeroForKeysNoFileNames) {
    ScopedTempDir dir;
    writeTuning(dir, "play-1", noImages + "[player]\ncvar_playerJumpDecay = 0.25\n");
    auto play = std::make_unique<Ride>();
    play->world.courseNumber = 1;
    EXPECT_EQ(play->loadCourseTuning(ConfigAfterLoad::DESELECT), 0);
    EXPECT_FLOAT_EQ(play->tuning.cvar_playerJumpDecay, 0.25f);
    EXPECT_FLOAT_EQ(play->tuning.cvar_playerJumpDampen, 0.0f);
    EXPECT_EQ(play->tuning.cvar_levelMaxObstDist, 0);
}

// A second load onto the same record does not clear it first. bossMaxSpeed 12 from play-1 survives
// because play-2 does not name it, while bossMinSpeed is overwritten with 4.
TEST(TuningFileTest, ValuesCarryFromOneCourseToTheNext) {
    ScopedTempDir dir;
    writeTuning(dir, "play-1", noImages + "[boss]\ncvar_bossMaxSpeed = 12\ncvar_bossMinSpeed = 2\n");
    writeTuning(dir, "play-2", noImages + "[boss]\ncvar_bossMinSpeed = 4\n");
    auto play = std::make_unique<Ride>();
    play->world.courseNumber = 1;
    ASSERT_EQ(play->loadCourseTuning(ConfigAfterLoad::DESELECT), 0);
    play->world.courseNumber = 2;
    ASSERT_EQ(play->loadCourseTuning(ConfigAfterLoad::DESELECT), 0);
    EXPECT_FLOAT_EQ(play->tuning.cvar_bossMaxSpeed, 12.0f);
    EXPECT_FLOAT_EQ(play->tuning.cvar_bossMinSpeed, 4.0f);
}

// Each key is read only from its own section, through Allegro's config readers: "0x10" gives 16, a
// float key takes 0.3, and the non-number "seven" gives 0. The trailing [player] cvar_inputDampen
// = 99 is ignored, which leaves 0.5.
TEST(TuningFileTest, ReadsEveryKeyFromItsSectionWithTheLibrarysConversions) {
    ScopedTempDir dir;
    writeTuning(dir, "all", noImages +
                "[input]\ncvar_inputDampen = 0.5\n"
                "[world]\ncvar_mapSectionWshift = 5\ncvar_mapBenefitOfDoubtSlope = -3\ncvar_mapWindResistanceInverse = 120\n"
                "cvar_mapCheckPointsNeeded = 0x10\n"
                "[objects]\ncvar_objectsTreeHeightBot = 20\ncvar_objectsPlantPassthroughSpeed = 0.3\n"
                "[levelEdit]\ncvar_levelEditCamDragY = 7\n"
                "[player]\ncvar_playerLegBreakAngDelta = 30\ncvar_playerTimeHSTilResetAfterDeath = 80\n"
                "[boss]\ncvar_bossHeadstartHS = 300\ncvar_bossFloatHeightDrift = 6\n"
                "[randLevelBaseValues]\ncvar_levelJaggedPower = 45\ncvar_levelMaxObstDist = seven\n"
                "[player]\ncvar_inputDampen = 99\n");   // a key in the wrong section is not read
    TuningVars vars;
    // Set to 12 beforehand, so reading back 0 proves the bad text was read and stored, not
    // skipped.
    vars.cvar_levelMaxObstDist = 12;
    ASSERT_EQ(loadTuningFile(vars, "all", ConfigAfterLoad::DESELECT), 0);
    EXPECT_FLOAT_EQ(vars.cvar_inputDampen, 0.5f);
    EXPECT_EQ(vars.cvar_mapSectionWshift, 5);
    // The width is 1 << shift, so a shift of 5 gives 32.
    EXPECT_EQ(vars.sectionWidth, 32);
    EXPECT_EQ(vars.cvar_mapBenefitOfDoubtSlope, -3);
    EXPECT_FLOAT_EQ(vars.cvar_mapWindResistanceInverse, 120.0f);
    EXPECT_EQ(vars.cvar_mapCheckPointsNeeded, 16);
    EXPECT_EQ(vars.cvar_objectsTreeHeightBot, 20);
    EXPECT_FLOAT_EQ(vars.cvar_objectsPlantPassthroughSpeed, 0.3f);
    EXPECT_FLOAT_EQ(vars.cvar_levelEditCamDragY, 7.0f);
    EXPECT_FLOAT_EQ(vars.cvar_playerLegBreakAngDelta, 30.0f);
    EXPECT_EQ(vars.cvar_playerTimeHSTilResetAfterDeath, 80);
    EXPECT_EQ(vars.cvar_bossHeadstartHS, 300);
    EXPECT_FLOAT_EQ(vars.cvar_bossFloatHeightDrift, 6.0f);
    EXPECT_EQ(vars.cvar_levelJaggedPower, 45);
    EXPECT_EQ(vars.cvar_levelMaxObstDist, 0);   // not a number: what the library makes of it
}

// One row: the key's text, the shift expected to be stored after bounding, and the width 1 <<
// shift.
struct ShiftCase {
    const char* value;
    int32_t shift;
    int32_t width;
};

// The shift is held to 0..30. 31 and 99 both become 30, and -4 and -2147483648 become 0.
// 4294967301 is 2^32 + 5, so its low 32 bits are 5 and the width is 32.
TEST(TuningFileTest, SectionWidthFollowsTheShiftKeptInItsUsableRange) {
    const ShiftCase cases[] = {
        {"5", 5, 32}, {"0", 0, 1}, {"30", 30, 1 << 30}, {"31", 30, 1 << 30},
        {"99", 30, 1 << 30}, {"-4", 0, 1}, {"-2147483648", 0, 1},
        {"4294967301", 5, 32},   // the library keeps the low 32 bits
    };
    for (const ShiftCase& c : cases) {
        ScopedTempDir dir;
        writeTuning(dir, "s", noImages + "[world]\ncvar_mapSectionWshift = " + c.value + "\n");
        TuningVars vars;
        ASSERT_EQ(loadTuningFile(vars, "s", ConfigAfterLoad::DESELECT), 0) << c.value;
        EXPECT_EQ(vars.cvar_mapSectionWshift, c.shift) << c.value;
        EXPECT_EQ(vars.sectionWidth, c.width) << c.value;
    }
}

// The width is recomputed after a successful load from whatever shift the record already holds, so
// a preset 4 gives 16 even though the file has no shift key.
TEST(TuningFileTest, SectionWidthIsSetEvenWhenTheFileLeavesTheShiftOut) {
    ScopedTempDir dir;
    writeTuning(dir, "s", noImages);
    TuningVars vars;
    vars.cvar_mapSectionWshift = 4;
    ASSERT_EQ(loadTuningFile(vars, "s", ConfigAfterLoad::DESELECT), 0);
    EXPECT_EQ(vars.sectionWidth, 16);
}

// One row of the failure test; the label goes into the failure message.
struct MissingCase {
    const char* what;
    const char* contents;   // nullptr: no file at all
};

// Every row must return 1, leave gravity and sectionWidth as preset, and not follow the parent
// (lives stays 0). The two spellings _DOES_NOT_EXIST and _does_Not_Exist both count as having no
// imageSet, as does an imageSet placed outside [include].
TEST(TuningFileTest, AMissingOrIncompleteFileReturnsOneAndChangesNothing) {
    const MissingCase cases[] = {
        {"no file", nullptr},
        {"no include section", "[world]\ncvar_mapGravity = 5\n"},
        {"include without imageSet", "[include]\nparent = other\n[world]\ncvar_mapGravity = 5\n"},
        {"the default spelt in another case", "[include]\nimageSet = _DOES_NOT_EXIST\n[world]\ncvar_mapGravity = 5\n"},
        {"the default itself", "[include]\nimageSet = _does_Not_Exist\n[world]\ncvar_mapGravity = 5\n"},
        {"imageSet in another section", "[include]\n[world]\nimageSet = noLoad\ncvar_mapGravity = 5\n"},
    };
    for (const MissingCase& c : cases) {
        ScopedTempDir dir;
        // "other" is a loadable file, so if the parent were followed, its lives of 9 would appear.
        writeTuning(dir, "other", noImages + "[world]\ncvar_mapLivesThisLevel = 9\n");
        if (c.contents) writeTuning(dir, "play-1", c.contents);
        TuningVars vars;
        vars.cvar_mapGravity = 1.25f;
        // 7 is not a power of two, so no recomputed width could equal it.
        vars.sectionWidth = 7;
        // KEEP_SELECTED is passed on purpose, so the config check below shows that a failed load
        // leaves nothing selected even when asked to keep it.
        EXPECT_EQ(loadTuningFile(vars, "play-1", ConfigAfterLoad::KEEP_SELECTED), 1) << c.what;
        EXPECT_FLOAT_EQ(vars.cvar_mapGravity, 1.25f) << c.what;
        EXPECT_EQ(vars.cvar_mapLivesThisLevel, 0) << c.what;
        EXPECT_EQ(vars.sectionWidth, 7) << c.what;
        // Detached even with keepOpen.
        EXPECT_STREQ(get_config_string("include", "imageSet", "none"), "none") << c.what;
    }
}

// A file with only its [include] section loads with 0 and leaves every preset value as it was.
TEST(TuningFileTest, OnlyAnIncludeSectionChangesNothing) {
    ScopedTempDir dir;
    writeTuning(dir, "bare", noImages);
    TuningVars vars;
    vars.cvar_mapGravity = 2.5f;
    vars.cvar_levelSteepness = 11;
    EXPECT_EQ(loadTuningFile(vars, "bare", ConfigAfterLoad::DESELECT), 0);
    EXPECT_FLOAT_EQ(vars.cvar_mapGravity, 2.5f);
    EXPECT_EQ(vars.cvar_levelSteepness, 11);
}

// With KEEP_SELECTED, Allegro's current config after the load is play-1 itself, not its parent, so
// a direct lookup gives 5. After a DESELECT load, the same lookup falls back to its -1 default.
TEST(TuningFileTest, KeepOpenLeavesTheFileSelected) {
    ScopedTempDir dir;
    writeTuning(dir, "play-1", "[include]\nimageSet = noLoad\nparent = base\n[world]\ncvar_mapGravity = 5\n");
    writeTuning(dir, "base", noImages + "[world]\ncvar_mapGravity = 4\n");
    TuningVars vars;
    ASSERT_EQ(loadTuningFile(vars, "play-1", ConfigAfterLoad::KEEP_SELECTED), 0);
    EXPECT_EQ(get_config_int("world", "cvar_mapGravity", -1), 5);   // the named file, not its parent
    ASSERT_EQ(loadTuningFile(vars, "play-1", ConfigAfterLoad::DESELECT), 0);
    EXPECT_EQ(get_config_int("world", "cvar_mapGravity", -1), -1);
}

// A 48-character name is refused and a 47-character one accepted. Loaded directly, the
// 48-character name returns 1. Named as a parent, it is skipped like a missing file, while
// child-long still loads its own keys.
TEST(TuningFileTest, NamesBeyondTheLimitsAreNotFollowed) {
    ScopedTempDir dir;
    const std::string longName(48, 'x');
    const std::string longestName(47, 'y');
    writeTuning(dir, longName, noImages + "[world]\ncvar_mapGravity = 7\n");
    writeTuning(dir, longestName, noImages + "[world]\ncvar_mapLivesThisLevel = 3\n");
    writeTuning(dir, "child-long", "[include]\nimageSet = noLoad\nparent = " + longName + "\n[boss]\ncvar_bossMinSpeed = 1\n");
    writeTuning(dir, "child-ok", "[include]\nimageSet = noLoad\nparent = " + longestName + "\n");
    TuningVars vars;
    EXPECT_EQ(loadTuningFile(vars, longName.c_str(), ConfigAfterLoad::DESELECT), 1);
    EXPECT_FLOAT_EQ(vars.cvar_mapGravity, 0.0f);
    EXPECT_EQ(loadTuningFile(vars, "child-long", ConfigAfterLoad::DESELECT), 0);
    EXPECT_FLOAT_EQ(vars.cvar_mapGravity, 0.0f);
    EXPECT_FLOAT_EQ(vars.cvar_bossMinSpeed, 1.0f);
    EXPECT_EQ(loadTuningFile(vars, "child-ok", ConfigAfterLoad::DESELECT), 0);
    EXPECT_EQ(vars.cvar_mapLivesThisLevel, 3);
}

// loadCourseTuning reads "play-" followed by the course number. For -1 it returns 1 and reads
// nothing, so the decoy play--1 and its 99 never apply. Course 4 has no file and also returns 1.
TEST(LoadPlayTuningTest, ReadsPlayNAndNothingForANegativeCourse) {
    ScopedTempDir dir;
    writeTuning(dir, "play-3", noImages + "[world]\ncvar_mapLivesThisLevel = 3\n");
    writeTuning(dir, "play--1", noImages + "[world]\ncvar_mapLivesThisLevel = 99\n");
    auto play = std::make_unique<Ride>();
    play->world.courseNumber = -1;
    EXPECT_EQ(play->loadCourseTuning(ConfigAfterLoad::DESELECT), 1);
    EXPECT_EQ(play->tuning.cvar_mapLivesThisLevel, 0);
    play->world.courseNumber = 3;
    EXPECT_EQ(play->loadCourseTuning(ConfigAfterLoad::DESELECT), 0);
    EXPECT_EQ(play->tuning.cvar_mapLivesThisLevel, 3);
    play->world.courseNumber = 4;
    EXPECT_EQ(play->loadCourseTuning(ConfigAfterLoad::DESELECT), 1);
}

}  // namespace
