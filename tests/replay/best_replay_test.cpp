// Which finished runs are kept as replays: every run as replays/last.gdr, and as
// replays/best-<course>.gdr only a completed "DoziVar mode" run that set a new best time. A slower
// or equal run, a practice run or a run left before the end keeps the best replay there is.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "datafiles/records.h"
#include "datafiles/replay_file.h"
#include "support/riding_fixture.h"
#include "replay/run_saving.h"
#include "ride/ride_tape.h"
#include "support/temp_dir.h"

namespace riding_test {
namespace {

constexpr int32_t FINISH_CLOCK = 4000;
const char* const OLD_BEST = "the best run kept before";

class BestReplay : public RidingTest {
protected:
    // A recorded run on course 1 that reaches its last checkpoint with the clock at
    // FINISH_CLOCK (or is left before it), then ends as the play state's cleanup ends it.
    void finishRun(int32_t storedBest, bool practice, bool completed) {
        for (auto& entry : records().values) {
            for (int32_t& value : entry) value = -1;
        }
        records().values[0][RECORD_BEST_TIME] = storedBest;
        w.courseNumber = 1;
        w.practiceMode = practice ? 1 : 0;
        startRunRecording(play);
        ticks(5);
        if (completed) {
            t.cvar_mapCheckPointsNeeded = 3;
            w.checkpointsPassed = 2;
            RideClock::set(FINISH_CLOCK);
            play.course.courseObject[30] = OBJECT_CHECKPOINT;
            play.testObjects(30);
            ASSERT_EQ(w.leaveRequested, 1) << "the checkpoint did not complete the course";
        }
        saveFinishedRun(play);
    }
};

TEST_F(BestReplay, OnlyANewBestTimeInDoziVarModeReplacesTheBestRun) {
    // The run's own time as the tape stores it, from a first run without any best time.
    int32_t time = 0;
    {
        ScopedTempDir dir;
        finishRun(-1, false, true);
        auto replay = std::make_unique<Replay>();
        std::string detail;
        ASSERT_EQ(loadReplay("replays/last.gdr", *replay, detail), ReplayStatus::OK) << detail;
        ASSERT_TRUE(replay->summary.completed);
        time = replay->summary.time;
        ASSERT_GT(time, 0);
    }

    struct Case {
        const char* what;
        int32_t storedBest;   // -1: none yet
        bool practice, completed, kept;
    } cases[] = {
        {"first completed run", -1, false, true, true},
        {"faster than the best", time + 1, false, true, true},
        {"as fast as the best", time, false, true, false},
        {"slower than the best", time - 1, false, true, false},
        {"practice, no best yet", -1, true, true, false},
        {"practice, faster than the best", time + 1, true, true, false},
        {"left before the end", -1, false, false, false},
    };
    for (const Case& c : cases) {
        ScopedTempDir dir;
        dir.writeFile("replays/best-1.gdr", OLD_BEST);
        SetUp();
        finishRun(c.storedBest, c.practice, c.completed);
        EXPECT_TRUE(dir.exists("replays/last.gdr")) << c.what << ": every run is kept as the last";
        const bool replaced = dir.readFile("replays/best-1.gdr") != OLD_BEST;
        EXPECT_EQ(replaced, c.kept) << c.what;
        if (replaced) {
            EXPECT_EQ(dir.readFile("replays/best-1.gdr"), dir.readFile("replays/last.gdr")) << c.what;
        }
    }
}

}  // namespace
}  // namespace riding_test
