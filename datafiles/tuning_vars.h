// The tuning variables of the current course, read from data/states/<name>.hms and its parents.
#pragma once

#include <cstdint>
#include <string>

// The largest section shift that still gives a positive 32-bit section width; the loader keeps
// cvar_mapSectionWshift in 0..30 and the course code reads any other value as the nearest.
constexpr int32_t MAX_SECTION_SHIFT = 30;
inline int32_t usableSectionShift(int32_t shift) {
    return shift < 0 ? 0 : (shift > MAX_SECTION_SHIFT ? MAX_SECTION_SHIFT : shift);
}

struct TuningVars {
    float cvar_inputDampen = 0;
    int32_t sectionWidth = 0;   // 1 << cvar_mapSectionWshift, set by the loader only
    int32_t cvar_mapSectionWshift = 0;
    int32_t cvar_mapBenefitOfDoubtSlope = 0;
    float cvar_mapBodyAngleMax = 0;
    float cvar_mapGravity = 0;
    float cvar_mapWindResistanceInverse = 0;
    int32_t cvar_mapCheckPointsNeeded = 0;
    int32_t cvar_mapLivesThisLevel = 0;
    int32_t cvar_objectsRockHeightTop = 0;
    int32_t cvar_objectsBushHeightTop = 0;
    int32_t cvar_objectsTreeHeightTop = 0;
    int32_t cvar_objectsTreeHeightBot = 0;
    float cvar_objectsPlantPassthroughSpeed = 0;
    float cvar_levelEditCamDragX = 0;
    float cvar_levelEditCamDragY = 0;
    float cvar_playerFloatXCamPowerDrift = 0;
    float cvar_playerFloatYCamPowerDrift = 0;
    float cvar_playerFloatXPosDrift = 0;
    float cvar_playerFloatYPosDrift = 0;
    float cvar_playerFloatYPosDriftOnGroundBonus = 0;
    float cvar_playerFloatAngleDrift = 0;
    float cvar_playerFloatBoardAngleDrift = 0;
    float cvar_playerFloatBoardAngleDriftOnGroundBonus = 0;
    float cvar_playerJumpDampen = 0;
    float cvar_playerTuckDownforce = 0;
    float cvar_playerTuckYPosDrift = 0;
    float cvar_playerJumpDecay = 0;
    float cvar_playerOnGroundMagnetRange = 0;
    float cvar_playerOnGroundCloserRange = 0;
    float cvar_playerPushThresholdWayTooSlow = 0;
    float cvar_playerPushThresholdWayTooSlowForce = 0;
    float cvar_playerPushThresholdWayTooSlowDampen = 0;
    float cvar_playerPushThresholdTooSlow = 0;
    float cvar_playerPushThresholdTooSlowForce = 0;
    float cvar_playerPushThresholdTooSlowDampen = 0;
    float cvar_playerPowerDampenMin = 0;
    float cvar_playerPowerDampenNumerator = 0;
    float cvar_playerRateOfAcceleration = 0;
    float cvar_playerRateOfDecelerationUphill = 0;
    float cvar_playerRateOfDecelerationUphillTuck = 0;
    float cvar_playerUphillNegativeOffset = 0;
    float cvar_playerUphillScalar = 0;
    float cvar_playerLegBreakAngDelta = 0;
    int32_t cvar_playerTimeHSTilResetAfterDeath = 0;
    float cvar_bossDistSpeed = 0;
    float cvar_bossMaxSpeed = 0;
    float cvar_bossMinSpeed = 0;
    int32_t cvar_bossHeightAboveGround = 0;
    int32_t cvar_bossHeadstartHS = 0;
    float cvar_bossFloatAngleDrift = 0;
    float cvar_bossFloatHeightDrift = 0;
    int32_t cvar_levelSteepness = 0;
    int32_t cvar_levelSmoothness = 0;
    int32_t cvar_levelFirstObstMinDist = 0;
    int32_t cvar_levelMinObstDist = 0;
    int32_t cvar_levelMaxObstDist = 0;
    int32_t cvar_levelJaggedPower = 0;

    // The field of cvar_mapSectionWshift under the name the course code uses.
    int32_t& sectionShift() { return cvar_mapSectionWshift; }
    int32_t sectionShift() const { return cvar_mapSectionWshift; }
};

// What becomes of the library's configuration file once a tuning file is read: deselected, or
// left selected (the course build reads its tuning with the file still selected).
enum class ConfigAfterLoad { DESELECT, KEEP_SELECTED };

// Loads data/states/<name>.hms and its parent chain into vars. 1 when the file is missing
// (no imageSet in [include]), 0 when read.
// imageSet, when given, receives the image set the chain names last (the nearest file with one
// that is neither "noLoad" nor empty), or "" when no file names one: the caller loads it.
int loadTuningFile(TuningVars& vars, const char* name, ConfigAfterLoad after, std::string* imageSet = nullptr);

// The first field in which a ridden tuning differs from the installed one, as one line ("NAME is
// A in the replay, B installed"); "" when all 58 values are the same, floats bit for bit.
std::string tuningDifference(const TuningVars& ridden, const TuningVars& installed);
