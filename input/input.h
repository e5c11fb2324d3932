// Input devices and their control histories. Every key slot, mouse entry and joystick button
// holds a two-bit history: 0 up, 1 just released, 2 just pressed, 3 held.
#pragma once

#include <cstdint>

enum ControlState : int32_t {
    CONTROL_UP = 0,
    CONTROL_JUST_RELEASED = 1,
    CONTROL_JUST_PRESSED = 2,
    CONTROL_HELD = 3,
};

enum InputDevice : int32_t {
    DEVICE_KEYBOARD = 0,
    DEVICE_MOUSE = 1,
    DEVICE_JOYSTICK_FIRST = 3,   // joysticks 0..3 are devices 3..6
};

// Key slots the game asks for.
enum KeySlot : int32_t {
    SLOT_P = 15,
    SLOT_F1 = 46,
    SLOT_F2 = 47,
    SLOT_F3 = 48,
    SLOT_F4 = 49,
    SLOT_F5 = 50,
    SLOT_ESC = 58,
    SLOT_ENTER = 66,
    SLOT_SPACE = 74,
};

// The mouse buttons a control can name; the mouse's entries in the control table.
enum MouseEntry : int32_t {
    MOUSE_LEFT = 0,
    MOUSE_BOTH = 1,
    MOUSE_RIGHT = 2,
};

constexpr int KEY_SLOT_COUNT = 112;
constexpr int MOUSE_ENTRY_COUNT = 5;
constexpr int MAX_POLLED_JOYSTICKS = 4;
constexpr int JOYSTICK_BUTTON_COUNT = 12;

struct ActionQuery {
    int32_t device;
    int32_t code;
    int32_t wantedState;
};

class CInput {
public:
    uint8_t mouseCapture = 0;
    int32_t joystickCount = 0;
    int32_t keyboardEnabled = 0;
    int32_t mouseEnabled = 0;
    int32_t joystickButtons[MAX_POLLED_JOYSTICKS][JOYSTICK_BUTTON_COUNT] = {};
    int32_t joystickAxes[MAX_POLLED_JOYSTICKS][4] = {};
    int32_t keys[KEY_SLOT_COUNT] = {};
    int32_t mouseButtons[MOUSE_ENTRY_COUNT] = {};
    int32_t lastMouseX = 0, lastMouseY = 0;
    int32_t mouseDX = 0, mouseDY = 0;
    // Where the first stick of each pad stands on its horizontal axis, -128..127, at the last poll.
    int32_t joystickStickX[MAX_POLLED_JOYSTICKS] = {};
};

CInput& input();

// Allegro key code of a key slot (slots leave out the codes the game does not track).
int keyCodeOfSlot(int slot);
// The slot of an Allegro key code, or -1 for a code the game does not track.
int slotOfKeyCode(int keyCode);
// The next value of a two-bit history given whether the control is down now.
inline int32_t nextControlState(int32_t previous, bool downNow) { return (previous >> 1) | (downNow ? 2 : 0); }

void initInput(CInput& in);
void installDevices(CInput& in, int useMouse, int useKeyboard, int useJoysticks);
void removeDevices(CInput& in);
void pollInput(CInput& in);
int queryAction(const CInput& in, const ActionQuery& query);
void getMouseMovement(const CInput& in, int& dx, int& dy);
void setMouseCapture(CInput& in, uint8_t flag);
