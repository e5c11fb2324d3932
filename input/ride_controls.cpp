/*
 * Turns one poll of the devices into a RideHand. readRideHand ORs the mouse buttons with the bound
 * keys and pad buttons for jump and tuck, reads Esc and pause on release, and sums mouse dx, the
 * lean keys and the first pad's stick into one horizontal movement. Bound keys go through
 * slotOfKeyCode, so a code the input layer does not track never counts as down, while pad buttons
 * are checked on every polled pad. The bindings in use live in one function-local static, seeded
 * from defaultBindings, and the two lookup helpers report which other action already holds a key
 * or button.
 */
#include "input/ride_controls.h"

#include <allegro.h>

namespace {

struct ActionNames {
    const char* shown;
    const char* stored;
};
constexpr ActionNames NAMES[RIDE_ACTION_COUNT] = {
    {"Lean left", "leanleft"}, {"Lean right", "leanright"}, {"Jump", "jump"}, {"Tuck", "tuck"}, {"Pause", "pause"},
};

// A code with no slot (-1) answers false instead of querying slot -1.
bool keyIn(const CInput& in, int keyCode, int32_t state) {
    const int slot = slotOfKeyCode(keyCode);
    return slot >= 0 && queryAction(in, {DEVICE_KEYBOARD, slot, state});
}

bool buttonIn(const CInput& in, int button, int32_t state) {
    // NO_BUTTON and anything past button 11 fail here, so an action without a pad button is never
    // down by pad; otherwise any of the first four polled pads is enough.
    if (button < 0 || button >= JOYSTICK_BUTTON_COUNT) return false;
    for (int j = 0; j < in.joystickCount && j < MAX_POLLED_JOYSTICKS; ++j) {
        if (queryAction(in, {DEVICE_JOYSTICK_FIRST + j, button, state})) return true;
    }
    return false;
}

// Held by key or by pad (down now and at the previous poll, as the mouse's jump and tuck).
bool held(const CInput& in, const ControlBindings& b, int action) {
    return keyIn(in, b.key[action], CONTROL_HELD) || buttonIn(in, b.padButton[action], CONTROL_HELD);
}

// Down now: a lean key moves the rider from the tick it goes down, as the mouse would.
bool down(const CInput& in, const ControlBindings& b, int action) {
    // Down means a history of 3 or 2; a control just released (1) no longer leans.
    return held(in, b, action) || keyIn(in, b.key[action], CONTROL_JUST_PRESSED) ||
           buttonIn(in, b.padButton[action], CONTROL_JUST_PRESSED);
}

}  // namespace

// Out-of-range actions get an empty name instead of a read past NAMES.
const char* rideActionName(int action) { return action >= 0 && action < RIDE_ACTION_COUNT ? NAMES[action].shown : ""; }
const char* rideActionKeyName(int action) {
    return action >= 0 && action < RIDE_ACTION_COUNT ? NAMES[action].stored : "";
}

ControlBindings defaultBindings() {
    ControlBindings b;
    b.key[ACTION_LEAN_LEFT] = KEY_LEFT;
    b.key[ACTION_LEAN_RIGHT] = KEY_RIGHT;
    b.key[ACTION_JUMP] = KEY_UP;
    b.key[ACTION_TUCK] = KEY_DOWN;
    b.key[ACTION_PAUSE] = KEY_P;
    // The lean actions have no button by default, so the pad leans with its stick.
    b.padButton[ACTION_LEAN_LEFT] = NO_BUTTON;
    b.padButton[ACTION_LEAN_RIGHT] = NO_BUTTON;
    b.padButton[ACTION_JUMP] = 0;
    b.padButton[ACTION_TUCK] = 1;
    b.padButton[ACTION_PAUSE] = 7;
    return b;
}

ControlBindings& controlBindings() {
    // Built once, on the first call.
    static ControlBindings bindings = defaultBindings();
    return bindings;
}

// `except` lets a rebinding skip the action being rebound; the first other action in enum order
// wins.
int actionHoldingKey(const ControlBindings& b, int keyCode, int except) {
    for (int a = 0; a < RIDE_ACTION_COUNT; ++a) {
        if (a != except && b.key[a] == keyCode) return a;
    }
    return -1;
}

int actionHoldingButton(const ControlBindings& b, int button, int except) {
    // NO_BUTTON is never reported as taken, so any number of actions may have no button.
    if (button == NO_BUTTON) return -1;
    for (int a = 0; a < RIDE_ACTION_COUNT; ++a) {
        if (a != except && b.padButton[a] == button) return a;
    }
    return -1;
}

int32_t keyLean(bool leftHeld, bool rightHeld) {
    // Both keys held cancel out: 8 - 8 = 0.
    return (rightHeld ? KEY_LEAN_PER_TICK : 0) - (leftHeld ? KEY_LEAN_PER_TICK : 0);
}

int32_t stickLean(int stickPosition) {
    // Out-of-range positions are clamped first.
    const int p = stickPosition < -128 ? -128 : (stickPosition > 127 ? 127 : stickPosition);
    if (p > -STICK_DEAD_ZONE && p < STICK_DEAD_ZONE) return 0;
    // Past the dead zone the lean grows evenly from nothing to full at the stick's end.
    const int32_t span = 128 - STICK_DEAD_ZONE;
    // Counting from the dead zone's edge gives -105..104 past it; for example p = 127 gives 104 *
    // 16 / 104 = 16, p = 30 gives 7 * 16 / 104 = 1, p = -128 gives -105 * 16 / 104 = -16 with the
    // division truncating toward zero.
    const int32_t beyond = p > 0 ? p - STICK_DEAD_ZONE + 1 : p + STICK_DEAD_ZONE - 1;
    return beyond * STICK_LEAN_PER_TICK / span;
}

RideHand readRideHand(const CInput& in, const ControlBindings& b) {
    RideHand hand;
    // Esc uses its fixed slot and the Back button is fixed at 6, whatever the bindings say.
    hand.escReleased = queryAction(in, {DEVICE_KEYBOARD, SLOT_ESC, CONTROL_JUST_RELEASED}) ||
                       buttonIn(in, PAD_BACK_BUTTON, CONTROL_JUST_RELEASED);
    hand.pauseReleased = keyIn(in, b.key[ACTION_PAUSE], CONTROL_JUST_RELEASED) ||
                         buttonIn(in, b.padButton[ACTION_PAUSE], CONTROL_JUST_RELEASED);
    // Left mouse button jumps and right tucks, alongside the bound key and pad button.
    hand.jumpHeld = queryAction(in, {DEVICE_MOUSE, MOUSE_LEFT, CONTROL_HELD}) || held(in, b, ACTION_JUMP);
    hand.tuckHeld = queryAction(in, {DEVICE_MOUSE, MOUSE_RIGHT, CONTROL_HELD}) || held(in, b, ACTION_TUCK);

    int dx = 0, dy = 0;
    getMouseMovement(in, dx, dy);
    // Mouse and keys add rather than replace: a mouse dx of 5 with the right lean key down gives 5
    // + 8 = 13.
    int32_t lean = dx + keyLean(down(in, b, ACTION_LEAN_LEFT), down(in, b, ACTION_LEAN_RIGHT));
    // Lean buttons on the pad count as keys; otherwise the first pad's stick leans.
    if (in.joystickCount > 0) lean += stickLean(in.joystickStickX[0]);
    hand.leanDX = lean;
    return hand;
}
