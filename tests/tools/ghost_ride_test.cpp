// Ghosts of bot rides, through the same code as the game: a ride's trace is byte for byte the
// same with a ghost along; the ghost's path is the recorded run ridden again, tick for tick; only
// a verified best run of the course gives a ghost; working one out leaves the game's random
// numbers, clock, sounds, snow and driver as they were; and a five-minute run is worked out in
// well under a tenth of a second.
#include <gtest/gtest.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "audio/audio.h"
#include "datafiles/replay_file.h"
#include "effects/effect_layer.h"
#include "replay/ghost_path.h"
#include "ride/ride.h"
#include "ride/ride_clock.h"
#include "ride/ride_tape.h"
#include "bot/bot_policy.h"
#include "bot/ride_session.h"
#include "support/temp_dir.h"

namespace {

// What one ride produced. It lets a ride alone be compared with the same ride raced, or a live
// ride with the ghost path worked out from its replay.
struct Ridden {
    std::string trace;                  // the world after every tick, as rider_bot --trace prints it
    std::vector<RiderPose> poses;       // the rider after every tick
    // tickClock() on each tick where checkpointsPassed grew: one entry per such tick, even if the
    // count rose by more than one.
    std::vector<int32_t> checkpointClocks;
    int ghostTicksShown = 0;            // ticks with the ghost on the course
};

// Rides with the bot (or idle), tick by tick; records the ride to `replayOut` when given.
Ridden ride(RideOptions options, const std::string& replayOut = "", int tickLimit = 6000, bool idle = false) {
    Ridden r;
    auto session = std::make_unique<RideSession>(options);
    session->buildCourse();
    // Every ride here expects no ghost problem, whether or not a ghost replay was asked for.
    EXPECT_EQ(session->ghostProblem(), "");
    // Recording starts before the first tick so the saved replay covers every tick of the loop.
    if (!replayOut.empty()) session->startRecording();
    BotPolicy policy;
    char* text = nullptr;
    size_t size = 0;
    // The trace collects in memory. text and size are only usable after the fclose below, which is
    // why they are read after it.
    FILE* out = open_memstream(&text, &size);
    int32_t passed = 0;
    while (session->ticksRun() < tickLimit && !session->finished()) {
        // An idle ride sends an empty TickInput every tick, so the rider leans and jumps never.
        session->tick(idle ? TickInput{} : policy.decide(session->ride()));
        session->printTrace(out);
        const PlayWorld& w = session->ride().world;
        // Ticks after which the world asks to leave give no pose.
        // ThePathIsTheRecordedRunRiddenAgain needs this count to equal the ghost path's.
        if (!w.leaveRequested) r.poses.push_back(poseOf(w));
        if (w.checkpointsPassed > passed) {
            passed = w.checkpointsPassed;
            r.checkpointClocks.push_back(tickClock());
        }
        // Counts the ticks on which the ghost had a pose to show.
        if (session->ghost().pose()) ++r.ghostTicksShown;
    }
    std::fclose(out);
    r.trace.assign(text, size);
    std::free(text);
    if (!replayOut.empty()) {
        std::string error;
        // EXPECT rather than ASSERT, so a failed save is reported and the ride's results are still
        // returned.
        EXPECT_TRUE(session->saveRecording(replayOut, error)) << error;
    }
    return r;
}

std::unique_ptr<Replay> load(const std::string& path) {
    auto replay = std::make_unique<Replay>();
    std::string detail;
    // A failed load is reported, but a default Replay is still returned; callers then assert on
    // its summary or ticks.
    EXPECT_EQ(loadReplay(path, *replay, detail), ReplayStatus::OK) << detail;
    return replay;
}

// Exact equality on every field, since the ghost is the same code ridden again, not an
// approximation.
bool samePose(const RiderPose& a, const RiderPose& b) {
    return a.x == b.x && a.y == b.y && a.bodyAngle == b.bodyAngle && a.boardAngle == b.boardAngle &&
           a.groundAngle == b.groundAngle && a.tucking == b.tucking && a.down == b.down;
}

// CPU time of this thread only, so time spent waiting on other processes or threads does not count
// against the ghost.
double threadSeconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

class GhostRides : public ::testing::Test {
protected:
    // Stops the test at once when the built data cannot be loaded, naming where it was looked for.
    void SetUp() override { ASSERT_TRUE(workspace.ok()) << "no built data at " << builtDataDir(); }
    RideWorkspace workspace{builtDataDir()};

    // An empty ghost name rides without a ghost.
    static RideOptions on(int course, unsigned seed, const std::string& ghost = "") {
        RideOptions o;
        o.course = course;
        o.seed = seed;
        o.ghostReplay = ghost;
        return o;
    }
};

TEST_F(GhostRides, TheTraceIsTheSameWithAGhostAlong) {
    for (int course = 1; course <= 4; ++course) {
        const std::string ghost = "ghost-" + std::to_string(course) + ".gdr";
        // The ghost for each course is recorded with seed 7, so it differs from the seeds 1 and 2
        // raced against it.
        ride(on(course, 7), ghost);
        for (unsigned seed = 1; seed <= 2; ++seed) {
            SCOPED_TRACE(testing::Message() << "course " << course << " seed " << seed);
            const Ridden alone = ride(on(course, seed));
            const Ridden raced = ride(on(course, seed, ghost));
            EXPECT_GT(raced.ghostTicksShown, 100) << "the ghost rode along";
            EXPECT_EQ(alone.ghostTicksShown, 0);
            ASSERT_FALSE(alone.trace.empty());
            // EXPECT_TRUE on == rather than EXPECT_EQ, so a failure prints one line instead of two
            // whole traces.
            EXPECT_TRUE(alone.trace == raced.trace) << "the traces differ";
        }
    }
}

TEST_F(GhostRides, ThePathIsTheRecordedRunRiddenAgain) {
    // Each run is recorded with seed 3, and its replay is worked out again into a ghost path.
    for (int course : {2, 4}) {
        SCOPED_TRACE(testing::Message() << "course " << course);
        const Ridden live = ride(on(course, 3), "run.gdr");
        const std::unique_ptr<Replay> replay = load("run.gdr");
        ASSERT_TRUE(replay->summary.completed);
        GhostPath path;
        ASSERT_TRUE(rideGhostPath(*replay, path));
        EXPECT_EQ(path.course, course);
        EXPECT_TRUE(path.juno);
        ASSERT_EQ(path.poses.size(), live.poses.size());
        size_t differing = 0;
        for (size_t i = 0; i < live.poses.size(); ++i) differing += !samePose(path.poses[i], live.poses[i]);
        EXPECT_EQ(differing, 0u);
        EXPECT_EQ(path.checkpointClocks, live.checkpointClocks);
        EXPECT_GE(path.checkpointClocks.size(), 2u);
        // The finish counts as a checkpoint, so the last clock must be the run's stored time.
        EXPECT_EQ(path.checkpointClocks.back(), replay->summary.time) << "the last checkpoint is the finish";
    }
}

TEST_F(GhostRides, OnlyAVerifiedBestRunOfTheCourseGivesAGhost) {
    ride(on(1, 2), "run.gdr");
    const std::unique_ptr<Replay> kept = load("run.gdr");
    ASSERT_TRUE(kept->summary.completed);
    const int32_t best = kept->summary.time;
    struct Case {
        const char* what;
        void (*edit)(Replay&);
        int course;
        // Added to the kept run's time. For example, -1 makes the records one unit better than the
        // replay, which must then not be trusted as the best run.
        int32_t bestTime;   // relative to the run's time
        GhostSource want;
    } cases[] = {
        {"the run as kept", [](Replay&) {}, 1, 0, GhostSource::READY},
        {"asked for another course", [](Replay&) {}, 2, 0, GhostSource::OTHER_COURSE},
        {"the records hold a better time", [](Replay&) {}, 1, -1, GhostSource::NOT_VERIFIED},
        {"a stored time the ride does not reach", [](Replay& r) { r.summary.time -= 50; }, 1, -50,
         GhostSource::NOT_VERIFIED},
        {"a stored crash the ride does not have", [](Replay& r) { r.summary.crashes += 1; }, 1, 0,
         GhostSource::NOT_VERIFIED},
        {"a practice run", [](Replay& r) { r.practice = 1; }, 1, 0, GhostSource::NOT_VERIFIED},
        {"cut before the finish", [](Replay& r) {
             // Halves the ticks and drops clock steps at or past the new end, so the cut replay
             // stays consistent but never reaches the finish.
             r.ticks.resize(r.ticks.size() / 2);
             while (!r.clockSteps.empty() && r.clockSteps.back().tick >= r.ticks.size()) r.clockSteps.pop_back();
         }, 1, 0, GhostSource::NOT_VERIFIED},
    };
    for (const Case& c : cases) {
        Replay changed = *kept;
        c.edit(changed);
        GhostPath path;
        // Pre-filled so the check shows that a failing result leaves the path empty and a ready
        // one replaces it.
        path.poses.resize(3);   // whatever was there before goes
        EXPECT_EQ(ghostOfReplay(changed, c.course, best + c.bestTime, path), c.want) << c.what;
        EXPECT_EQ(path.poses.empty(), c.want != GhostSource::READY) << c.what;
    }

    // From the kept file beside the records (the workspace, beside the installed data): missing,
    // damaged, then there.
    namespace fs = std::filesystem;
    GhostPath path;
    // No replays folder exists yet, so there is nothing to load.
    EXPECT_EQ(loadBestRunGhost(1, best, path), GhostSource::NO_REPLAY);
    fs::create_directories("replays");
    fs::copy_file("run.gdr", "replays/best-1.gdr");
    // Truncated to 100 bytes: a damaged file also reports NO_REPLAY.
    fs::resize_file("replays/best-1.gdr", 100);
    EXPECT_EQ(loadBestRunGhost(1, best, path), GhostSource::NO_REPLAY);
    fs::copy_file("run.gdr", "replays/best-1.gdr", fs::copy_options::overwrite_existing);
    EXPECT_EQ(loadBestRunGhost(1, best, path), GhostSource::READY);
    EXPECT_FALSE(path.poses.empty());
    // Only best-1.gdr exists, so another course finds no file.
    EXPECT_EQ(loadBestRunGhost(2, best, path), GhostSource::NO_REPLAY) << "course 2 keeps none";
}

TEST_F(GhostRides, WorkingOutAGhostLeavesTheGameAsItWas) {
    ride(on(3, 1), "run.gdr");
    const std::unique_ptr<Replay> replay = load("run.gdr");

    // The draws after seeding 4321 are taken first. Reseeding with the same value then lets the
    // check show that the ghost's own draws left the sequence untouched.
    std::srand(4321);
    int expected[8];
    for (int& v : expected) v = std::rand();

    // A driver of the test's own, to check that it is still installed afterwards and received no
    // flashes or rests.
    HeadlessSystemDriver mine;
    setSystemDriver(&mine);
    std::srand(4321);
    // Known values for the clock, pending sounds and effects, each compared after the ghost is
    // worked out.
    RideClock::set(777);
    audio().pendingSounds = {"BUMP_SFX"};
    const EffectLayer effectsBefore = effectLayer();
    GhostPath path;
    ASSERT_EQ(ghostOfReplay(*replay, 3, replay->summary.time, path), GhostSource::READY);

    for (int v : expected) EXPECT_EQ(std::rand(), v) << "rand() draws on as if nothing had happened";
    EXPECT_EQ(RideClock::now(), 777);
    EXPECT_EQ(audio().pendingSounds, (std::set<std::string, std::less<>>{"BUMP_SFX"}));
    EXPECT_EQ(&systemDriver(), &mine);
    EXPECT_EQ(rideTape().currentMode(), RideTape::Mode::LIVE);
    EXPECT_EQ(std::memcmp(effectLayer().snow, effectsBefore.snow, sizeof effectsBefore.snow), 0);
    EXPECT_EQ(effectLayer().sprayCount, effectsBefore.sprayCount);
    EXPECT_TRUE(mine.flashes.empty() && mine.rests.empty()) << "the ghost's crashes flash on a driver of its own";
    // Puts the default driver back for later tests.
    setSystemDriver(nullptr);
}

TEST_F(GhostRides, NoGhostIsWorkedOutWhileARunIsRecorded) {
    ride(on(1, 2), "run.gdr");
    const std::unique_ptr<Replay> replay = load("run.gdr");
    RideSession session(on(1, 3));
    session.buildCourse();
    session.startRecording();
    BotPolicy policy;
    // Fifty recorded ticks, so the saved file below must hold exactly that many if the refused
    // ghost left the tape alone.
    for (int i = 0; i < 50; ++i) session.tick(policy.decide(session.ride()));
    GhostPath path;
    EXPECT_EQ(ghostOfReplay(*replay, 1, replay->summary.time, path), GhostSource::NOT_VERIFIED);
    EXPECT_FALSE(rideGhostPath(*replay, path));
    EXPECT_EQ(rideTape().currentMode(), RideTape::Mode::RECORDING);
    std::string error;
    ASSERT_TRUE(session.saveRecording("after.gdr", error)) << error;
    EXPECT_EQ(load("after.gdr")->ticks.size(), 50u) << "the recording went on untouched";
}

TEST_F(GhostRides, AFiveMinuteRunIsWorkedOutInWellUnderATenthOfASecond) {
    // Five minutes of practice, ridden without a hand: the rider falls again and again.
    RideOptions options = on(1, 1);
    options.practice = true;
    ride(options, "long.gdr", 12000, true);
    const std::unique_ptr<Replay> replay = load("long.gdr");
    ASSERT_EQ(replay->ticks.size(), 12000u);
    ASSERT_GT(replay->summary.crashes, 10);
    double best = 1e9;
    GhostPath path;
    // The best of three rounds, so one slow round from the machine does not fail the test.
    for (int round = 0; round < 3; ++round) {
        const double start = threadSeconds();
        ASSERT_TRUE(rideGhostPath(*replay, path));
        best = std::min(best, threadSeconds() - start);
    }
    EXPECT_EQ(path.poses.size(), 12000u);
    std::printf("ghost path of a five-minute run (12000 ticks): %.1f ms\n", best * 1000);
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    EXPECT_LT(best, 0.1);
#endif
}

}  // namespace
