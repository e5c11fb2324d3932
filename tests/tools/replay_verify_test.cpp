// Replays made by the rider bot: each shipped course's ride re-simulates to the result it
// recorded, and a replay with one tick's input changed is reported as not reproducing exactly
// when that change alters the result (found by riding the changed input afresh), never crashing.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "datafiles/replay_file.h"
#include "bot/bot_policy.h"
#include "bot/ride_session.h"
#include "ride/ride.h"
#include "replay/replay_run.h"
#include "support/temp_dir.h"

namespace {

struct Recorded {
    RideSummary summary;
    std::unique_ptr<Replay> replay;
    std::vector<TickInput> input;   // the hand, tick by tick, as fed to the ride
};

// Rides with the bot (or with the given input) and records the ride through a real file.
Recorded rideAndRecord(int course, unsigned seed, const std::vector<TickInput>* input = nullptr) {
    RideOptions options;
    options.course = course;
    options.seed = seed;
    RideSession session(options);
    session.buildCourse();
    session.startRecording();
    BotPolicy policy;
    Recorded r;
    const size_t limit = input ? input->size() : 6000;
    while (static_cast<size_t>(session.ticksRun()) < limit && !session.finished()) {
        const TickInput in = input ? (*input)[session.ticksRun()] : policy.decide(session.ride());
        r.input.push_back(in);
        session.tick(in);
    }
    r.summary = session.summary();
    std::string error;
    EXPECT_TRUE(session.saveRecording("ride.gdr", error)) << error;
    r.replay = std::make_unique<Replay>();
    std::string detail;
    EXPECT_EQ(loadReplay("ride.gdr", *r.replay, detail), ReplayStatus::OK) << detail;
    return r;
}

// The ticks whose recorded controls or mouse movement differ (over the ticks both hold).
std::vector<size_t> changedTicks(const Replay& a, const Replay& b) {
    std::vector<size_t> changed;
    const size_t n = std::min(a.ticks.size(), b.ticks.size());
    for (size_t i = 0; i < n; ++i) {
        if (a.ticks[i].controls != b.ticks[i].controls || a.ticks[i].mouseDX != b.ticks[i].mouseDX) changed.push_back(i);
    }
    return changed;
}

bool sameResult(const RideSummary& a, const RideSummary& b) {
    return a.completed == b.completed && a.time == b.time && a.livesLeft == b.livesLeft && a.caught == b.caught &&
           a.collisions == b.collisions && a.crashes == b.crashes && a.ticks == b.ticks;
}

class BotReplays : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(workspace.ok()) << "no built data at " << builtDataDir(); }
    RideWorkspace workspace{builtDataDir()};
    HeadlessSystemDriver driver;
    std::unique_ptr<Ride> checker = std::make_unique<Ride>();

    ReplayCheck check(const Replay& replay) {
        setSystemDriver(&driver);
        driver.keepScreen = false;
        const ReplayCheck result = checkReplay(*checker, replay);
        setSystemDriver(nullptr);
        return result;
    }
};

TEST_F(BotReplays, EveryShippedCourseAndSeedVerifies) {
    for (int course = 1; course <= 4; ++course) {
        for (unsigned seed = 1; seed <= 2; ++seed) {
            const Recorded r = rideAndRecord(course, seed);
            const ReplaySummary& stored = r.replay->summary;
            // The stored result is the ride's own.
            EXPECT_EQ(stored.completed, r.summary.completed);
            EXPECT_EQ(stored.time, r.summary.time) << "course " << course << " seed " << seed;
            EXPECT_EQ(stored.crashes, r.summary.crashes);
            EXPECT_EQ(r.replay->ticks.size(), static_cast<size_t>(r.summary.ticks));
            const ReplayCheck c = check(*r.replay);
            EXPECT_EQ(c.difference, "") << "course " << course << " seed " << seed;
            EXPECT_TRUE(c.endedWithTape);
            EXPECT_EQ(summaryLine(course, c.summary), summaryLine(course, stored));
        }
    }
}

TEST_F(BotReplays, OneChangedTickIsCaughtWheneverItChangesTheResult) {
    const Recorded original = rideAndRecord(2, 3);
    ASSERT_TRUE(original.summary.completed);
    const size_t n = original.input.size();
    int changedResults = 0, sameResults = 0;
    // Spread over the ride: the jump button, the tuck button, a hard steer. The changed hand is
    // ridden afresh as the oracle; where the play state saw exactly one tick differently, that
    // tick alone is changed in the original replay, which must then verify exactly when the
    // fresh ride came to the original result.
    for (size_t k = 5; k < n; k += n / 29 + 1) {
        for (int kind = 0; kind < 3; ++kind) {
            std::vector<TickInput> hand = original.input;
            if (kind == 0) hand[k].left = !hand[k].left;
            if (kind == 1) hand[k].right = !hand[k].right;
            if (kind == 2) hand[k].mouseDX += 400;
            const Recorded fresh = rideAndRecord(2, 3, &hand);
            const std::vector<size_t> seen = changedTicks(*original.replay, *fresh.replay);
            if (seen.size() != 1) continue;

            Replay changed = *original.replay;
            changed.ticks[seen[0]].controls = fresh.replay->ticks[seen[0]].controls;
            changed.ticks[seen[0]].mouseDX = fresh.replay->ticks[seen[0]].mouseDX;
            const ReplayCheck c = check(changed);
            if (sameResult(fresh.summary, original.summary)) {
                ++sameResults;
                EXPECT_EQ(c.difference, "") << "tick " << k << " change " << kind;
            } else {
                ++changedResults;
                EXPECT_NE(c.difference, "") << "tick " << k << " change " << kind;
            }
        }
    }
    // Both kinds of change were met, so both branches above were exercised.
    EXPECT_GT(changedResults, 0);
    EXPECT_GT(sameResults, 0);
}

TEST_F(BotReplays, AChangedStoredResultDoesNotVerify) {
    const Recorded r = rideAndRecord(1, 1);
    struct Edit {
        const char* field;
        void (*apply)(ReplaySummary&);
    };
    const Edit edits[] = {
        {"time", [](ReplaySummary& s) { s.time -= 1; }},
        {"lives", [](ReplaySummary& s) { s.lives += 1; }},
        {"caught", [](ReplaySummary& s) { s.caught += 1; }},
        {"collisions", [](ReplaySummary& s) { s.collisions += 1; }},
        {"crashes", [](ReplaySummary& s) { s.crashes += 1; }},
        {"completed", [](ReplaySummary& s) { s.completed = !s.completed; }},
    };
    for (const Edit& e : edits) {
        Replay changed = *r.replay;
        e.apply(changed.summary);
        const ReplayCheck c = check(changed);
        EXPECT_NE(c.difference.find(e.field), std::string::npos) << c.difference;
    }
    // A tape cut short: the run has not ended where the recording stops.
    Replay cut = *r.replay;
    cut.ticks.resize(cut.ticks.size() / 2);
    while (!cut.clockSteps.empty() && cut.clockSteps.back().tick >= cut.ticks.size()) cut.clockSteps.pop_back();
    EXPECT_NE(check(cut).difference.find("has not ended"), std::string::npos);
}

}  // namespace
