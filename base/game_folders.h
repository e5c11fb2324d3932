// Start-up's choice of folders: where the game's data is and where the player's files live.
//
// Data, first found wins: the folder given on the command line; $GRAND_DESCENT_DATA; "data/" in
// the working directory when it holds the game's data (portable mode: every path stays relative,
// the player's files sit beside the data as they always have); "data/" beside the program (a
// build tree); the installed data, "../share/games/grand-descent" from the program's folder.
// Outside portable mode the player's files follow the XDG base directories, or all sit in the
// one folder given with --userdir.
#pragma once

#include <string>

#include "base/paths.h"

// What the command line asked for; empty strings mean "not given".
struct FolderRequest {
    std::string dataDir;
    std::string userDir;
};

// The parts of the process's surroundings that the choice depends on.
struct FolderEnvironment {
    std::string workingDir;     // absolute
    std::string programDir;     // absolute folder of the running program
    std::string dataVariable;   // $GRAND_DESCENT_DATA
    std::string home;           // $HOME (or the password database's entry)
    std::string xdgConfigHome;  // $XDG_CONFIG_HOME
    std::string xdgDataHome;    // $XDG_DATA_HOME
    std::string xdgStateHome;   // $XDG_STATE_HOME

    static FolderEnvironment current();
};

// The folder name under each XDG base directory, and the installed data's place relative to the
// program's folder.
extern const char* const GAME_FOLDER_NAME;          // "grand-descent"
extern const char* const INSTALLED_DATA_FROM_PROGRAM;  // "../share/games/grand-descent"

// True when the folder holds the game's data (at least one asset definition file, "*.hmd").
bool holdsGameData(const std::string& dir);

// Decides the folders into `out`. Returns "" on success, otherwise one line naming the path that
// failed (no data there, or no home folder to keep the player's files in).
std::string chooseGameFolders(const FolderRequest& request, const FolderEnvironment& env, GameFolders& out);

// Outside portable mode: makes the player's folders, checks that they can be written, and gives
// the player a control file of their own, a copy of the shipped one, when they have none yet.
// Returns "" on success, otherwise one line naming the path that failed.
std::string preparePlayerFolders(const GameFolders& folders);
