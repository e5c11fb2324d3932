// Forged replays are refused, each with its own reason, and honest ones verify: the bot's rides on
// seeds 1 to 20 of every shipped course and the checked-in golden rides. The forgeries are the
// ones a cheating player would try on an honest ride of the bot: other tuning, another course,
// a clock squeezed or stretched, sprite heights that let trees pass, an edited result, a cut or
// lengthened tape.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "datafiles/replay_file.h"
#include "replay/replay_run.h"
#include "replay/replay_trust.h"
#include "bot/bot_policy.h"
#include "bot/ride_session.h"
#include "support/temp_dir.h"

namespace {

std::unique_ptr<Replay> botRide(int course, unsigned seed) {
    RideOptions options;
    options.course = course;
    options.seed = seed;
    RideSession session(options);
    session.buildCourse();
    session.startRecording();
    BotPolicy policy;
    while (session.ticksRun() < 12000 && !session.finished()) session.tick(policy.decide(session.ride()));
    std::string error;
    EXPECT_TRUE(session.saveRecording("ride.gdr", error)) << error;
    auto replay = std::make_unique<Replay>();
    std::string detail;
    EXPECT_EQ(loadReplay("ride.gdr", *replay, detail), ReplayStatus::OK) << detail;
    return replay;
}

class ForgedReplays : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(workspace.ok()) << "no built data at " << builtDataDir(); }
    RideWorkspace workspace{builtDataDir()};
};

// Every clock read of the ride, at tick starts and inside ticks, through `f`.
void mapClock(Replay& r, const std::function<int32_t(int32_t)>& f) {
    for (ReplayTick& t : r.ticks) t.clock = f(t.clock);
    for (ReplayClockStep& s : r.clockSteps) s.value = f(s.value);
}

struct Forgery {
    const char* name;
    std::function<void(Replay&, const InstalledCourse&)> forge;
    const char* reason;   // what the refusal must say
    bool refused;         // refused before or during the ride, rather than a ride that differs
    int course = 1;       // the honest ride forged: course 1's, or course 4's longer one
};

TEST_F(ForgedReplays, EachForgeryIsRefusedWithItsOwnReason) {
    // Seed 11 draws a long course 1 (its finish at point 979), where a bare course stands out.
    const std::unique_ptr<Replay> honest = botRide(1, 11);
    ASSERT_TRUE(honest->summary.completed);
    const ReplayVerdict plain = verifyReplay(*honest);
    ASSERT_TRUE(plain.verified) << plain.reason;
    const InstalledCourse* installed = nullptr;
    std::string why;
    ASSERT_TRUE(installedCourse(1, installed, why)) << why;
    const std::unique_ptr<Replay> otherCourse = botRide(4, 1);
    ASSERT_TRUE(verifyReplay(*otherCourse).verified);
    const size_t last = honest->ticks.size() - 1;

    const Forgery forgeries[] = {
        {"doctored tuning", [](Replay& r, const InstalledCourse&) { r.tuning.cvar_mapCheckPointsNeeded = 1; },
         "ridden on tuning other than the installed course 1's: cvar_mapCheckPointsNeeded is 1 in the replay, 4 installed",
         true},
        {"doctored float tuning", [](Replay& r, const InstalledCourse&) { r.tuning.cvar_mapGravity *= 1.5f; },
         "cvar_mapGravity is", true},
        {"course of another course",
         [&](Replay& r, const InstalledCourse&) {
             std::copy(std::begin(otherCourse->courseHeight), std::end(otherCourse->courseHeight), r.courseHeight);
             std::copy(std::begin(otherCourse->courseObject), std::end(otherCourse->courseObject), r.courseObject);
         },
         "the course is not one the installed course 1 makes", true},
        {"gentler slope",
         [](Replay& r, const InstalledCourse& c) {
             for (int i = 0; i < 400; ++i) r.courseHeight[i] = i * c.tuning.cvar_levelSteepness / 2;
         },
         "the ground leaves the slope and roughness", true},
        {"obstacles cleared",
         [](Replay& r, const InstalledCourse&) {
             // Every rock, bush and tree away: no run of draws leaves the course so bare.
             for (int i = 0; i < REPLAY_COURSE_POINTS; ++i) {
                 if (r.courseObject[i] != 4) r.courseObject[i] = 0;
             }
         },
         "rocks, bushes and trees where the obstacle spacing draws", true},
        {"obstacles cleared on a longer course",
         [](Replay& r, const InstalledCourse&) {
             // Every rock, bush and tree away: no run of draws leaves the course so bare.
             for (int i = 0; i < REPLAY_COURSE_POINTS; ++i) {
                 if (r.courseObject[i] != 4) r.courseObject[i] = 0;
             }
         },
         "rocks, bushes and trees where the obstacle spacing draws", true, 4},
        {"obstacle moved close to another",
         [](Replay& r, const InstalledCourse&) {
             int previous = -1;
             for (int i = 0; i < REPLAY_COURSE_POINTS; ++i) {
                 if (r.courseObject[i] == 0) continue;
                 if (previous >= 0) {
                     r.courseObject[previous + 3] = r.courseObject[i];
                     r.courseObject[i] = 0;
                     break;
                 }
                 previous = i;
             }
         },
         "(3 points after the one before)", true},
        {"object of no kind",
         [](Replay& r, const InstalledCourse&) {
             for (int i = 0; i < REPLAY_COURSE_POINTS; ++i) {
                 if (r.courseObject[i] == 1 || r.courseObject[i] == 2) {
                     r.courseObject[i] = 9;
                     break;
                 }
             }
         },
         "object kind 9 is none the course build places", true},
        {"ground after the finish",
         [](Replay& r, const InstalledCourse&) { r.courseHeight[REPLAY_COURSE_POINTS - 1] -= 500; },
         "the ground after the finishing checkpoint is not level and empty", true},
        {"clock started early", [](Replay& r, const InstalledCourse&) { r.placementClock = -300; },
         "before the run's clock starts at 0", true},
        {"compressed clock",
         [](Replay& r, const InstalledCourse&) {
             mapClock(r, [](int32_t c) { return c / 2; });
             r.summary.time /= 2;
         },
         "the clock runs slower than the ticks", true},
        {"slightly compressed clock",
         [](Replay& r, const InstalledCourse&) {
             // A tenth off: under half a second by the end of this ride, yet beyond any timer's jitter.
             mapClock(r, [](int32_t c) { return c - c / 10; });
             r.summary.time -= r.summary.time / 10;
         },
         "the clock runs slower than the ticks", true},
        {"stretched clock", [](Replay& r, const InstalledCourse&) { mapClock(r, [](int32_t c) { return c + c / 2; }); },
         "the clock runs faster than the ticks", true},
        {"clock running backwards",
         [&](Replay& r, const InstalledCourse&) { r.ticks[last / 2].clock = r.ticks[last / 2 - 1].clock - 1; },
         "the clock runs backwards at tick", true},
        {"zeroed sprite heights",
         [](Replay& r, const InstalledCourse&) {
             for (ReplayTick& t : r.ticks) t.spriteHeight = 0;
         },
         "the rider's sprite height at tick 0 (0.00 s) is 0", true},
        {"foreign sprite height",
         [&](Replay& r, const InstalledCourse& c) {
             // Tali's standing height in Juno's ride, from the middle on.
             for (size_t i = last / 2; i <= last; ++i) r.ticks[i].spriteHeight = c.standingHeight[0] - 30;
         },
         "not the height of the rider's picture in its pose", true},
        {"edited summary", [](Replay& r, const InstalledCourse&) { r.summary.time -= 100; }, "time ", false},
        {"cut tail", [](Replay& r, const InstalledCourse&) { r.ticks.resize(r.ticks.size() - 40); },
         "the run has not ended when the recording stops", false},
        {"ticks after the end",
         [](Replay& r, const InstalledCourse&) {
             for (int i = 0; i < 20; ++i) r.ticks.push_back(r.ticks.back());
         },
         "the recording goes on to tick", false},
    };
    for (const Forgery& f : forgeries) {
        SCOPED_TRACE(f.name);
        Replay forged = f.course == 1 ? *honest : *otherCourse;
        const InstalledCourse* its = nullptr;
        ASSERT_TRUE(installedCourse(f.course, its, why)) << why;
        f.forge(forged, *its);
        const ReplayVerdict verdict = verifyReplay(forged);
        EXPECT_FALSE(verdict.verified);
        EXPECT_EQ(verdict.refused, f.refused) << verdict.reason;
        EXPECT_NE(verdict.reason.find(f.reason), std::string::npos) << verdict.reason;
    }
}

TEST_F(ForgedReplays, HonestRidesOfEveryCourseAndSeedVerify) {
    for (int course = 1; course <= 4; ++course) {
        for (unsigned seed = 1; seed <= 20; ++seed) {
            const std::unique_ptr<Replay> replay = botRide(course, seed);
            const ReplayVerdict verdict = verifyReplay(*replay);
            EXPECT_TRUE(verdict.verified) << "course " << course << " seed " << seed << ": " << verdict.reason;
            EXPECT_EQ(summaryLine(course, verdict.summary), summaryLine(course, replay->summary));
        }
    }
}

TEST_F(ForgedReplays, TheGoldenRidesVerify) {
    for (int course = 1; course <= 4; ++course) {
        auto replay = std::make_unique<Replay>();
        std::string detail;
        const std::string path = std::string(GD_SOURCE_DIR) + "/tests/replays/course-" + std::to_string(course) + ".gdr";
        ASSERT_EQ(loadReplay(path, *replay, detail), ReplayStatus::OK) << path << ": " << detail;
        const ReplayVerdict verdict = verifyReplay(*replay);
        EXPECT_TRUE(verdict.verified) << path << ": " << verdict.reason;
    }
}

TEST_F(ForgedReplays, VerifyingLeavesTheCallersRandomNumbersAlone) {
    const std::unique_ptr<Replay> honest = botRide(2, 1);
    std::srand(77);
    const int expected = std::rand();
    std::srand(77);
    ASSERT_TRUE(verifyReplay(*honest).verified);
    EXPECT_EQ(std::rand(), expected);
}

}  // namespace
