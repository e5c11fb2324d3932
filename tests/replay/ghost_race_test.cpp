// A live run raced against a ghost path: the ghost moves on one pose per tick the run is not
// paused and is gone after its last; each checkpoint the rider passes puts up the split against
// the ghost's clock there, for two seconds of the play clock.
#include <gtest/gtest.h>

#include "replay/ghost_path.h"

namespace {

// A ghost of three ticks, x 10, 20, 30, that passed its checkpoints at 1.00 s and 2.50 s.
GhostPath threeTicks() {
    GhostPath path;
    path.course = 1;
    path.juno = false;
    for (int32_t x : {10, 20, 30}) {
        RiderPose p;
        p.x = x;
        path.poses.push_back(p);
    }
    path.checkpointClocks = {100, 250};
    return path;
}

PlayWorld at(int32_t checkpoints, bool paused = false) {
    PlayWorld w;
    w.checkpointsPassed = checkpoints;
    w.pauseStamp = paused ? 77 : 0;
    return w;
}

int32_t shownX(const GhostRace& race) { return race.pose() ? race.pose()->x : -1; }

TEST(GhostRace, OnePosePerTickNotPausedAndGoneAfterTheLast) {
    GhostRace race;
    EXPECT_FALSE(race.racing());
    race.afterTick(at(0), 0);
    EXPECT_EQ(race.pose(), nullptr) << "no ghost started";

    race.start(threeTicks());
    EXPECT_TRUE(race.racing());
    EXPECT_FALSE(race.ghostIsJuno());
    EXPECT_EQ(shownX(race), -1) << "nothing before the first tick";
    const struct {
        bool paused;
        int32_t x;
    } ticks[] = {{false, 10}, {true, 10}, {true, 10}, {false, 20}, {false, 30}, {true, 30}, {false, -1}, {false, -1}};
    int n = 0;
    for (const auto& t : ticks) {
        race.afterTick(at(0, t.paused), 0);
        EXPECT_EQ(shownX(race), t.x) << "tick " << n++;
    }
    race.stop();
    EXPECT_FALSE(race.racing());
}

TEST(GhostRace, ACheckpointShowsTheSplitForTwoSeconds) {
    const struct {
        const char* what;
        int32_t clock;          // the live clock at the first checkpoint
        int32_t split;
    } cases[] = {{"ahead", 77, -23}, {"behind", 150, 50}, {"level", 100, 0}};
    for (const auto& c : cases) {
        GhostRace race;
        race.start(threeTicks());
        int32_t split = 12345;
        race.afterTick(at(0), c.clock - 10);
        EXPECT_FALSE(race.splitShown(c.clock - 10, split)) << c.what;
        race.afterTick(at(1), c.clock);
        ASSERT_TRUE(race.splitShown(c.clock, split)) << c.what;
        EXPECT_EQ(split, c.split) << c.what;
        EXPECT_TRUE(race.splitShown(c.clock + SPLIT_SHOWN_FOR - 1, split)) << c.what;
        EXPECT_FALSE(race.splitShown(c.clock + SPLIT_SHOWN_FOR, split)) << c.what;
        // A clock from before the checkpoint (a new run's) shows nothing.
        EXPECT_FALSE(race.splitShown(c.clock - 1, split)) << c.what;
    }
    EXPECT_EQ(SPLIT_SHOWN_FOR, 200) << "two seconds of hundredths";
}

TEST(GhostRace, EachCheckpointHasItsOwnSplitAndOnesTheGhostNeverPassedHaveNone) {
    GhostRace race;
    race.start(threeTicks());
    int32_t split = 0;
    race.afterTick(at(1), 90);
    race.afterTick(at(1), 95);   // the same checkpoint, still passed: no new split
    ASSERT_TRUE(race.splitShown(95, split));
    EXPECT_EQ(split, -10);
    race.afterTick(at(2), 300);
    ASSERT_TRUE(race.splitShown(300, split));
    EXPECT_EQ(split, 50) << "against the ghost's second checkpoint";
    race.afterTick(at(3), 900);
    EXPECT_FALSE(race.splitShown(900, split)) << "the ghost passed only two";
    EXPECT_FALSE(race.splitShown(300 + SPLIT_SHOWN_FOR, split));
}

}  // namespace
