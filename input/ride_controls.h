// What the rider's hand does in one tick, from every device at once: the mouse as ever, the
// keyboard (arrow keys by default) and a gamepad (its left stick and face buttons). Whatever the
// device, the ride sees the same four controls and one horizontal movement, so a ride and its
// replay are the same whichever hand rode it.
#pragma once

#include <cstdint>

#include "input/input.h"

// The ride's actions a player can bind to a key or a pad button.
enum RideAction : int {
    ACTION_LEAN_LEFT,
    ACTION_LEAN_RIGHT,
    ACTION_JUMP,
    ACTION_TUCK,
    ACTION_PAUSE,
    RIDE_ACTION_COUNT,
};

// Names as the settings file and the controls page use them.
const char* rideActionName(int action);     // "Lean left", ...
const char* rideActionKeyName(int action);  // "leanleft", ...

constexpr int NO_BUTTON = -1;

struct ControlBindings {
    int key[RIDE_ACTION_COUNT];         // Allegro key code
    int padButton[RIDE_ACTION_COUNT];   // pad button 0..11, or NO_BUTTON (the stick leans)
};

// Left and Right lean, Up jumps, Down tucks, P pauses; the pad's south face button (0) jumps,
// its east one (1) tucks, Start (7) pauses and Back (6) leaves.
ControlBindings defaultBindings();
// The bindings in use; defaults until settings.ini is read.
ControlBindings& controlBindings();

// The bindings kept in settings.ini, [controls]: key_<action> (an Allegro key code) and
// pad_<action> (a pad button, -1 for none). A value out of range keeps the default; what was read
// is written back, so the file shows every binding.
void loadBindings(ControlBindings& bindings);
void saveBindings(const ControlBindings& bindings);

// The action another one already holds that key (or button), or -1: a key has one action only.
int actionHoldingKey(const ControlBindings& b, int keyCode, int except);
int actionHoldingButton(const ControlBindings& b, int button, int except);

// A held lean key moves the rider as the mouse would by this much each tick.
constexpr int32_t KEY_LEAN_PER_TICK = 8;
// The stick at full tilt leans as fast as this; a tilt within the dead zone does nothing.
constexpr int32_t STICK_LEAN_PER_TICK = 16;
constexpr int32_t STICK_DEAD_ZONE = 24;     // of the stick's 128 a side
constexpr int PAD_BACK_BUTTON = 6;

// The lean of the lean keys: only full left, none or full right.
int32_t keyLean(bool leftHeld, bool rightHeld);
// The lean of a stick at position -128..127.
int32_t stickLean(int stickPosition);

struct RideHand {
    bool escReleased = false;   // Esc, or the pad's Back button
    bool pauseReleased = false;
    bool jumpHeld = false;
    bool tuckHeld = false;
    int32_t leanDX = 0;         // as horizontal mouse movement
};

// The hand of the last poll.
RideHand readRideHand(const CInput& in, const ControlBindings& bindings = controlBindings());
