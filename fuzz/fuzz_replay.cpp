// Fuzzes the replay reader. Whatever the bytes, decoding either refuses them or gives a replay
// that encodes back to exactly the same bytes; a decoded replay is also ridden again headless,
// which must end within its own ticks whatever the tuning, course and input it holds.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "datafiles/replay_file.h"
#include "fuzz_common.h"
#include "ride/ride.h"
#include "replay/replay_run.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::startGame();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Replay replay;
    std::string detail;
    if (decodeReplay(data, size, replay, detail) != ReplayStatus::OK) return 0;
    const std::vector<uint8_t> again = encodeReplay(replay);
    if (again.size() != size || std::memcmp(again.data(), data, size) != 0) std::abort();

    // Riding it: a few thousand ticks at most keep each input quick.
    if (replay.ticks.size() > 4000) return 0;
    fuzz::InWorkDir inWorkDir;
    static Ride* play = new Ride;
    auto& driver = static_cast<HeadlessSystemDriver&>(systemDriver());
    driver.keepScreen = false;
    driver.width = replay.screenWidth;
    driver.height = replay.screenHeight;
    const ReplayCheck check = checkReplay(*play, replay);
    if (check.ticksRun > replay.ticks.size()) std::abort();
    return 0;
}
