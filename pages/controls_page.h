// The controls page, opened from the options page: the keys and pad buttons of lean left, lean
// right, jump, tuck and pause. Enter on one waits for the new key or button (Esc gives up); a key
// that another action holds is refused with a warning. "Reset to defaults" puts every binding
// back. The bindings are kept in settings.ini.
#pragma once

#include <string>

void showControlsPage();

// A key as the page shows it ("Left", "P", "F3", ...).
std::string keyName(int keyCode);
