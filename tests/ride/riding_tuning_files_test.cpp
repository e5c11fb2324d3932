// The shipped tuning files: every course's chain names all 57 variables under their own
// sections (a misspelt key would silently read as the previous course's value or zero), and the
// values the art and the course generator depend on hold.
#include <allegro.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "datafiles/tuning_vars.h"
#include "support/temp_dir.h"

namespace {

// Pairs a tuning key with the config section it must sit under. A key written under the wrong
// section is not found, because every lookup below passes both parts.
struct Key {
    const char* section;
    const char* name;
};

// Every tuning variable a course chain must name. The count is asserted below, so adding or
// dropping an entry without changing that 57 fails at once. Order does not matter, because
// presence is collected into a set by name.
const Key TUNING_KEYS[] = {
    {"input", "cvar_inputDampen"},
    {"world", "cvar_mapSectionWshift"},
    {"world", "cvar_mapBenefitOfDoubtSlope"},
    {"world", "cvar_mapBodyAngleMax"},
    {"world", "cvar_mapGravity"},
    {"world", "cvar_mapWindResistanceInverse"},
    {"world", "cvar_mapCheckPointsNeeded"},
    {"world", "cvar_mapLivesThisLevel"},
    {"objects", "cvar_objectsRockHeightTop"},
    {"objects", "cvar_objectsBushHeightTop"},
    {"objects", "cvar_objectsTreeHeightTop"},
    {"objects", "cvar_objectsTreeHeightBot"},
    {"objects", "cvar_objectsPlantPassthroughSpeed"},
    {"levelEdit", "cvar_levelEditCamDragX"},
    {"levelEdit", "cvar_levelEditCamDragY"},
    {"player", "cvar_playerFloatXCamPowerDrift"},
    {"player", "cvar_playerFloatYCamPowerDrift"},
    {"player", "cvar_playerFloatXPosDrift"},
    {"player", "cvar_playerFloatYPosDrift"},
    {"player", "cvar_playerFloatYPosDriftOnGroundBonus"},
    {"player", "cvar_playerFloatAngleDrift"},
    {"player", "cvar_playerFloatBoardAngleDrift"},
    {"player", "cvar_playerFloatBoardAngleDriftOnGroundBonus"},
    {"player", "cvar_playerJumpDampen"},
    {"player", "cvar_playerTuckDownforce"},
    {"player", "cvar_playerTuckYPosDrift"},
    {"player", "cvar_playerJumpDecay"},
    {"player", "cvar_playerOnGroundMagnetRange"},
    {"player", "cvar_playerOnGroundCloserRange"},
    {"player", "cvar_playerPushThresholdWayTooSlow"},
    {"player", "cvar_playerPushThresholdWayTooSlowForce"},
    {"player", "cvar_playerPushThresholdWayTooSlowDampen"},
    {"player", "cvar_playerPushThresholdTooSlow"},
    {"player", "cvar_playerPushThresholdTooSlowForce"},
    {"player", "cvar_playerPushThresholdTooSlowDampen"},
    {"player", "cvar_playerPowerDampenMin"},
    {"player", "cvar_playerPowerDampenNumerator"},
    {"player", "cvar_playerRateOfAcceleration"},
    {"player", "cvar_playerRateOfDecelerationUphill"},
    {"player", "cvar_playerRateOfDecelerationUphillTuck"},
    {"player", "cvar_playerUphillNegativeOffset"},
    {"player", "cvar_playerUphillScalar"},
    {"player", "cvar_playerLegBreakAngDelta"},
    {"player", "cvar_playerTimeHSTilResetAfterDeath"},
    {"boss", "cvar_bossDistSpeed"},
    {"boss", "cvar_bossMaxSpeed"},
    {"boss", "cvar_bossMinSpeed"},
    {"boss", "cvar_bossHeightAboveGround"},
    {"boss", "cvar_bossHeadstartHS"},
    {"boss", "cvar_bossFloatAngleDrift"},
    {"boss", "cvar_bossFloatHeightDrift"},
    {"randLevelBaseValues", "cvar_levelSteepness"},
    {"randLevelBaseValues", "cvar_levelSmoothness"},
    {"randLevelBaseValues", "cvar_levelFirstObstMinDist"},
    {"randLevelBaseValues", "cvar_levelMinObstDist"},
    {"randLevelBaseValues", "cvar_levelMaxObstDist"},
    {"randLevelBaseValues", "cvar_levelJaggedPower"},
};

// Maps a course or parent name to its file, for example "play-2" to the built data's
// states/play-2.hms. Both the course file and each parent in its chain are found this way.
std::string tuningPath(const std::string& name) { return builtDataDir() + "/states/" + name + ".hms"; }

// The files of a course's chain, nearest first.
std::vector<std::string> chainOf(const std::string& name) {
    std::vector<std::string> chain;
    std::string next = name;
    // The walk stops at an empty parent or after 8 files, so a parent that names itself or a loop
    // of parents still ends.
    while (!next.empty() && chain.size() < 8) {
        chain.push_back(next);
        set_config_file(tuningPath(next).c_str());
        // An absent or empty parent returns the "" default, which ends the walk.
        next = get_config_string("include", "parent", "");
    }
    // Switches away from the last parent's file so the caller starts from no file selected.
    set_config_file("");
    return chain;
}

// A variable counts as named if any file in the chain holds it in its section. So a child may
// leave a key to its parent, but no key may be missing from the whole chain.
TEST(RidingTuningFilesTest, EveryCourseChainNamesAllVariablesInTheirSections) {
    ASSERT_EQ(sizeof TUNING_KEYS / sizeof TUNING_KEYS[0], 57u);
    for (int course = 1; course <= 4; ++course) {
        const std::string name = "play-" + std::to_string(course);
        ASSERT_TRUE(std::filesystem::exists(tuningPath(name))) << name;
        const std::vector<std::string> chain = chainOf(name);
        std::set<std::string> named;
        for (const std::string& file : chain) {
            ASSERT_TRUE(std::filesystem::exists(tuningPath(file))) << name << " names a missing parent " << file;
            set_config_file(tuningPath(file).c_str());
            // Each file in the chain must carry an imageSet in its include section. The odd
            // default only detects absence and is never a real value.
            EXPECT_STRNE(get_config_string("include", "imageSet", "_does_Not_Exist"), "_does_Not_Exist")
                << file << " would count as missing";
            for (const Key& key : TUNING_KEYS) {
                // A null default makes absence return null, so an empty value written in the file
                // still counts as named.
                if (get_config_string(key.section, key.name, nullptr)) named.insert(key.name);
            }
        }
        set_config_file(tuningPath(name).c_str());
        // Only the course's own file is checked for its art, and it must match its number: play-3
        // must name course-3.
        EXPECT_STREQ(get_config_string("include", "imageSet", ""), ("course-" + std::to_string(course)).c_str());
        set_config_file("");
        // count gives 0 or 1 here, so this fails once for each variable the whole chain leaves
        // out.
        for (const Key& key : TUNING_KEYS) EXPECT_TRUE(named.count(key.name)) << name << " leaves out " << key.name;
    }
}

// Checks the values after a real load through loadTuningFile, including whatever the parents
// supply, rather than the raw text of each file.
TEST(RidingTuningFilesTest, LoadedValuesFitTheArtAndTheGenerator) {
    ScopedTempDir dir;
    // Makes the built data visible as "data" in the current directory so the loader resolves
    // course names there.
    std::filesystem::create_directory_symlink(builtDataDir(), "data");
    for (int course = 1; course <= 4; ++course) {
        const std::string name = "play-" + std::to_string(course);
        TuningVars t;
        // A nonzero return is a failed load. The name is printed so the failing course is known.
        ASSERT_EQ(loadTuningFile(t, name.c_str(), ConfigAfterLoad::DESELECT), 0) << name;
        // Sprites are drawn per 32-pixel course point and stand as tall as these heights.
        EXPECT_EQ(t.sectionWidth, 32) << name;
        EXPECT_EQ(t.cvar_objectsRockHeightTop, 40) << name;
        EXPECT_EQ(t.cvar_objectsBushHeightTop, 48) << name;
        EXPECT_EQ(t.cvar_objectsTreeHeightTop, 176) << name;
        // The spread of the obstacle gaps is a divisor of the generator.
        EXPECT_GT(t.cvar_levelMaxObstDist, t.cvar_levelMinObstDist) << name;
        EXPECT_GE(t.cvar_mapLivesThisLevel, 1) << name;
        EXPECT_GE(t.cvar_mapCheckPointsNeeded, 1) << name;
        EXPECT_GT(t.cvar_playerTimeHSTilResetAfterDeath, 0) << name << ": a crash would never end";
        // Each listed value is used as a divisor or smoothing factor. Requiring at least 1 rules
        // out zero and keeps the (k - 1) weighting from going negative.
        const float divisors[] = {
            t.cvar_mapWindResistanceInverse, t.cvar_playerFloatXCamPowerDrift, t.cvar_playerFloatYCamPowerDrift,
            t.cvar_playerFloatXPosDrift, t.cvar_playerFloatYPosDrift, t.cvar_playerFloatYPosDriftOnGroundBonus,
            t.cvar_playerFloatAngleDrift, t.cvar_playerFloatBoardAngleDrift,
            t.cvar_playerFloatBoardAngleDriftOnGroundBonus, t.cvar_playerTuckYPosDrift,
            t.cvar_playerPushThresholdWayTooSlowDampen, t.cvar_playerPushThresholdTooSlowDampen,
            t.cvar_bossFloatAngleDrift, t.cvar_bossFloatHeightDrift, t.cvar_mapBodyAngleMax};
        for (float divisor : divisors) EXPECT_GE(divisor, 1.0f) << name;
        // A minimum above the maximum would leave no valid speed for the monster.
        EXPECT_LE(t.cvar_bossMinSpeed, t.cvar_bossMaxSpeed) << name;
    }
}

}  // namespace
