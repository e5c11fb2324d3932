// The player's key and pad bindings in settings.ini.
#include <allegro.h>

#include <string>

#include "base/config_text.h"
#include "base/paths.h"
#include "input/ride_controls.h"

namespace {

const char* const SECTION = "controls";

// The key and pad entries of an action share its key name, as in key_ or pad_ followed by that
// name.
std::string keyEntry(int action) { return std::string("key_") + rideActionKeyName(action); }
std::string padEntry(int action) { return std::string("pad_") + rideActionKeyName(action); }

void write(const ControlBindings& b) {
    for (int a = 0; a < RIDE_ACTION_COUNT; ++a) {
        set_config_int(SECTION, keyEntry(a).c_str(), b.key[a]);
        set_config_int(SECTION, padEntry(a).c_str(), b.padButton[a]);
    }
}

}  // namespace

void loadBindings(ControlBindings& b) {
    const ControlBindings defaults = defaultBindings();
    // Opened for writing because the checked values are written back before release.
    selectConfigForWriting(nativePath(SETTINGS_FILE_NAME));
    for (int a = 0; a < RIDE_ACTION_COUNT; ++a) {
        const int key = get_config_int(SECTION, keyEntry(a).c_str(), defaults.key[a]);
        // A stored key is kept only if it has a slot to be polled through; key code 95, for
        // example, falls back to the default.
        b.key[a] = slotOfKeyCode(key) >= 0 ? key : defaults.key[a];
        const int button = get_config_int(SECTION, padEntry(a).c_str(), defaults.padButton[a]);
        // NO_BUTTON is the lowest value accepted, and anything at or past JOYSTICK_BUTTON_COUNT
        // goes back to the default.
        b.padButton[a] = button >= NO_BUTTON && button < JOYSTICK_BUTTON_COUNT ? button : defaults.padButton[a];
    }
    // Writing back leaves the file with every entry present and corrected.
    write(b);
    releaseConfig("release");
}

void saveBindings(const ControlBindings& b) {
    selectConfigForWriting(nativePath(SETTINGS_FILE_NAME));
    write(b);
    releaseConfig("release");
}
