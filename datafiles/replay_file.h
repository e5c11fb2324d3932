// Replay files (.gdr): one ride stored as everything it read from outside the world, so it can be
// watched again and re-simulated to prove its result. The byte layout is in docs/replay-format.md.
// This is a service: it knows the tuning record and plain course arrays, nothing of the states.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "datafiles/tuning_vars.h"

// The newest format: version 2 names the player's own course a run was ridden on. A run of a
// shipped course is written as version 1, which holds all it needs; both are read.
constexpr uint32_t REPLAY_FORMAT_VERSION = 2;
constexpr uint32_t REPLAY_FORMAT_VERSION_SHIPPED = 1;
// The own course's file name, within the player's courses folder.
constexpr size_t REPLAY_MAX_COURSE_FILE_NAME = 255;
// Raised whenever a change to the ride's rules would make old replays ride differently.
constexpr uint32_t REPLAY_GAME_VERSION = 1;
constexpr int REPLAY_COURSE_POINTS = 2048;
// Two hours at 40 ticks a second: longer rides are not kept.
constexpr uint32_t REPLAY_MAX_TICKS = 2 * 60 * 60 * 40;
// Clock changes inside a tick happen only when the clock steps between two reads of one tick.
constexpr uint32_t REPLAY_MAX_CLOCK_STEPS = 4 * REPLAY_MAX_TICKS;
// Reads of the clock within one tick (the busiest ticks read it a few hundred times).
constexpr uint32_t REPLAY_MAX_CLOCK_READS = 1u << 20;
// The largest mouse movement one tick can hold.
constexpr int32_t REPLAY_MAX_MOUSE_MOVE = 1 << 20;
constexpr int32_t REPLAY_MAX_SPRITE_HEIGHT = 65535;
constexpr int32_t REPLAY_MAX_SCREEN_SIZE = 16384;

// The controls of one tick as the play state asked for them.
enum ReplayControl : uint8_t {
    REPLAY_ESC_RELEASED = 1,
    REPLAY_P_RELEASED = 2,
    REPLAY_LEFT_HELD = 4,
    REPLAY_RIGHT_HELD = 8,
    // The tick ran the world update only: the run began inside another state's input step.
    REPLAY_NO_INPUT_STEP = 16,
};
constexpr uint8_t REPLAY_CONTROL_MASK = 31;

struct ReplayTick {
    uint8_t controls = 0;       // ReplayControl bits
    int32_t mouseDX = 0;        // horizontal mouse movement of the tick's poll
    int32_t clock = 0;          // the play clock when the tick began
    int32_t spriteHeight = 0;   // the rider sprite height the last drawn frame left
};

// The clock read number `read` (counted from 0 within tick `tick`) saw `value`, and every later
// read of that tick sees it too until the next step.
struct ReplayClockStep {
    uint32_t tick = 0;
    uint32_t read = 0;
    int32_t value = 0;
};

struct ReplaySummary {
    bool completed = false;
    int32_t time = 0;   // the play clock at the end (the completion time of a completed run)
    int32_t lives = 0;
    int32_t caught = 0;
    int32_t collisions = 0;
    int32_t crashes = 0;
};

bool operator==(const ReplaySummary& a, const ReplaySummary& b);
inline bool operator!=(const ReplaySummary& a, const ReplaySummary& b) { return !(a == b); }

struct Replay {
    uint32_t gameVersion = REPLAY_GAME_VERSION;
    int32_t course = 1;          // 1..4
    uint8_t juno = 1;            // 1 Juno, 0 Tali
    uint8_t practice = 0;        // 0 "DoziVar mode", 1 "Practice"
    int32_t screenWidth = 1024, screenHeight = 768;
    uint32_t seed = 0;           // the ride's random numbers derive from this
    int32_t placementClock = 0;  // the play clock when the run start placed the rider
    TuningVars tuning;
    int32_t courseHeight[REPLAY_COURSE_POINTS] = {};
    int32_t courseObject[REPLAY_COURSE_POINTS] = {};
    std::vector<ReplayTick> ticks;
    std::vector<ReplayClockStep> clockSteps;
    ReplaySummary summary;
    // A run of a player's own course (version 2): the course file's name in the courses folder
    // and the course's id (ownCourseId, 16 hex digits). Both empty for a shipped course.
    std::string ownCourseFile;
    std::string ownCourseId;
};

// True for a file name a replay may name: a plain name (no folder separator, not hidden, no
// control character), at most REPLAY_MAX_COURSE_FILE_NAME bytes.
bool isReplayCourseFileName(const std::string& name);
// True for 16 lower-case hex digits.
bool isOwnCourseIdText(const std::string& id);

enum class ReplayStatus {
    OK,
    CANNOT_OPEN,    // no such file, or unreadable
    NOT_A_REPLAY,   // wrong magic
    WRONG_VERSION,  // a replay of another format version
    DAMAGED,        // cut short, trailing bytes, or a field out of its range
};

// One line for the player: what is wrong with the file.
std::string replayStatusText(ReplayStatus status);

// Decodes a whole file held in memory; `detail` names the first field found wrong.
ReplayStatus decodeReplay(const uint8_t* data, size_t size, Replay& out, std::string& detail);
std::vector<uint8_t> encodeReplay(const Replay& replay);

ReplayStatus loadReplay(const std::string& path, Replay& out, std::string& detail);
// Writes the file whole through the game's one atomic writer (making its folder first); false on
// failure, with the line that names the file and the reason in `error`.
bool saveReplay(const std::string& path, const Replay& replay, std::string& error);
