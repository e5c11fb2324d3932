// Once per tick every enabled device is sampled into the control histories; states query them.
#include <allegro.h>

#include "core/system_driver.h"
#include "input/input.h"

// Slots number the polled keys without gaps, and each range of key codes is shifted down onto
// them, so slot 93 reads key code 99 and slot 100 reads 115.
int keyCodeOfSlot(int slot) {
    if (slot < 93) return slot + 1;          // KEY_A .. KEY_PAUSE
    if (slot < 96) return slot - 93 + 99;    // KEY_AT .. KEY_COLON2
    if (slot < 100) return slot - 96 + 103;  // KEY_EQUALS_PAD .. KEY_COMMAND
    return slot - 100 + 115;                 // KEY_LSHIFT .. KEY_CAPSLOCK
}

// Inverse of keyCodeOfSlot: codes 94 to 98, 102, 107 to 114 and anything outside 1 to 126 have no
// slot and give -1, while key code 100 gives slot 94.
int slotOfKeyCode(int keyCode) {
    if (keyCode >= 1 && keyCode <= 93) return keyCode - 1;
    if (keyCode >= 99 && keyCode <= 101) return keyCode - 99 + 93;
    if (keyCode >= 103 && keyCode <= 106) return keyCode - 103 + 96;
    if (keyCode >= 115 && keyCode <= 126) return keyCode - 115 + 100;
    return -1;
}

namespace {

void pollMouse(CInput& in, SystemDriver& system) {
    in.mouseDX = system.mouseX() - in.lastMouseX;
    in.lastMouseX = system.mouseX();
    in.mouseDY = system.mouseY() - in.lastMouseY;
    in.lastMouseY = system.mouseY();

    if (in.mouseCapture) {
        const int w = system.screenWidth();
        const int h = system.screenHeight();
        // Within 90 pixels of an edge the pointer is warped to the middle and the stored position
        // follows it, so the next delta starts from there and the warp never counts as movement;
        // on a screen 640 wide, x 30 becomes 320.
        if (in.lastMouseX < 90 || in.lastMouseX > w - 90) {
            system.positionMouse(w >> 1, in.lastMouseY);
            in.lastMouseX = system.mouseX();
        }
        if (in.lastMouseY < 90 || in.lastMouseY > h - 90) {
            system.positionMouse(in.lastMouseX, h >> 1);
            in.lastMouseY = system.mouseY();
        }
    }

    const int buttons = system.mouseButtons();
    in.mouseButtons[MOUSE_LEFT] = nextControlState(in.mouseButtons[MOUSE_LEFT], (buttons & 1) != 0);
    // MOUSE_BOTH counts as pressed only when bits 1 and 2 are both set.
    in.mouseButtons[MOUSE_BOTH] = nextControlState(in.mouseButtons[MOUSE_BOTH], (buttons & 3) == 3);
    in.mouseButtons[MOUSE_RIGHT] = nextControlState(in.mouseButtons[MOUSE_RIGHT], (buttons & 2) != 0);
}

void pollKeyboard(CInput& in, SystemDriver& system) {
    for (int slot = 0; slot < KEY_SLOT_COUNT; ++slot) {
        // The keys history is indexed by slot, not by key code.
        in.keys[slot] = nextControlState(in.keys[slot], system.keyDown(keyCodeOfSlot(slot)));
    }
}

void pollJoysticks(CInput& in, SystemDriver& system) {
    system.pollJoysticks();
    // Only the first MAX_POLLED_JOYSTICKS sticks get histories; later ones are ignored.
    const int count = in.joystickCount < MAX_POLLED_JOYSTICKS ? in.joystickCount : MAX_POLLED_JOYSTICKS;
    for (int j = 0; j < count; ++j) {
        const JOYSTICK_INFO& stick = system.joystick(j);
        for (int b = 0; b < JOYSTICK_BUTTON_COUNT; ++b) {
            in.joystickButtons[j][b] = nextControlState(in.joystickButtons[j][b], stick.button[b].b != 0);
        }
        // The raw position of the first axis, or 0 when the stick reports no axis.
        in.joystickStickX[j] = stick.num_sticks > 0 && stick.stick[0].num_axis > 0 ? stick.stick[0].axis[0].pos : 0;
        for (int axis = 0; axis < 2; ++axis) {
            // Entries 0 and 1 take the d1 flags of axes 0 and 1, and entries 2 and 3 take their d2
            // flags.
            in.joystickAxes[j][axis] = nextControlState(in.joystickAxes[j][axis], stick.stick[0].axis[axis].d1 != 0);
            in.joystickAxes[j][axis + 2] =
                nextControlState(in.joystickAxes[j][axis + 2], stick.stick[0].axis[axis].d2 != 0);
        }
    }
}

}  // namespace

// Devices that are not enabled are not sampled, so their histories keep whatever they last held.
void pollInput(CInput& in) {
    SystemDriver& system = systemDriver();
    if (in.mouseEnabled) pollMouse(in, system);
    if (in.keyboardEnabled) pollKeyboard(in, system);
    if (in.joystickCount) pollJoysticks(in, system);
}

int queryAction(const CInput& in, const ActionQuery& query) {
    // -1 marks a device or code outside the polled range, so such a query matches only when it
    // wants -1.
    int32_t value = -1;
    if (query.device == DEVICE_KEYBOARD) {
        // For the keyboard, code is a slot as numbered by keyCodeOfSlot, not a key code.
        if (query.code >= 0 && query.code < KEY_SLOT_COUNT) value = in.keys[query.code];
    } else if (query.device == DEVICE_MOUSE) {
        if (query.code >= 0 && query.code < MOUSE_ENTRY_COUNT) value = in.mouseButtons[query.code];
    } else if (query.device >= DEVICE_JOYSTICK_FIRST && query.device < DEVICE_JOYSTICK_FIRST + MAX_POLLED_JOYSTICKS) {
        if (query.code >= 0 && query.code < JOYSTICK_BUTTON_COUNT)
            value = in.joystickButtons[query.device - DEVICE_JOYSTICK_FIRST][query.code];
    }
    return value == query.wantedState ? 1 : 0;
}

// Gives the delta of the last poll, which stays the same until the next pollMouse.
void getMouseMovement(const CInput& in, int& dx, int& dy) {
    dx = in.mouseDX;
    dy = in.mouseDY;
}

void setMouseCapture(CInput& in, uint8_t flag) { in.mouseCapture = flag; }
