// The flash of the screen when the ride goes wrong, and the wait that goes with it. The flash goes
// straight to the screen, past the back buffer, whole, as a band around the edges, or not at all
// (the player's choice, options/play_options.h); the wait is part of the ride (the play clock runs
// on through it), so it is the same whatever the flash looks like.
#pragma once

enum class ScreenFlash {
    CRASH,   // a landing too far off the slope: white, 50 ms
    ROCK,    // riding into a rock: black, 50 ms
    CATCH,   // caught by the monster: red, 300 ms
};

void flashScreen(ScreenFlash flash);
