// The window going to the background. The library reports it on its own thread; the game counts
// it here, and a ride that is to pause when the player looks away reads the count each tick.
#pragma once

// Asks the library to report the window losing the focus (call after the graphics mode is set).
void watchWindowFocus();
// How often the window has gone to the background since the start.
int windowFocusLosses();
// What the library's callback does; tests send the window away through it.
void noteWindowFocusLost();
