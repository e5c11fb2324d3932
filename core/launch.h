// From the command line to a running game: reads the options, chooses the folders and starts the
// engine. The program's main is just this, given the game's services and its first state.
#pragma once

class CState;
struct EngineServices;

// Returns the process exit status: the game's own, 0 after --help/--version, 1 when the data or
// the player's folders cannot be had (one line on stderr names the path), 2 for a wrong option.
// The engine runs the given services and enters firstState (see runGame).
int launchGame(int argc, char* argv[], const EngineServices& services, CState& firstState);
