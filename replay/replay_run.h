// Riding a replay again: the ride is put at the replay's run start and each tick takes its
// outside reads from the tape. The headless check (--verify), the records page's check and the
// watched replay share it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "datafiles/replay_file.h"

class Ride;

// One tick of the replay; false (and nothing run) once the run has ended or the tape is used up.
bool replayTick(Ride& ride);
// The run has ended (as it did when recorded) or the tape is used up.
bool replayOver(const Ride& ride);

struct ReplayCheck {
    ReplaySummary summary;       // what the simulation came to
    uint32_t ticksRun = 0;
    bool endedWithTape = false;  // the run ended exactly at the recording's last tick
    std::string difference;      // empty when the replay reproduces its stored result
};

// Re-simulates the whole replay on `ride` with the current system driver, which must have the
// replay's screen size. Ends the playback.
ReplayCheck checkReplay(Ride& ride, const Replay& replay);

// One line: course=N completed=yes|no time=SECONDS lives=N caught=N collisions=N crashes=N
std::string summaryLine(int course, const ReplaySummary& summary);

// --verify: loads, re-simulates without a display or sound, prints the result. Exit status 0
// when verified, 1 when the simulation differs, 2 when the file is no usable replay.
int verifyReplayFile(const std::string& path, FILE* out, FILE* err);
