// What a replay may not choose for itself. A replay stores everything its ride read, so on its
// own it proves only that it agrees with itself; these checks hold it to this game instead:
// the installed course's tuning and course rules, the rider's own pictures, and a clock that
// keeps pace with the ticks.
#pragma once

#include <cstdint>
#include <string>

#include "datafiles/course_file.h"
#include "datafiles/replay_file.h"
#include "datafiles/tuning_vars.h"

class Ride;

// How far the clock time a recording claims may run behind or ahead of its ticks (40 a second,
// 2.5 hundredths each), in hundredths. A tick never runs before it is due, so an honest clock is
// behind only by the timer's own jitter; it runs ahead while the game catches up after a stall
// or a flash's wait, and falls back once the due ticks have run. The figures measured on real
// rides are in docs/replay-format.md.
constexpr int64_t CLOCK_BEHIND_LIMIT = 10;
constexpr int64_t CLOCK_AHEAD_LIMIT = 150;

// The installed game's side of a course: the tuning the game loads for it, its stored course,
// and the heights of each rider's standing and crouched pictures.
struct InstalledCourse {
    TuningVars tuning;
    CourseArrays stored;
    StoredCourseCover cover;
    int32_t standingHeight[2] = {};   // [0] Tali, [1] Juno
    int32_t crouchedHeight[2] = {};
};

// Loads course `number` from the chosen data folder, as a run start would, without touching the
// game's own pictures or its configuration file. Kept for the process after the first load.
// False, with the reason, when the data has no such course.
bool installedCourse(int number, const InstalledCourse*& out, std::string& why);

// Before the ride: the replay's tuning, run start and course against the installed course. "" or
// one line saying what is not this game's.
std::string installedCourseBreach(const Replay& replay, const InstalledCourse& installed);

// Before the ride of a player's own course (a replay that names one): the course file it names in
// the courses folder must hold the course it was ridden on, and the tuning must be the installed
// base course's as that course lays it (see layOwnCourse). "" or one line saying what differs.
std::string ownCourseBreach(const Replay& replay, const InstalledCourse& installed);

// The clock as the recording tells it, at the start of each tick, against the ticks.
struct ClockMargins {
    int64_t mostBehind = 0;   // hundredths the clock was behind its ticks at worst
    int64_t mostAhead = 0;    // and ahead
};

// Watches a replay's ride tick by tick: the sprite height each tick hands the tree test, and the
// clock time passed. Each call returns "" or the reason the recording cannot be an honest ride.
class RideAudit {
public:
    RideAudit(const Replay& replay, const InstalledCourse& installed) : replay(replay), installed(installed) {}

    // Before tick `tick` runs, with the ride as the ticks before it left it.
    std::string beforeTick(const Ride& ride, uint32_t tick) const;
    // After tick `tick` has run.
    std::string afterTick(uint32_t tick);

    const ClockMargins& margins() const { return clock; }

private:
    const Replay& replay;
    const InstalledCourse& installed;
    ClockMargins clock;
};
