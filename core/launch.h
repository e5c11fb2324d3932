// From the command line to a running game: reads the options, chooses the folders and starts the
// engine. The program's main is just this, given the game's services and its first state.
#pragma once

#include <string>

class CState;
struct EngineServices;

// The parts of a launch that belong to the game's states, handed in by the program's entry so
// this layer includes none of them.
struct LaunchActions {
    // --verify FILE: re-rides the recorded run headless; returns the exit status.
    int (*verifyReplay)(const std::string& path) = nullptr;
    // --replay FILE: the state that shows the run, or null when the file is no usable replay
    // (it has said why on stderr).
    CState* (*openReplay)(const std::string& path) = nullptr;
};

// Returns the process exit status: the game's own, 0 after --help/--version, 1 when the data or
// the player's folders cannot be had (one line on stderr names the path), 2 for a wrong option.
// The engine runs the given services and enters firstState (see runGame), or the replay's state
// for --replay. --verify returns its own status (0 verified, 1 differs, 2 no usable replay).
int launchGame(int argc, char* argv[], const EngineServices& services, CState& firstState,
               const LaunchActions& actions = LaunchActions());
