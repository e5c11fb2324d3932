// The keys and buttons the pages answer, as control queries.
#pragma once

#include "input/input.h"

namespace pagekeys {
// A query is true on the pass its control changes, or for as long as it is held, as its third
// field says.
constexpr ActionQuery LEFT_PRESSED{DEVICE_MOUSE, MOUSE_LEFT, CONTROL_JUST_PRESSED};
constexpr ActionQuery F1_PRESSED{DEVICE_KEYBOARD, SLOT_F1, CONTROL_JUST_PRESSED};
constexpr ActionQuery F2_PRESSED{DEVICE_KEYBOARD, SLOT_F2, CONTROL_JUST_PRESSED};
constexpr ActionQuery ESC_PRESSED{DEVICE_KEYBOARD, SLOT_ESC, CONTROL_JUST_PRESSED};
// ESC_RELEASED and ESC_HELD follow Esc after the press, so a screen can wait until it is up again.
constexpr ActionQuery ESC_RELEASED{DEVICE_KEYBOARD, SLOT_ESC, CONTROL_JUST_RELEASED};
constexpr ActionQuery ESC_HELD{DEVICE_KEYBOARD, SLOT_ESC, CONTROL_HELD};
constexpr ActionQuery ENTER_PRESSED{DEVICE_KEYBOARD, SLOT_ENTER, CONTROL_JUST_PRESSED};
constexpr ActionQuery SPACE_PRESSED{DEVICE_KEYBOARD, SLOT_SPACE, CONTROL_JUST_PRESSED};
}  // namespace pagekeys
