// Fuzzes the stored course file: the first 12 bytes set the section shift, the checkpoints
// needed and the monster's head start (as a tuning file could), the rest is bin-1.hmb. After the
// overlay and the finish pass, the ground is queried everywhere and the rider is placed at
// every checkpoint, as the ride would. Reading the same file onto a second play state must give
// the same course.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "fuzz_common.h"
#include "ride/ride.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::startGame();
    return 0;
}

namespace {
int32_t take(const uint8_t*& data, size_t& size) {
    int32_t v = 0;
    if (size >= 4) {
        std::memcpy(&v, data, 4);
        data += 4;
        size -= 4;
    }
    return v;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InWorkDir inWorkDir;
    auto play = std::make_unique<Ride>();
    play->world.courseNumber = 1;
    play->tuning.cvar_mapSectionWshift = take(data, size);
    play->tuning.sectionWidth = 0;   // the loader would set it; the world code must not need it
    play->tuning.cvar_mapCheckPointsNeeded = take(data, size);
    play->tuning.cvar_bossHeadstartHS = take(data, size);
    fuzz::writeFile("data/states/bin-1.hmb", data, size);

    const TuningVars tuningBefore = play->tuning;
    play->startNewRun();   // no tuning file here: the run starts on the values above
    // The same file read again onto a second ride gives the same course.
    {
        auto again = std::make_unique<Ride>();
        again->world.courseNumber = 1;
        again->tuning = tuningBefore;
        again->startNewRun();
        if (std::memcmp(&again->course, &play->course, sizeof play->course) != 0) std::abort();
    }
    for (int i = 0; i < COURSE_POINTS; ++i) {
        const int32_t x = static_cast<int32_t>(static_cast<uint32_t>(i) << (play->tuning.cvar_mapSectionWshift & 31));
        play->slopeAngleAt(x, play->groundHeightAt(x));
        play->slopeAngleAt(x + 1, play->groundHeightAt(x + 1));
        if (play->course.courseObject[i] == OBJECT_CHECKPOINT) {
            play->world.restartPoint = i;
            play->placeSkier();
        }
    }
    return 0;
}
