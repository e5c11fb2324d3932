// Riding with the keyboard or a pad: the hand goes through the game's own input from the
// headless driver (keys down, the stick tilted, buttons pressed), the ride comes out of it as it
// would from the mouse, and the replay it leaves verifies through the program's own --verify.
// Flashes are only what is drawn: a replay recorded with them on rides the same with them off.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "core/headless_system_driver.h"
#include "datafiles/replay_file.h"
#include "input/ride_controls.h"
#include "options/play_options.h"
#include "replay/replay_run.h"
#include "ride/ride.h"
#include "bot/bot_policy.h"
#include "bot/ride_session.h"
#include "support/temp_dir.h"

namespace {

class Hands : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(workspace.ok()) << "no built data at " << builtDataDir(); }
    void TearDown() override { playOptions() = PlayOptions(); }
    RideWorkspace workspace{builtDataDir()};

    // The bot rides `course` with its hand on `hand`, jumping only when `jumps`; the ride is
    // recorded to `path`.
    RideSummary ride(Hand hand, int course, unsigned seed, bool jumps, const std::string& path) {
        RideOptions options;
        options.course = course;
        options.seed = seed;
        options.hand = hand;
        RideSession session(options);
        session.buildCourse();
        session.startRecording();
        BotPolicy policy;
        while (session.ticksRun() < 6000 && !session.finished()) {
            TickInput in = policy.decide(session.ride());
            if (!jumps) in.left = false;
            session.tick(in);
        }
        std::string error;
        EXPECT_TRUE(session.saveRecording(path, error)) << error;
        return session.summary();
    }
};

TEST_F(Hands, EveryDeviceRidesTheCourseAndItsReplayVerifies) {
    for (Hand hand : {Hand::MOUSE, Hand::KEYBOARD, Hand::PAD}) {
        SCOPED_TRACE(static_cast<int>(hand));
        const RideSummary s = ride(hand, 1, 3, true, "hand.gdr");
        EXPECT_TRUE(s.completed) << "the bot's lean and jumps reached the ride";
        // The lean the tape kept is the device's: the keys' full steps, the stick's range.
        auto replay = std::make_unique<Replay>();
        std::string detail;
        ASSERT_EQ(loadReplay("hand.gdr", *replay, detail), ReplayStatus::OK) << detail;
        int leaning = 0, largest = 0, offStep = 0;
        for (const ReplayTick& t : replay->ticks) {
            const int size = t.mouseDX < 0 ? -t.mouseDX : t.mouseDX;
            leaning += size != 0;
            largest = size > largest ? size : largest;
            offStep += size != 0 && size != KEY_LEAN_PER_TICK;
        }
        EXPECT_GT(leaning, 20) << "the hand leaned";
        if (hand == Hand::KEYBOARD) {
            EXPECT_EQ(offStep, 0) << "keys lean by whole steps only";
        } else if (hand == Hand::PAD) {
            EXPECT_LE(largest, STICK_LEAN_PER_TICK);
        } else {
            EXPECT_GT(largest, STICK_LEAN_PER_TICK);
        }
        std::FILE* out = std::tmpfile();
        EXPECT_EQ(verifyReplayFile("hand.gdr", out, stderr), 0);
        std::fclose(out);
    }
}

TEST_F(Hands, ARiderWhoseHandIsOffEveryDeviceDoesNotFinish) {
    // The comparison the test above needs: without the hand's lean and jumps course 1 is not
    // finished, so a device whose input went nowhere would fail there.
    RideOptions options;
    options.course = 1;
    options.seed = 3;
    options.hand = Hand::PAD;
    RideSession session(options);
    session.buildCourse();
    while (session.ticksRun() < 6000 && !session.finished()) session.tick(TickInput{});
    EXPECT_FALSE(session.summary().completed);
}

TEST_F(Hands, FlashesOffChangeNoTickOfARideRecordedWithThemOn) {
    // Course 3 ridden without jumping meets rocks: crashes flash the screen.
    playOptions().flashes = FlashStyle::ON;
    const RideSummary recorded = ride(Hand::MOUSE, 3, 2, false, "crash.gdr");
    ASSERT_GT(recorded.crashes, 0);
    auto replay = std::make_unique<Replay>();
    std::string detail;
    ASSERT_EQ(loadReplay("crash.gdr", *replay, detail), ReplayStatus::OK) << detail;

    struct Seen {
        ReplayCheck check;
        size_t flashes, edgeFlashes;
        std::vector<unsigned int> rests;
    };
    auto checkWith = [&](FlashStyle style) {
        playOptions().flashes = style;
        HeadlessSystemDriver driver;
        driver.keepScreen = false;
        setSystemDriver(&driver);
        auto ridden = std::make_unique<Ride>();
        Seen seen{checkReplay(*ridden, *replay), driver.flashes.size(), driver.edgeFlashes.size(), driver.rests};
        setSystemDriver(nullptr);
        return seen;
    };
    const Seen on = checkWith(FlashStyle::ON);
    const Seen soft = checkWith(FlashStyle::SOFT);
    const Seen off = checkWith(FlashStyle::OFF);
    for (const Seen* s : {&on, &soft, &off}) {
        EXPECT_EQ(s->check.difference, "");
        EXPECT_EQ(s->check.ticksRun, on.check.ticksRun);
        EXPECT_EQ(s->rests, on.rests) << "the waits are the ride's";
    }
    EXPECT_GE(on.flashes, static_cast<size_t>(recorded.crashes));
    EXPECT_EQ(on.edgeFlashes, 0u);
    EXPECT_EQ(soft.flashes, 0u);
    EXPECT_EQ(soft.edgeFlashes, on.flashes);
    EXPECT_EQ(off.flashes + off.edgeFlashes, 0u);
}

}  // namespace
