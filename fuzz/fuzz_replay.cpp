// Fuzzes the replay reader and the re-simulation. Whatever the bytes, decoding either refuses
// them or gives a replay that encodes back to exactly the same bytes, and decoding them again into
// a fresh replay gives that same replay (nothing is left over from the input before). A decoded
// replay is then ridden again headless twice on the same play state: each ride ends within its own
// ticks, and the second comes to exactly what the first came to, since a replay's result may
// depend on nothing but the file (a ride that kept anything from an earlier one could not verify).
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
    auto fresh = std::make_unique<Replay>();
    if (decodeReplay(data, size, *fresh, detail) != ReplayStatus::OK) std::abort();
    if (encodeReplay(*fresh) != again) std::abort();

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
    const ReplayCheck second = checkReplay(*play, replay);
    if (second.summary != check.summary || second.ticksRun != check.ticksRun ||
        second.endedWithTape != check.endedWithTape || second.difference != check.difference) {
        std::abort();
    }
    return 0;
}
