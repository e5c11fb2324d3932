// From the command line to a running game: reads the options, chooses the folders and starts the
// engine with the game's services and the title screen, or checks or shows a recorded run.
#pragma once

// Returns the process exit status: the game's own, 0 after --help/--version, 1 when the data or
// the player's folders cannot be had (one line on stderr names the path), 2 for a wrong option.
// --verify returns its own status (0 verified, 1 differs, 2 no usable replay); --replay shows
// the run instead of the title screen (2 when the file is no usable replay).
int launchGame(int argc, char* argv[]);
