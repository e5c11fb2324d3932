// The server's one way to judge an upload: decode the file as the game reads it, then ride it
// again headless against the installed game data. Only a verified, completed race is accepted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "datafiles/replay_file.h"

struct RunCheck {
    bool accepted = false;
    std::string reason;     // why not, for the player
    int course = 0;
    ReplaySummary summary;  // as re-ridden
};

// Starts the game library without display, sound or timer, and chooses the game's folders as the
// game does, with `dataDir` (or the game's own search when empty) for the data whose courses and
// tuning a run must match. Returns "" or the line that says why it cannot.
std::string startRunChecker(const std::string& dataDir, const std::string& userDir);

// Safe to call from any thread: the rides run one at a time, as the ride keeps global state.
RunCheck checkRun(const uint8_t* data, size_t size);
