// Which devices to use, read from the control file, and their installation and removal.
#include <allegro.h>

#include <cstring>

#include "base/paths.h"
#include "core/system_driver.h"
#include "base/config_text.h"
#include "input/input.h"

namespace {
// The single input state of the process, reached through input().
CInput inputInstance;
const char* const CONTROL_FILE = "data\\control-1.hmd";
}  // namespace

CInput& input() { return inputInstance; }

void initInput(CInput& in) {
    // Everything is cleared first, so a device the file leaves off stays disabled and is never
    // polled.
    in.mouseCapture = 0;
    in.joystickCount = 0;
    in.keyboardEnabled = 0;
    in.mouseEnabled = 0;
    in.lastMouseX = in.lastMouseY = 0;
    in.mouseDX = in.mouseDY = 0;
    std::memset(in.joystickButtons, 0, sizeof in.joystickButtons);
    std::memset(in.keys, 0, sizeof in.keys);
    std::memset(in.mouseButtons, 0, sizeof in.mouseButtons);
    std::memset(in.joystickStickX, 0, sizeof in.joystickStickX);

    selectConfigForWriting(nativePath(CONTROL_FILE));
    // Each switch defaults to 0 when absent and is written back, so the file ends up holding all
    // three.
    const int useKeyboard = get_config_int("controlTypes", "useKeyboard", 0);
    set_config_int("controlTypes", "useKeyboard", useKeyboard);
    const int useMouse = get_config_int("controlTypes", "useMouse", 0);
    set_config_int("controlTypes", "useMouse", useMouse);
    const int useJoysticks = get_config_int("controlTypes", "useJoysticks", 0);
    set_config_int("controlTypes", "useJoysticks", useJoysticks);
    releaseConfig("release");

    installDevices(in, useMouse, useKeyboard, useJoysticks);
}

void installDevices(CInput& in, int useMouse, int useKeyboard, int useJoysticks) {
    SystemDriver& system = systemDriver();
    if (useMouse) {
        system.installMouse();
        // The flag holds the value read from the file, and any nonzero value means enabled.
        in.mouseEnabled = useMouse;
        // The last position is the current one, so the first poll sees no movement.
        system.resetMouseCounters();
        in.lastMouseX = system.mouseX();
        in.lastMouseY = system.mouseY();
    }
    if (useKeyboard) {
        system.installKeyboard();
        in.keyboardEnabled = useKeyboard;
    }
    if (useJoysticks) {
        system.installJoysticks();
        // Every stick is calibrated before the count is stored; when no sticks are found the count
        // stays 0 and pollInput skips joysticks.
        for (int i = 0; i < system.joystickCount(); ++i) system.calibrateJoystick(i);
        in.joystickCount = system.joystickCount();
    }
}

// Removes only the devices the flags mark as installed; the flags themselves are left unchanged.
void removeDevices(CInput& in) {
    SystemDriver& system = systemDriver();
    if (in.mouseEnabled) system.removeMouse();
    if (in.keyboardEnabled) system.removeKeyboard();
    if (in.joystickCount) system.removeJoysticks();
}
