// The replay fuzzer's seeds are replays the reader accepts: a fuzzer that starts only from files
// the reader refuses almost never reaches a decoded replay, and so never rides one. A change of
// the format must bring new seeds (rider_bot --replay-out writes them).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "datafiles/replay_file.h"

namespace {

TEST(ReplayFuzzSeeds, EverySeedIsAReplayTheReaderAccepts) {
    const std::filesystem::path seeds = std::filesystem::path(GD_SOURCE_DIR) / "fuzz" / "seeds" / "fuzz_replay";
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(seeds)) {
        SCOPED_TRACE(entry.path().string());
        auto replay = std::make_unique<Replay>();
        std::string detail;
        EXPECT_EQ(loadReplay(entry.path().string(), *replay, detail), ReplayStatus::OK) << detail;
        EXPECT_FALSE(replay->ticks.empty());
        ++count;
    }
    EXPECT_GT(count, 0) << "no seeds in " << seeds;
}

}  // namespace
