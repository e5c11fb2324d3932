// Course generation from the tuning values, and the stored course file that replaces it.
//
// Both read numbers a player can edit. Whatever they hold, generation finishes in bounded time
// and leaves heights and objects that the ride can use: the obstacle spacing never divides by
// zero, smoothing passes are bounded, and a short course file only replaces what it holds.
#include <allegro.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/display.h"
#include "core/paths.h"
#include "core/safe_math.h"
#include "core/timer.h"
#include "states/play_state.h"

namespace {

constexpr int COURSE_FILE_BYTES = COURSE_POINTS * 8;

// Enough passes to smooth any real course; more would only stall the start of a run.
constexpr int32_t MAX_SMOOTHING_PASSES = 10000;

// The random part of an obstacle gap: rand() % (max - min), where a maximum not above the
// minimum leaves nothing to draw from and every gap is the minimum.
int64_t gapSpread(const TuningVars& t) {
    const int64_t spread = int64_t{t.cvar_levelMaxObstDist} - t.cvar_levelMinObstDist;
    return spread > 0 ? spread : 1;
}

// One in-place pass; true when it changed a height.
bool smoothOnce(int32_t* h) {
    bool changed = false;
    for (int j = 1; j < COURSE_POINTS - 1; ++j) {
        const int64_t sum = int64_t{h[j - 1]} + 2 * int64_t{h[j]} + h[j + 1];
        const int32_t v = static_cast<int32_t>(sum >> 2);   // a mean of three 32-bit values fits
        changed = changed || v != h[j];
        h[j] = v;
    }
    return changed;
}

int32_t readLittleEndian(const unsigned char* p) {
    const uint32_t v = uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
    return static_cast<int32_t>(v);
}

}  // namespace

int loadPlayTuning(CStatePlay& play, int keepOpen) {
    if (play.world.courseNumber < 0) return 1;
    std::string imageSet;
    const std::string name = "play-" + std::to_string(play.world.courseNumber);
    if (loadTuningFile(play.tuning, name.c_str(), keepOpen, &imageSet) != 0) return 1;
    if (!imageSet.empty()) {
        play.loadImageSet(imageSet);
        if (!keepOpen) set_config_file("");
    }
    return 0;
}

int CStatePlay::generateCourse() {
    const int loaded = loadPlayTuning(*this, 1);

    playClock = 0;
    pendingTicks = 0;
    world.livesLeft = tuning.cvar_mapLivesThisLevel;
    world.pauseStamp = 0;
    world.checkpointsPassed = 0;
    world.restartPoint = 0;
    if (loaded != 0) return 1;

    display().confineMouse();
    resetWorld();

    const int64_t spread = gapSpread(tuning);
    int64_t gap = std::rand() % spread + tuning.cvar_levelFirstObstMinDist;
    for (int i = 0; i < COURSE_POINTS; ++i) {
        --gap;
        if (gap < 0) {
            course.courseObject[i] = std::rand() % 5;
            gap = std::rand() % spread + tuning.cvar_levelMinObstDist;
        } else {
            course.courseObject[i] = OBJECT_NONE;
        }
        const int k = std::rand() % 99 + 1;
        const int32_t rough = truncToInt(tuning.cvar_levelJaggedPower * 0.01 * k);
        course.courseHeight[i] = wrapAdd(wrapMul(i, tuning.cvar_levelSteepness), rough);
    }

    // A pass that changes nothing leaves a course every later pass would leave as it is too.
    const int32_t passes = tuning.cvar_levelSmoothness < MAX_SMOOTHING_PASSES ? tuning.cvar_levelSmoothness
                                                                                : MAX_SMOOTHING_PASSES;
    for (int32_t pass = 0; pass < passes; ++pass) {
        if (!smoothOnce(course.courseHeight)) break;
    }

    placeSkier();
    pendingTicks = 0;
    return 0;
}

void CStatePlay::loadCourseFile() {
    const std::string path = nativePath("data\\states\\bin-" + std::to_string(world.courseNumber) + ".hmb");
    if (PACKFILE* file = pack_fopen(path.c_str(), F_READ)) {
        unsigned char bytes[COURSE_FILE_BYTES];
        long got = pack_fread(bytes, COURSE_FILE_BYTES, file);
        pack_fclose(file);
        if (got < 0) got = 0;
        // Every whole value the file holds replaces the generated one; a short file leaves the
        // rest of the course as generated.
        for (int i = 0; i < COURSE_POINTS; ++i) {
            const long at = 8L * i;
            if (at + 4 <= got) course.courseHeight[i] = readLittleEndian(bytes + at);
            if (at + 8 <= got) course.courseObject[i] = readLittleEndian(bytes + at + 4);
        }
    }

    world.crashCount = 0;
    world.collisionCount = 0;
    world.caughtCount = 0;

    // Level ground after the checkpoint that finishes the course.
    int32_t count = 0;
    bool flatSet = false;
    int32_t flat = 0;
    for (int j = 0; j < COURSE_POINTS; ++j) {
        if (flatSet) {
            course.courseHeight[j] = flat;
            course.courseObject[j] = OBJECT_NONE;
        } else if (course.courseObject[j] == OBJECT_CHECKPOINT) {
            ++count;
            if (count >= tuning.cvar_mapCheckPointsNeeded) {
                flatSet = true;
                flat = course.courseHeight[j];
            }
        }
    }

    placeSkier();
}
