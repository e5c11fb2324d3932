// Per-tick sampling of keys, mouse and joysticks into two-bit histories, and the queries on them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/input.h"
#include "support/fake_system_driver.h"

namespace {

// A fresh input record with the given devices enabled, as start-up leaves it.
CInput enabledInput(bool keyboard, bool mouse, int joysticks = 0) {
    CInput in;
    in.keyboardEnabled = keyboard ? 1 : 0;
    in.mouseEnabled = mouse ? 1 : 0;
    in.joystickCount = joysticks;
    return in;
}

// Reads the raw two-bit history of a key slot, so expectations can be written as the numbers 0 to
// 3 rather than as named states.
int keyState(const CInput& in, int slot) { return in.keys[slot]; }

// The expected numbers follow from a two-bit history, down now times two plus down at the previous
// poll: 2 is just pressed, 3 held, 1 just released and 0 up.
TEST(ControlHistoryTest, PressHoldReleaseSequences) {
    struct Case {
        const char* what;
        std::vector<bool> downAtPoll;
        std::vector<int> expected;
    };
    // Trace of "released and pressed again": down after up gives 2, up after down gives 1, down
    // after up gives 2 again, and down after down gives 3.
    const std::vector<Case> cases = {
        {"held three polls then released", {true, true, true, false, false}, {2, 3, 3, 1, 0}},
        {"down for a single poll", {true, false, false}, {2, 1, 0}},
        {"released and pressed again", {true, false, true, true}, {2, 1, 2, 3}},
        {"never pressed", {false, false}, {0, 0}},
    };
    for (const Case& c : cases) {
        // A new fake and a new record per case keep one sequence's last poll from becoming the
        // next sequence's previous bit.
        FakeSystemDriver fake;
        CInput in = enabledInput(true, false);
        for (std::size_t i = 0; i < c.downAtPoll.size(); ++i) {
            fake.keyState[KEY_SPACE] = c.downAtPoll[i];
            pollInput(in);
            EXPECT_EQ(keyState(in, SLOT_SPACE), c.expected[i]) << c.what << " at poll " << i;
        }
    }
}

// A query answers only for the exact state asked for, on the keyboard and the mouse alike: at each
// poll of a press, hold and release exactly one of the four wanted states is true.
TEST(ControlHistoryTest, EachPollAnswersExactlyTheWantedState) {
    // The first poll is up, so the sequence also shows that an untouched control reads CONTROL_UP
    // before any press.
    const bool downAtPoll[] = {false, true, true, false, false};
    const int stateAtPoll[] = {CONTROL_UP, CONTROL_JUST_PRESSED, CONTROL_HELD, CONTROL_JUST_RELEASED, CONTROL_UP};
    FakeSystemDriver fake;
    CInput in = enabledInput(true, true);
    for (int poll = 0; poll < 5; ++poll) {
        fake.keyState[KEY_ESC] = downAtPoll[poll];
        // Bit 0 of the button mask is the left button, so the mouse's left entry gets the same
        // press pattern as Esc.
        fake.buttons = downAtPoll[poll] ? 1 : 0;
        pollInput(in);
        // The loop walks all four state values, 0 to 3, so a query that also answered yes for some
        // other state would fail, not just one that missed the right state.
        for (int wanted = CONTROL_UP; wanted <= CONTROL_HELD; ++wanted) {
            const int expected = wanted == stateAtPoll[poll] ? 1 : 0;
            EXPECT_EQ(queryAction(in, {DEVICE_KEYBOARD, SLOT_ESC, wanted}), expected) << "poll " << poll << " wanted " << wanted;
            EXPECT_EQ(queryAction(in, {DEVICE_MOUSE, MOUSE_LEFT, wanted}), expected) << "poll " << poll << " wanted " << wanted;
            // The right button was never pressed.
            EXPECT_EQ(queryAction(in, {DEVICE_MOUSE, MOUSE_RIGHT, wanted}), wanted == CONTROL_UP ? 1 : 0);
        }
    }
}

// A click seen down for a single poll goes 0, 2, 1, 0 over the four polls. It never reaches 3, so
// code waiting for a held button misses it, and just pressed fires exactly once.
TEST(ControlHistoryTest, OneTickClickIsNeverHeldButJustPressedOnce) {
    FakeSystemDriver fake;
    CInput in = enabledInput(false, true);
    int heldSeen = 0, pressedSeen = 0;
    const int buttonsAtPoll[] = {0, 1, 0, 0};
    for (int buttons : buttonsAtPoll) {
        fake.buttons = buttons;
        pollInput(in);
        heldSeen += queryAction(in, {DEVICE_MOUSE, MOUSE_LEFT, CONTROL_HELD});
        pressedSeen += queryAction(in, {DEVICE_MOUSE, MOUSE_LEFT, CONTROL_JUST_PRESSED});
    }
    EXPECT_EQ(heldSeen, 0);
    EXPECT_EQ(pressedSeen, 1);
}

// Every slot the game can address maps onto the library's key code of that key, and only that slot
// follows the key.
TEST(KeySlotTest, SlotsFollowTheLibraryKeyCodes) {
    struct Case {
        int slot;
        int keyCode;
        const char* name;
    };
    // Going by these pairs, letters fill slots 0 to 25, digits start at 26, keypad digits at 36,
    // and F1 to F12 take 46 to 57. The remaining cases pin single keys up to CapsLock at 111.
    const std::vector<Case> cases = {
        {0, KEY_A, "A"},           {25, KEY_Z, "Z"},          {26, KEY_0, "0"},
        {15, KEY_P, "P"},          {36, KEY_0_PAD, "0 pad"},  {46, KEY_F1, "F1"},
        {57, KEY_F12, "F12"},      {58, KEY_ESC, "Esc"},      {66, KEY_ENTER, "Enter"},
        {74, KEY_SPACE, "Space"},  {92, KEY_PAUSE, "Pause"},  {93, KEY_AT, "@"},
        {94, KEY_CIRCUMFLEX, "^"}, {95, KEY_COLON2, ":2"},    {96, KEY_EQUALS_PAD, "= pad"},
        {97, KEY_BACKQUOTE, "`"},  {98, KEY_SEMICOLON, ";"},  {99, KEY_COMMAND, "Command"},
        {100, KEY_LSHIFT, "LShift"}, {104, KEY_ALT, "Alt"},   {111, KEY_CAPSLOCK, "CapsLock"},
    };
    for (const Case& c : cases) {
        FakeSystemDriver fake;
        CInput in = enabledInput(true, false);
        // Only this one code is down, so a second slot leaving CONTROL_UP would mean two slots
        // read the same key.
        fake.keyState[c.keyCode] = true;
        pollInput(in);
        for (int slot = 0; slot < KEY_SLOT_COUNT; ++slot) {
            EXPECT_EQ(in.keys[slot], slot == c.slot ? CONTROL_JUST_PRESSED : CONTROL_UP)
                << c.name << " down, slot " << slot;
        }
    }
}

TEST(KeySlotTest, UntrackedCodesHaveNoSlot) {
    // Indexed by library key code. The two ASSERTs stop the check before an out-of-range code
    // could index past the vector, and they also require that no slot maps to code 0.
    std::vector<bool> used(KEY_MAX, false);
    for (int slot = 0; slot < KEY_SLOT_COUNT; ++slot) {
        const int code = keyCodeOfSlot(slot);
        ASSERT_GT(code, 0);
        ASSERT_LT(code, KEY_MAX);
        // A code seen twice would make one physical key drive two slots.
        EXPECT_FALSE(used[code]) << "code " << code << " has two slots";
        used[code] = true;
    }
    // These codes are left out of the slot table, so pressing one of them must be ignored rather
    // than landing in some slot.
    for (int code : {KEY_ABNT_C1, KEY_YEN, KEY_KANA, KEY_CONVERT, KEY_NOCONVERT, KEY_KANJI, KEY_UNKNOWN1,
                     KEY_UNKNOWN8}) {
        EXPECT_FALSE(used[code]) << "code " << code;
    }
    // A key without a slot leaves every slot up.
    FakeSystemDriver fake;
    CInput in = enabledInput(true, false);
    fake.keyState[KEY_KANJI] = true;
    pollInput(in);
    for (int slot = 0; slot < KEY_SLOT_COUNT; ++slot) EXPECT_EQ(in.keys[slot], CONTROL_UP);
}

// The both-buttons entry is down only while the mask is 3, so it has its own edges. At the fourth
// poll, mask 2, it is just released together with the left button while the right button stays
// held.
TEST(MouseEntriesTest, BothButtonsEntryFollowsItsOwnHistory) {
    FakeSystemDriver fake;
    CInput in = enabledInput(false, true);
    struct Poll {
        int buttons;
        int left, both, right;
    };
    const std::vector<Poll> polls = {
        {1, 2, 0, 0},   // left pressed
        {3, 3, 2, 2},   // right joins: both just pressed
        {3, 3, 3, 3},
        {2, 1, 1, 3},   // left let go
        {0, 0, 0, 1},
    };
    for (std::size_t i = 0; i < polls.size(); ++i) {
        fake.buttons = polls[i].buttons;
        pollInput(in);
        EXPECT_EQ(in.mouseButtons[MOUSE_LEFT], polls[i].left) << "poll " << i;
        EXPECT_EQ(in.mouseButtons[MOUSE_BOTH], polls[i].both) << "poll " << i;
        EXPECT_EQ(in.mouseButtons[MOUSE_RIGHT], polls[i].right) << "poll " << i;
        // Entries 3 and 4 exist in the table but follow neither bit of this mask.
        EXPECT_EQ(in.mouseButtons[3], CONTROL_UP);
        EXPECT_EQ(in.mouseButtons[4], CONTROL_UP);
    }
}

TEST(MouseMovementTest, MovementIsTheDifferenceBetweenPolls) {
    FakeSystemDriver fake;
    CInput in = enabledInput(false, true);
    fake.mx = 500;
    fake.my = 400;
    // Matching lastMouse to the pointer makes the first difference come from the first path point
    // alone: 510 − 500 gives 10.
    in.lastMouseX = 500;
    in.lastMouseY = 400;
    const int path[][2] = {{510, 400}, {510, 390}, {480, 420}, {480, 420}};
    // Each row is the path point minus the previous one. At the third poll, 480 − 510 = −30 and
    // 420 − 390 = 30; the fourth poll repeats the point and gives 0.
    const int expected[][2] = {{10, 0}, {0, -10}, {-30, 30}, {0, 0}};
    for (int i = 0; i < 4; ++i) {
        fake.mx = path[i][0];
        fake.my = path[i][1];
        pollInput(in);
        // 99 is not any expected value, so a call that left its outputs unwritten would fail
        // instead of passing on stale zeros.
        int dx = 99, dy = 99;
        getMouseMovement(in, dx, dy);
        EXPECT_EQ(dx, expected[i][0]) << "poll " << i;
        EXPECT_EQ(dy, expected[i][1]) << "poll " << i;
    }
}

// With capture on, a pointer within 90 pixels of an edge jumps to the middle of that axis; the jump
// is not movement.
TEST(MouseCaptureTest, PointerNearAnEdgeJumpsToTheMiddle) {
    // The rows set the thresholds: on x, 89 jumps and 90 stays, while 934 stays and 935 jumps; on
    // y, 89 and 679 jump. The difference is taken before the jump, e.g. 89 − 512 = −423.
    struct Case {
        const char* what;
        int x, y;            // pointer at the poll (previous poll at 512, 384)
        int afterX, afterY;  // pointer after the poll
        int dx, dy;
    };
    const std::vector<Case> cases = {
        {"x 95 stays", 95, 384, 95, 384, -417, 0},
        {"x 90 stays", 90, 384, 90, 384, -422, 0},
        {"x 89 jumps", 89, 384, 512, 384, -423, 0},
        {"x 934 stays", 934, 384, 934, 384, 422, 0},
        {"x 935 jumps", 935, 384, 512, 384, 423, 0},
        {"y 89 jumps", 512, 89, 512, 384, 0, -295},
        {"y 95 stays", 512, 95, 512, 95, 0, -289},
        {"y 679 jumps", 512, 679, 512, 384, 0, 295},
        {"corner jumps on both axes", 20, 700, 512, 384, -492, 316},
    };
    for (const Case& c : cases) {
        FakeSystemDriver fake;
        CInput in = enabledInput(false, true);
        setMouseCapture(in, 1);
        in.lastMouseX = 512;
        in.lastMouseY = 384;
        fake.mx = c.x;
        fake.my = c.y;
        pollInput(in);
        // The poll writes the pointer back into the fake, which is how the jump to 512 or 384
        // shows up here.
        EXPECT_EQ(fake.mx, c.afterX) << c.what;
        EXPECT_EQ(fake.my, c.afterY) << c.what;
        EXPECT_EQ(in.mouseDX, c.dx) << c.what;
        EXPECT_EQ(in.mouseDY, c.dy) << c.what;
        // The next poll with the hand still sees no movement from the jump.
        pollInput(in);
        EXPECT_EQ(in.mouseDX, 0) << c.what;
        EXPECT_EQ(in.mouseDY, 0) << c.what;
    }
}

// The point 20, 20 lies within 90 pixels of two edges, so only capture being off keeps the pointer
// where it is.
TEST(MouseCaptureTest, OffCaptureLeavesThePointerAlone) {
    FakeSystemDriver fake;
    CInput in = enabledInput(false, true);
    fake.mx = 20;
    fake.my = 20;
    pollInput(in);
    EXPECT_EQ(fake.mx, 20);
    EXPECT_EQ(fake.my, 20);
}

// Each device gets a distinct press: key P, the right mouse button through mask 2, button 0 on
// stick 0 and button 11 on stick 1. A device reading another device's table would therefore show
// up as a wrong JUST_PRESSED.
TEST(QueryActionTest, EachDeviceReadsItsOwnControls) {
    FakeSystemDriver fake;
    fake.joysticksInstalled = true;
    fake.joysticksPresent = 2;
    fake.sticks[1].button[11].b = 1;
    fake.sticks[0].button[0].b = 1;
    fake.keyState[KEY_P] = true;
    fake.buttons = 2;
    CInput in = enabledInput(true, true, 2);
    pollInput(in);

    struct Case {
        ActionQuery query;
        int expected;
    };
    // A stick beyond the two present, DEVICE_JOYSTICK_FIRST + 2, still answers up. Device codes 2,
    // 7 and −1, and codes past each table, give 0 even for CONTROL_UP, so a 0 answer does not mean
    // the control is down.
    const std::vector<Case> cases = {
        {{DEVICE_KEYBOARD, SLOT_P, CONTROL_JUST_PRESSED}, 1},
        {{DEVICE_KEYBOARD, SLOT_P, CONTROL_HELD}, 0},
        {{DEVICE_KEYBOARD, SLOT_ESC, CONTROL_UP}, 1},
        {{DEVICE_MOUSE, MOUSE_RIGHT, CONTROL_JUST_PRESSED}, 1},
        {{DEVICE_MOUSE, MOUSE_LEFT, CONTROL_UP}, 1},
        {{DEVICE_MOUSE, 3, CONTROL_UP}, 1},
        {{DEVICE_JOYSTICK_FIRST, 0, CONTROL_JUST_PRESSED}, 1},
        {{DEVICE_JOYSTICK_FIRST, 11, CONTROL_UP}, 1},
        {{DEVICE_JOYSTICK_FIRST + 1, 11, CONTROL_JUST_PRESSED}, 1},
        {{DEVICE_JOYSTICK_FIRST + 1, 0, CONTROL_UP}, 1},
        {{DEVICE_JOYSTICK_FIRST + 2, 0, CONTROL_UP}, 1},
        // Addresses outside the tables match no state at all.
        {{2, 0, CONTROL_UP}, 0},
        {{7, 0, CONTROL_UP}, 0},
        {{-1, 0, CONTROL_UP}, 0},
        {{DEVICE_KEYBOARD, KEY_SLOT_COUNT, CONTROL_UP}, 0},
        {{DEVICE_KEYBOARD, -1, CONTROL_UP}, 0},
        {{DEVICE_MOUSE, MOUSE_ENTRY_COUNT, CONTROL_UP}, 0},
        {{DEVICE_JOYSTICK_FIRST, JOYSTICK_BUTTON_COUNT, CONTROL_UP}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(queryAction(in, c.query), c.expected)
            << "device " << c.query.device << " code " << c.query.code << " wanted " << c.query.wantedState;
    }
    // Stick directions are sampled too: d1 of axis 0, d1 of axis 1, d2 of axis 0, d2 of axis 1.
    fake.sticks[0].stick[0].axis[1].d1 = 1;
    fake.sticks[0].stick[0].axis[0].d2 = 1;
    // One poll after raising the flags, so those two entries read just pressed while the others
    // stay up.
    pollInput(in);
    EXPECT_EQ(in.joystickAxes[0][0], CONTROL_UP);
    EXPECT_EQ(in.joystickAxes[0][1], CONTROL_JUST_PRESSED);
    EXPECT_EQ(in.joystickAxes[0][2], CONTROL_JUST_PRESSED);
    EXPECT_EQ(in.joystickAxes[0][3], CONTROL_UP);
}

// Everything the fake reports is down or moved, and two polls are enough to reach held. Any
// reading from a disabled device would therefore show as a state other than up, or as movement.
TEST(QueryActionTest, DisabledDevicesReadUpWhateverTheLibrarySays) {
    FakeSystemDriver fake;
    for (int code = 0; code < KEY_MAX; ++code) fake.keyState[code] = true;
    fake.buttons = 3;
    fake.mx = 300;
    fake.joysticksInstalled = true;
    fake.joysticksPresent = 1;
    fake.sticks[0].button[0].b = 1;
    CInput in = enabledInput(false, false, 0);
    for (int poll = 0; poll < 2; ++poll) pollInput(in);
    for (int slot = 0; slot < KEY_SLOT_COUNT; ++slot) {
        EXPECT_EQ(queryAction(in, {DEVICE_KEYBOARD, slot, CONTROL_UP}), 1) << slot;
        // Values 1 to 3, the three states other than up.
        for (int wanted = CONTROL_JUST_RELEASED; wanted <= CONTROL_HELD; ++wanted) {
            EXPECT_EQ(queryAction(in, {DEVICE_KEYBOARD, slot, wanted}), 0) << slot;
        }
    }
    EXPECT_EQ(queryAction(in, {DEVICE_MOUSE, MOUSE_LEFT, CONTROL_UP}), 1);
    EXPECT_EQ(queryAction(in, {DEVICE_JOYSTICK_FIRST, 0, CONTROL_UP}), 1);
    EXPECT_EQ(in.mouseDX, 0);
}

// The key goes down after the poll. Queries read the stored history, so asking twice still answers
// up and does not advance it.
TEST(QueryActionTest, QueriesNeverPoll) {
    FakeSystemDriver fake;
    CInput in = enabledInput(true, false);
    pollInput(in);
    fake.keyState[KEY_ENTER] = true;
    EXPECT_EQ(queryAction(in, {DEVICE_KEYBOARD, SLOT_ENTER, CONTROL_UP}), 1);
    EXPECT_EQ(queryAction(in, {DEVICE_KEYBOARD, SLOT_ENTER, CONTROL_UP}), 1);
}

}  // namespace
