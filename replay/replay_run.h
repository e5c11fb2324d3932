// Riding a replay again: the ride is put at the replay's run start and each tick takes its
// outside reads from the tape. The headless check (--verify), the records page's check and the
// watched replay share it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "datafiles/replay_file.h"

class Ride;
class RideAudit;

// One tick of the replay; false (and nothing run) once the run has ended or the tape is used up.
bool replayTick(Ride& ride);
// The run has ended (as it did when recorded) or the tape is used up.
bool replayOver(const Ride& ride);

struct ReplayCheck {
    ReplaySummary summary;       // what the simulation came to
    uint32_t ticksRun = 0;
    bool endedWithTape = false;  // the run ended exactly at the recording's last tick
    std::string difference;      // empty when the replay reproduces its stored result
    std::string refusal;         // the audit's reason to stop, when it stopped the ride
};

// Re-simulates the whole replay on `ride` with the current system driver, which must have the
// replay's screen size. Ends the playback. With an audit, each tick is put to it and the ride
// stops at the first tick it refuses.
ReplayCheck checkReplay(Ride& ride, const Replay& replay, RideAudit* audit = nullptr);

// A replay held to this game: ridden on the installed course's tuning and course, by the rider's
// own pictures, at a clock that keeps pace with its ticks, to the result it stores.
struct ReplayVerdict {
    bool verified = false;
    bool reRidden = false;       // the checks before the ride passed and the ride was run
    bool refused = false;        // not this game's course, tuning, clock or pictures (otherwise,
                                 // when not verified, the ride came to another result)
    std::string reason;          // why it is not verified: one line, "" when verified
    ReplaySummary summary;       // what the re-ride came to, when it ran
    int64_t clockBehind = 0;     // the clock's worst lag behind its ticks, in hundredths
    int64_t clockAhead = 0;      // and its worst lead
};

// Needs the game library started (any system) and the game folders chosen: the installed data is
// what the replay is held to. Rides headless at the replay's screen size; the system driver, the
// game's pictures, its configuration file and its random numbers are as they were afterwards.
ReplayVerdict verifyReplay(const Replay& replay);

// One line: course=N completed=yes|no time=SECONDS lives=N caught=N collisions=N crashes=N
std::string summaryLine(int course, const ReplaySummary& summary);

// --verify: loads, verifies without a display or sound, prints the result. Exit status 0
// when verified, 1 when it is not (another course or tuning, a forged clock or sprite height, a
// result the ride does not reach), 2 when the file is no usable replay. The folders must be chosen.
int verifyReplayFile(const std::string& path, FILE* out, FILE* err);
