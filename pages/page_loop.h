// The pages over the play screen (the course selection, help, records) run a loop of their own
// rather than the engine's: a pass every 10 ms, with the input polled, the sound served and the
// window's close button heard, which leaves the game as the quit button does.
#pragma once

#include <functional>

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
