// The rider's hand from every device: what the keys, a pad and the mouse give the ride in one
// tick, remapped keys and buttons, the stick's dead zone, and the bindings kept in settings.ini.
#include <allegro.h>
#include <gtest/gtest.h>

#include <vector>

#include "input/input.h"
#include "input/ride_controls.h"
#include "support/fake_system_driver.h"
#include "support/temp_dir.h"

namespace {

class RideHandTest : public ::testing::Test {
protected:
    FakeSystemDriver fake;

    // Sets up one pad with a single two-axis stick, a fresh input record and default bindings.
    // input() and controlBindings() are shared, so TearDown resets both for the next test.
    void SetUp() override {
        fake.joysticksPresent = 1;
        JOYSTICK_INFO& pad = fake.sticks[0];
        pad = JOYSTICK_INFO{};
        pad.num_sticks = 1;
        pad.stick[0].num_axis = 2;
        input() = CInput{};
        installDevices(input(), 1, 1, 1);
        controlBindings() = defaultBindings();
    }
    void TearDown() override {
        input() = CInput{};
        controlBindings() = defaultBindings();
    }

    // Two polls with the same devices: a held control reads as held on the second.
    RideHand holdFor2Polls() {
        // The first poll gives just pressed and the second gives held; readRideHand is read after
        // the second.
        pollInput(input());
        pollInput(input());
        return readRideHand(input());
    }
    // Lifts every key on the fake and leaves pad buttons and the mouse as they were.
    void release() { for (bool& k : fake.keyState) k = false; }
};

struct KeyCase {
    const char* what;
    std::vector<int> keys;
    int32_t lean;
    bool jump, tuck;
};

TEST_F(RideHandTest, HeldKeysLeanJumpAndTuckAsTheMouseWould) {
    // Left and Right together cancel to no lean, and jump and tuck are independent of the lean.
    const KeyCase cases[] = {
        {"nothing", {}, 0, false, false},
        {"Left", {KEY_LEFT}, -KEY_LEAN_PER_TICK, false, false},
        {"Right", {KEY_RIGHT}, KEY_LEAN_PER_TICK, false, false},
        {"both lean keys", {KEY_LEFT, KEY_RIGHT}, 0, false, false},
        {"Up", {KEY_UP}, 0, true, false},
        {"Down", {KEY_DOWN}, 0, false, true},
        {"Right, Up and Down", {KEY_RIGHT, KEY_UP, KEY_DOWN}, KEY_LEAN_PER_TICK, true, true},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.what);
        release();
        for (int k : c.keys) fake.keyState[k] = true;
        const RideHand hand = holdFor2Polls();
        EXPECT_EQ(hand.leanDX, c.lean);
        EXPECT_EQ(hand.jumpHeld, c.jump);
        EXPECT_EQ(hand.tuckHeld, c.tuck);
    }
}

// Jump reads only the held state. On the poll where the key goes down, which gives just pressed,
// nothing jumps yet.
TEST_F(RideHandTest, AJumpKeyTakesEffectOnItsSecondTickAsTheButtonDoes) {
    fake.keyState[KEY_UP] = true;
    pollInput(input());
    EXPECT_FALSE(readRideHand(input()).jumpHeld);
    pollInput(input());
    EXPECT_TRUE(readRideHand(input()).jumpHeld);
}

// Pause and leave fire on the just-released state, so a press alone gives nothing and the release
// poll gives the flag.
TEST_F(RideHandTest, PauseAndLeaveActOnReleaseFromKeysAndPad) {
    fake.keyState[KEY_P] = true;
    pollInput(input());
    fake.keyState[KEY_P] = false;
    pollInput(input());
    EXPECT_TRUE(readRideHand(input()).pauseReleased);

    fake.sticks[0].button[7].b = 1;   // Start
    // P was released on the previous poll and now reads up, so this false also shows that the
    // release flag lasts a single poll.
    pollInput(input());
    EXPECT_FALSE(readRideHand(input()).pauseReleased);
    fake.sticks[0].button[7].b = 0;
    pollInput(input());
    EXPECT_TRUE(readRideHand(input()).pauseReleased);

    fake.sticks[0].button[PAD_BACK_BUTTON].b = 1;
    pollInput(input());
    fake.sticks[0].button[PAD_BACK_BUTTON].b = 0;
    pollInput(input());
    EXPECT_TRUE(readRideHand(input()).escReleased);
}

TEST_F(RideHandTest, ThePadsStickLeansInProportionPastItsDeadZone) {
    const struct {
        int position;
        int32_t lean;
    } cases[] = {{0, 0}, {STICK_DEAD_ZONE - 1, 0}, {-(STICK_DEAD_ZONE - 1), 0}, {127, STICK_LEAN_PER_TICK},
                 {-128, -STICK_LEAN_PER_TICK}, {76, 8}, {-76, -8}};
    // The lean comes from this poll's position alone, so no hold is needed. The position carries
    // over between cases, but each poll replaces it. With no key or mouse input, readRideHand must
    // agree with stickLean.
    for (const auto& c : cases) {
        fake.sticks[0].stick[0].axis[0].pos = c.position;
        pollInput(input());
        EXPECT_EQ(readRideHand(input()).leanDX, c.lean) << "stick at " << c.position;
        EXPECT_EQ(stickLean(c.position), c.lean) << "stick at " << c.position;
    }
    // Growing tilt never leans less.
    for (int p = -128; p < 127; ++p) EXPECT_LE(stickLean(p), stickLean(p + 1)) << p;
}

TEST_F(RideHandTest, PadButtonsJumpAndTuckAndTheMouseStillCounts) {
    fake.sticks[0].button[0].b = 1;
    fake.sticks[0].button[1].b = 1;
    fake.mx += 5;
    // The mouse moved 5 before this poll. The next two polls see the 7 and then 0, so the final
    // check sees only the latest 3.
    pollInput(input());
    fake.mx += 7;
    const RideHand hand = holdFor2Polls();
    EXPECT_TRUE(hand.jumpHeld);
    EXPECT_TRUE(hand.tuckHeld);
    fake.mx += 3;
    fake.keyState[KEY_RIGHT] = true;
    pollInput(input());
    // Right went down on this very poll. Unlike jump, lean from a key counts on its first,
    // just-pressed poll, and it adds to the mouse movement.
    EXPECT_EQ(readRideHand(input()).leanDX, 3 + KEY_LEAN_PER_TICK) << "mouse and key add up";
}

TEST_F(RideHandTest, RemappedKeysAndButtonsReplaceTheDefaults) {
    // Bindings are indexed by action, so overwriting an entry takes the old key or button away
    // from that action rather than adding a second one.
    controlBindings().key[ACTION_JUMP] = KEY_W;
    controlBindings().padButton[ACTION_TUCK] = 3;
    fake.keyState[KEY_UP] = true;
    fake.sticks[0].button[1].b = 1;
    RideHand hand = holdFor2Polls();
    EXPECT_FALSE(hand.jumpHeld) << "Up no longer jumps";
    EXPECT_FALSE(hand.tuckHeld) << "button 2 no longer tucks";
    // Up and button 1 are still down, so the pass here comes from the new bindings alone.
    fake.keyState[KEY_W] = true;
    fake.sticks[0].button[3].b = 1;
    hand = holdFor2Polls();
    EXPECT_TRUE(hand.jumpHeld);
    EXPECT_TRUE(hand.tuckHeld);
}

TEST(BindingsTest, AKeyOrButtonBelongsToOneActionOnly) {
    const ControlBindings b = defaultBindings();
    // The third argument is the action being bound, and it is left out of the search. Up, held by
    // jump, counts as taken only when binding tuck.
    EXPECT_EQ(actionHoldingKey(b, KEY_UP, ACTION_TUCK), ACTION_JUMP);
    EXPECT_EQ(actionHoldingKey(b, KEY_UP, ACTION_JUMP), -1) << "its own key is not taken";
    EXPECT_EQ(actionHoldingKey(b, KEY_W, ACTION_JUMP), -1);
    EXPECT_EQ(actionHoldingButton(b, 1, ACTION_JUMP), ACTION_TUCK);
    EXPECT_EQ(actionHoldingButton(b, NO_BUTTON, ACTION_JUMP), -1) << "the stick is no button";
}

// Every save and load here goes through settings.ini in the temporary directory.
TEST(BindingsTest, SavedBindingsComeBackAtTheNextStartAndBadOnesGiveTheDefault) {
    ScopedTempDir dir;
    ControlBindings b = defaultBindings();
    b.key[ACTION_JUMP] = KEY_W;
    b.padButton[ACTION_PAUSE] = 9;
    saveBindings(b);
    ControlBindings read = defaultBindings();
    loadBindings(read);
    EXPECT_EQ(read.key[ACTION_JUMP], KEY_W);
    EXPECT_EQ(read.padButton[ACTION_PAUSE], 9);
    EXPECT_EQ(read.key[ACTION_TUCK], KEY_DOWN);

    // All four values are rejected, and each falls back to the default, not to the KEY_W left in
    // read by the earlier load. A pad button of 9 was accepted above, while 12 and −5 are not.
    dir.writeFile("settings.ini", "[controls]\nkey_jump = 0\nkey_tuck = 500\npad_jump = 12\npad_tuck = -5\n");
    loadBindings(read);
    const ControlBindings defaults = defaultBindings();
    EXPECT_EQ(read.key[ACTION_JUMP], defaults.key[ACTION_JUMP]);
    EXPECT_EQ(read.key[ACTION_TUCK], defaults.key[ACTION_TUCK]);
    EXPECT_EQ(read.padButton[ACTION_JUMP], defaults.padButton[ACTION_JUMP]);
    EXPECT_EQ(read.padButton[ACTION_TUCK], defaults.padButton[ACTION_TUCK]);
    // What was read is written back: every binding stands in the file.
    EXPECT_NE(dir.readFile("settings.ini").find("key_leanleft"), std::string::npos);
    EXPECT_NE(dir.readFile("settings.ini").find("pad_pause"), std::string::npos);
}

}  // namespace
