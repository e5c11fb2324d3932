// Tuning files: data/states/<name>.hms with an optional parent chain and image set. The loader
// fills the variables and names the image set; loading the images is the play state's business.
//
// A player can edit these files, so the loader bounds what it follows: names beyond the length
// limits are not followed, a parent chain that leads back to one of its own files (or runs deeper
// than any real chain) stops there, and the section shift is kept in the range that gives a
// positive 32-bit section width.
#include <allegro.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/paths.h"
#include "base/config_text.h"
#include "datafiles/tuning_vars.h"

namespace {

constexpr size_t MAX_TUNING_NAME = 47;   // keeps "data\states\" + name + ".hms" within 63
constexpr size_t MAX_VALUE_LENGTH = 63;  // imageSet and parent values
constexpr int MAX_CHAIN_DEPTH = 16;      // files in one chain, the named one included

const char* const MISSING = "_does_Not_Exist";

struct TuningKey {
    const char* section;
    const char* key;
    float TuningVars::*asFloat;
    int32_t TuningVars::*asInt;
};

#define FLOAT_KEY(section, name) {section, #name, &TuningVars::name, nullptr}
#define INT_KEY(section, name) {section, #name, nullptr, &TuningVars::name}

// Read in this order; the order is the order of the fields.
const TuningKey TUNING_KEYS[] = {
    FLOAT_KEY("input", cvar_inputDampen),
    INT_KEY("world", cvar_mapSectionWshift),
    INT_KEY("world", cvar_mapBenefitOfDoubtSlope),
    FLOAT_KEY("world", cvar_mapBodyAngleMax),
    FLOAT_KEY("world", cvar_mapGravity),
    FLOAT_KEY("world", cvar_mapWindResistanceInverse),
    INT_KEY("world", cvar_mapCheckPointsNeeded),
    INT_KEY("world", cvar_mapLivesThisLevel),
    INT_KEY("objects", cvar_objectsRockHeightTop),
    INT_KEY("objects", cvar_objectsBushHeightTop),
    INT_KEY("objects", cvar_objectsTreeHeightTop),
    INT_KEY("objects", cvar_objectsTreeHeightBot),
    FLOAT_KEY("objects", cvar_objectsPlantPassthroughSpeed),
    FLOAT_KEY("levelEdit", cvar_levelEditCamDragX),
    FLOAT_KEY("levelEdit", cvar_levelEditCamDragY),
    FLOAT_KEY("player", cvar_playerFloatXCamPowerDrift),
    FLOAT_KEY("player", cvar_playerFloatYCamPowerDrift),
    FLOAT_KEY("player", cvar_playerFloatXPosDrift),
    FLOAT_KEY("player", cvar_playerFloatYPosDrift),
    FLOAT_KEY("player", cvar_playerFloatYPosDriftOnGroundBonus),
    FLOAT_KEY("player", cvar_playerFloatAngleDrift),
    FLOAT_KEY("player", cvar_playerFloatBoardAngleDrift),
    FLOAT_KEY("player", cvar_playerFloatBoardAngleDriftOnGroundBonus),
    FLOAT_KEY("player", cvar_playerJumpDampen),
    FLOAT_KEY("player", cvar_playerTuckDownforce),
    FLOAT_KEY("player", cvar_playerTuckYPosDrift),
    FLOAT_KEY("player", cvar_playerJumpDecay),
    FLOAT_KEY("player", cvar_playerOnGroundMagnetRange),
    FLOAT_KEY("player", cvar_playerOnGroundCloserRange),
    FLOAT_KEY("player", cvar_playerPushThresholdWayTooSlow),
    FLOAT_KEY("player", cvar_playerPushThresholdWayTooSlowForce),
    FLOAT_KEY("player", cvar_playerPushThresholdWayTooSlowDampen),
    FLOAT_KEY("player", cvar_playerPushThresholdTooSlow),
    FLOAT_KEY("player", cvar_playerPushThresholdTooSlowForce),
    FLOAT_KEY("player", cvar_playerPushThresholdTooSlowDampen),
    FLOAT_KEY("player", cvar_playerPowerDampenMin),
    FLOAT_KEY("player", cvar_playerPowerDampenNumerator),
    FLOAT_KEY("player", cvar_playerRateOfAcceleration),
    FLOAT_KEY("player", cvar_playerRateOfDecelerationUphill),
    FLOAT_KEY("player", cvar_playerRateOfDecelerationUphillTuck),
    FLOAT_KEY("player", cvar_playerUphillNegativeOffset),
    FLOAT_KEY("player", cvar_playerUphillScalar),
    FLOAT_KEY("player", cvar_playerLegBreakAngDelta),
    INT_KEY("player", cvar_playerTimeHSTilResetAfterDeath),
    FLOAT_KEY("boss", cvar_bossDistSpeed),
    FLOAT_KEY("boss", cvar_bossMaxSpeed),
    FLOAT_KEY("boss", cvar_bossMinSpeed),
    INT_KEY("boss", cvar_bossHeightAboveGround),
    INT_KEY("boss", cvar_bossHeadstartHS),
    FLOAT_KEY("boss", cvar_bossFloatAngleDrift),
    FLOAT_KEY("boss", cvar_bossFloatHeightDrift),
    INT_KEY("randLevelBaseValues", cvar_levelSteepness),
    INT_KEY("randLevelBaseValues", cvar_levelSmoothness),
    INT_KEY("randLevelBaseValues", cvar_levelFirstObstMinDist),
    INT_KEY("randLevelBaseValues", cvar_levelMinObstDist),
    INT_KEY("randLevelBaseValues", cvar_levelMaxObstDist),
    INT_KEY("randLevelBaseValues", cvar_levelJaggedPower),
};

#undef FLOAT_KEY
#undef INT_KEY

static_assert(sizeof(TUNING_KEYS) / sizeof(TUNING_KEYS[0]) == 57, "one entry per tuning variable");

bool equalsIgnoringCase(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return i == a.size() && b[i] == '\0';
}

std::string tuningPath(const std::string& name) { return nativePath("data\\states\\" + name + ".hms"); }

// The library's string lives only until the next configuration call; keep a copy.
std::string configString(const char* section, const char* key, const char* fallback) {
    const char* value = get_config_string(section, key, fallback);
    return value ? std::string(value) : std::string(fallback);
}

// The library reads a key with an empty value as absent; tell "imageSet =" (no images) from a
// file without the key (not a tuning file) by listing the section's keys.
bool hasKey(const char* section, const char* key) {
    const char** names = nullptr;
    const int count = list_config_entries(section, &names);
    bool found = false;
    for (int i = 0; i < count && !found; ++i) found = names[i] && equalsIgnoringCase(names[i], key);
    free_config_entries(&names);
    return found;
}

void readTuningKeys(TuningVars& vars) {
    for (const TuningKey& k : TUNING_KEYS) {
        if (k.asFloat) {
            vars.*k.asFloat = get_config_float(k.section, k.key, vars.*k.asFloat);
            continue;
        }
        vars.*k.asInt = get_config_int(k.section, k.key, vars.*k.asInt);
        if (k.asInt == &TuningVars::cvar_mapSectionWshift) {
            vars.cvar_mapSectionWshift = usableSectionShift(vars.cvar_mapSectionWshift);
            vars.sectionWidth = int32_t{1} << vars.cvar_mapSectionWshift;
        }
    }
}

// chain: the files being loaded, outermost first (the named file, its parent, ...).
// imageSet: the set the chain loads last, the nearest file that names one; untouched when none does.
int loadChained(TuningVars& vars, const std::string& name, ConfigAfterLoad after, std::vector<std::string>& chain,
                std::string& imageSetOut) {
    if (name.size() > MAX_TUNING_NAME) return 1;
    const std::string path = tuningPath(name);
    selectConfigForReading(path);

    std::string imageSet = configString("include", "imageSet", MISSING);
    if (imageSet == MISSING && configString("include", "imageSet", "").empty() && hasKey("include", "imageSet")) {
        imageSet.clear();
    }
    if (equalsIgnoringCase(imageSet, MISSING)) {
        set_config_file("");
        return 1;
    }

    const std::string parent = configString("include", "parent", "");
    if (!parent.empty()) {
        bool loops = false;
        for (const std::string& visited : chain) loops = loops || visited == parent;
        if (!loops && static_cast<int>(chain.size()) < MAX_CHAIN_DEPTH && parent.size() <= MAX_TUNING_NAME) {
            chain.push_back(parent);
            loadChained(vars, parent, ConfigAfterLoad::DESELECT, chain, imageSetOut);
            chain.pop_back();
            selectConfigForReading(path);
        }
    }

    readTuningKeys(vars);

    const bool noImages = imageSet.empty() || equalsIgnoringCase(imageSet, "noLoad");
    if (!noImages && imageSet.size() <= MAX_VALUE_LENGTH) imageSetOut = imageSet;

    if (after == ConfigAfterLoad::DESELECT) set_config_file("");
    return 0;
}

}  // namespace

int loadTuningFile(TuningVars& vars, const char* name, ConfigAfterLoad after, std::string* imageSet) {
    if (imageSet) imageSet->clear();
    if (!name) return 1;
    std::vector<std::string> chain{name};
    std::string named;
    const int result = loadChained(vars, name, after, chain, named);
    if (imageSet) *imageSet = named;
    return result;
}

namespace {

std::string describeValue(const TuningKey& k, const TuningVars& vars) {
    char text[48];
    if (k.asFloat) {
        std::snprintf(text, sizeof text, "%.9g", static_cast<double>(vars.*k.asFloat));
    } else {
        std::snprintf(text, sizeof text, "%d", static_cast<int>(vars.*k.asInt));
    }
    return text;
}

bool sameBits(const TuningKey& k, const TuningVars& a, const TuningVars& b) {
    if (!k.asFloat) return a.*k.asInt == b.*k.asInt;
    return std::memcmp(&(a.*k.asFloat), &(b.*k.asFloat), sizeof(float)) == 0;
}

}  // namespace

std::string tuningDifference(const TuningVars& ridden, const TuningVars& installed) {
    for (const TuningKey& k : TUNING_KEYS) {
        if (sameBits(k, ridden, installed)) continue;
        return std::string(k.key) + " is " + describeValue(k, ridden) + " in the replay, " + describeValue(k, installed) +
               " installed";
    }
    if (ridden.sectionWidth != installed.sectionWidth) {
        return "sectionWidth is " + std::to_string(ridden.sectionWidth) + " in the replay, " +
               std::to_string(installed.sectionWidth) + " installed";
    }
    return "";
}
