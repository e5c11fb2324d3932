// The pages over the play screen (the course selection, help, records) run a loop of their own
// rather than the engine's: a pass every 10 ms, with the input polled, the sound served and the
// window's close button heard, which leaves the game as the quit button does.
#pragma once

#include <functional>

#include "input/input.h"

// How a page's pass ends.
enum class PageStep {
    STAY,           // the page stays up for another pass
    CLOSE,          // the page closes
    CLOSE_BY_ESC,   // the page closes on Esc pressed: its release is waited for, so that the
                    // screen below does not take that release as its own
};

// Runs passes until `step` returns something else than STAY, and returns that. Each pass polls,
// serves the sound and checks the close button before `step`, which acts on the pass's input and
// draws; the loop rests between passes, not after the last.
PageStep runPage(const std::function<PageStep()>& step);

// Leaves the game from a page: the engine shut down, the process ended with status 0.
[[noreturn]] void quitGame();
void quitIfCloseRequested();
// Passes until Esc is up again (or the window is closed).
void waitForEscRelease();

// The panel a page draws over the selection picture: white, with a black border three pixels
// wide, and its title centred at the top in the headline font.
constexpr int PANEL_X1 = 40, PANEL_Y1 = 40, PANEL_X2 = 984, PANEL_Y2 = 728;
struct BITMAP;
void drawPagePanel(BITMAP* buffer, const char* title);

// One pass's moves on a page, from the keyboard and a pad: the arrow keys or the pad's stick and
// pad, Enter or Space or the pad's south button to act, Esc or the pad's east or Back button to
// go back. Each is true on the pass it was pressed.
struct PageMoves {
    bool up = false, down = false, left = false, right = false;
    bool act = false, back = false, backByEsc = false;
};
PageMoves readPageMoves(const CInput& in);

// The keys and buttons the pages answer, as control queries.
namespace pagekeys {
constexpr ActionQuery LEFT_PRESSED{DEVICE_MOUSE, MOUSE_LEFT, CONTROL_JUST_PRESSED};
constexpr ActionQuery F1_PRESSED{DEVICE_KEYBOARD, SLOT_F1, CONTROL_JUST_PRESSED};
constexpr ActionQuery F2_PRESSED{DEVICE_KEYBOARD, SLOT_F2, CONTROL_JUST_PRESSED};
constexpr ActionQuery F3_PRESSED{DEVICE_KEYBOARD, SLOT_F3, CONTROL_JUST_PRESSED};
constexpr ActionQuery F4_PRESSED{DEVICE_KEYBOARD, SLOT_F4, CONTROL_JUST_PRESSED};
constexpr ActionQuery F5_PRESSED{DEVICE_KEYBOARD, SLOT_F5, CONTROL_JUST_PRESSED};
constexpr ActionQuery ESC_PRESSED{DEVICE_KEYBOARD, SLOT_ESC, CONTROL_JUST_PRESSED};
constexpr ActionQuery ESC_RELEASED{DEVICE_KEYBOARD, SLOT_ESC, CONTROL_JUST_RELEASED};
constexpr ActionQuery ESC_HELD{DEVICE_KEYBOARD, SLOT_ESC, CONTROL_HELD};
constexpr ActionQuery ENTER_PRESSED{DEVICE_KEYBOARD, SLOT_ENTER, CONTROL_JUST_PRESSED};
constexpr ActionQuery SPACE_PRESSED{DEVICE_KEYBOARD, SLOT_SPACE, CONTROL_JUST_PRESSED};
}  // namespace pagekeys
