// Run starts: a new run of the chosen course, a recorded run ridden again, and the start both
// share, so that a replay starts exactly where its run started.
#include "ride/ride.h"

#include <cstring>
#include <string>

#include "assets/asset_registry.h"
#include "core/timer.h"
#include "course/course_generation.h"
#include "datafiles/own_course_file.h"
#include "datafiles/replay_file.h"
#include "ride/ride_clock.h"
#include "ride/ride_tape.h"

// Returns 1 and changes nothing when no course is chosen (a negative number); course 3, for
// example, reads "play-3". The image set is loaded only when the file names one, and with DESELECT
// the configuration file selection is cleared after that load.
int Ride::loadCourseTuning(ConfigAfterLoad after) {
    if (world.courseNumber < 0) return 1;
    std::string imageSet;
    const std::string name = "play-" + std::to_string(world.courseNumber);
    if (loadTuningFile(tuning, name.c_str(), after, &imageSet) != 0) return 1;
    if (!imageSet.empty()) {
        bitmapRegistry().loadSet(imageSet);
        if (after == ConfigAfterLoad::DESELECT) set_config_file("");
    }
    return 0;
}

int Ride::startNewRun() {
    // The tuning result is taken before startRun, and the lambda keeps a copy of it, because the
    // lambda runs inside startRun after resetWorld.
    const int loaded = loadCourseTuning(ConfigAfterLoad::KEEP_SELECTED);
    startRun(0, [this, loaded] {
        // An own course replaces everything else: it is laid from its stored ground, with no
        // drawing and no overlay.
        if (own.active) {
            layOwnCourse(tuning, own.ground, course);
            return;
        }
        // Without loaded tuning nothing is drawn, so the course is only what the stored course
        // overlay gives.
        if (loaded == 0) drawCourse(tuning, course);
        overlayStoredCourse(storedCoursePath(world.courseNumber), course);
        levelAfterFinish(tuning, course);
    });
    // The ticks that fell due while the course was drawn are not owed to the run.
    gameTimer().resetTicks();
    return loaded;
}

std::string Ride::chooseOwnCourse(const std::string& path) {
    // Cleared first, so a file that fails to load leaves no own course chosen.
    own.active = false;
    OwnCourse file;
    std::string detail;
    const OwnCourseStatus status = loadOwnCourse(path, file, detail);
    // For example "<path> <status text> (<detail>)", built from the load status and its detail.
    if (status != OwnCourseStatus::OK) return path + " " + ownCourseStatusText(status) + " (" + detail + ")";
    chooseOwnCourse(file, path);
    return "";
}

void Ride::chooseOwnCourse(const OwnCourse& file, const std::string& path) {
    own.active = true;
    own.path = path;
    own.name = file.name;
    own.id = ownCourseId(file);
    own.ground = file.course;
    // An empty path keeps no best time, so -1 (none yet) is set without reading any file.
    own.bestTime = path.empty() ? -1 : loadOwnBest(ownBestPath(path), own.id);
    // The base course becomes the world's course, so loadCourseTuning then reads the base course's
    // tuning.
    world.courseNumber = file.baseCourse;
}

void Ride::startFromPoint(int point) {
    // A point of 0 or below changes nothing. A point past the end is clamped to the last index.
    // With checkpoints at 2 and 5 and point 6, passed is 2.
    if (point <= 0) return;
    if (point >= COURSE_POINTS) point = COURSE_POINTS - 1;
    int32_t passed = 0;
    for (int i = 0; i < point; ++i) passed += course.courseObject[i] == OBJECT_CHECKPOINT ? 1 : 0;
    world.checkpointsPassed = passed;
    world.restartPoint = point;
    placeSkier();
}

void Ride::startReplayedRun(const Replay& replay) {
    // The tuning is copied before startRun because startRun reads the lives count from it.
    tuning = replay.tuning;
    own.active = false;
    world.courseNumber = replay.course;
    world.characterIsJuno = replay.juno;
    world.practiceMode = replay.practice;
    world.leaveRequested = 0;
    // The lambda holds `replay` by reference. This is sound because startRun calls it before
    // returning. The clock starts at the recording's placement clock, so placement repeats the
    // recorded monster start.
    startRun(replay.placementClock, [this, &replay] {
        std::memcpy(course.courseHeight, replay.courseHeight, sizeof course.courseHeight);
        std::memcpy(course.courseObject, replay.courseObject, sizeof course.courseObject);
    });
    // Playback begins only after startRun, because startRun ends any playback first.
    rideTape().beginPlayback(replay);
}

void Ride::startRun(int32_t clockAtStart, const std::function<void()>& layCourse) {
    // Placement reads the live clock: a tape still playing a previous run would answer instead.
    rideTape().endPlayback();
    // The clock is set before resetWorld and placement, so both read the run's start time.
    RideClock::set(clockAtStart);
    world.livesLeft = tuning.cvar_mapLivesThisLevel;
    world.pauseStamp = 0;
    world.checkpointsPassed = 0;
    world.restartPoint = 0;
    resetWorld();
    layCourse();
    world.crashCount = 0;
    world.collisionCount = 0;
    world.caughtCount = 0;
    // The rider is placed last, on the laid course, with the restart point and checkpoints already
    // zeroed.
    placeSkier();
}
