// A recorded ride is ridden with the player's input: the steering, the jump and the tuck given
// while recording reach the ride (it goes elsewhere than the same ride without them) and are the
// values written on the tape. A recorder that swallowed an input would still play back
// consistently with itself, so each input is checked against a ride without it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "datafiles/replay_file.h"
#include "support/riding_fixture.h"
#include "replay/replay_run.h"
#include "ride/ride_tape.h"

namespace riding_test {
namespace {

struct Hand {
    const char* name;
    int mouseStep;   // pixels moved right on every tick
    int buttons;     // 1 left (jump), 2 right (tuck), held on ticks 20 to 59
};

struct Ride {
    std::vector<float> bodyAngles, heights;
    std::unique_ptr<Replay> replay = std::make_unique<Replay>();
};

class RecordedInput : public RidingTest, public ::testing::WithParamInterface<Hand> {
protected:
    static constexpr int TICKS = 120;

    void SetUp() override {
        RidingTest::SetUp();
        // A steady slope: the rider is moving when the hand acts.
        for (int i = 0; i < COURSE_POINTS; ++i) play.course.courseHeight[i] = GROUND + i * 6;
        startRun();
    }
    void TearDown() override {
        rideTape().endPlayback();
        RidingTest::TearDown();
    }

    Ride record(const Hand& hand) {
        startRun();
        fake.mx = fake.my = 0;
        fake.buttons = 0;
        RideClock::set(1000);
        rideTape().beginRecording(play.world, play.tuning, play.course, 77);
        Ride ride;
        for (int i = 0; i < TICKS && !w.leaveRequested; ++i) {
            fake.mx += hand.mouseStep;
            fake.buttons = i >= 20 && i < 60 ? hand.buttons : 0;
            RideClock::set(RideClock::now() + (2));
            tick();
            ride.bodyAngles.push_back(w.bodyAngle);
            ride.heights.push_back(w.skierY);
        }
        EXPECT_TRUE(rideTape().endRecording(play.world, *ride.replay));
        return ride;
    }
};

TEST_P(RecordedInput, ReachesTheRideAndTheTape) {
    const Hand& hand = GetParam();
    const Ride still = record({"none", 0, 0});
    const Ride ridden = record(hand);
    ASSERT_EQ(ridden.replay->ticks.size(), still.replay->ticks.size());

    // The ride itself answered the hand while it was recorded.
    if (hand.mouseStep != 0) {
        EXPECT_NE(ridden.bodyAngles, still.bodyAngles) << "steering did not lean the rider";
    }
    if (hand.buttons != 0) {
        EXPECT_NE(ridden.heights, still.heights) << "the button did not move the rider";
    }

    // The tape holds what was given: the movement of every tick and the button on its ticks.
    const uint8_t bit = hand.buttons == 1 ? REPLAY_LEFT_HELD : hand.buttons == 2 ? REPLAY_RIGHT_HELD : 0;
    int moved = 0, pressed = 0;
    for (size_t i = 0; i < ridden.replay->ticks.size(); ++i) {
        const ReplayTick& t = ridden.replay->ticks[i];
        if (t.mouseDX == hand.mouseStep) ++moved;
        if (bit && (t.controls & bit) != 0) {
            ++pressed;
            EXPECT_TRUE(i >= 20 && i <= 60) << "button held on tick " << i;
        }
    }
    // The first poll may see the pointer centred by the run start, and a button is seen from the
    // poll after it went down: all ticks but one.
    EXPECT_GE(moved, TICKS - 1);
    if (bit) {
        EXPECT_GE(pressed, 39);
        EXPECT_LE(pressed, 40);
    }

    // And the tape plays back to the ridden ride, not the still one.
    play.startReplayedRun(*ridden.replay);
    std::vector<float> played;
    while (replayTick(play)) played.push_back(w.bodyAngle);
    EXPECT_EQ(played, ridden.bodyAngles);
}

INSTANTIATE_TEST_SUITE_P(Hands, RecordedInput,
                         ::testing::Values(Hand{"steering", 4, 0}, Hand{"steering_left", -5, 0}, Hand{"jump", 0, 1},
                                           Hand{"tuck", 0, 2}),
                         [](const ::testing::TestParamInfo<Hand>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace riding_test
