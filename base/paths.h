// Every path the game opens goes through here before it reaches the file system: data paths,
// written with backslashes as the data files and the game's tables give them ("data\\..."), and
// the player's own files ("settings.ini", "data\\control-1.hmd", "score.brd", "log.dat"), and
// whatever the game keeps beside the records file (recordsFolderPath).
//
// Until start-up decides otherwise (see core/game_folders.h) the game runs portable: every path
// is relative to the working directory, exactly as written. An installed game instead reads its
// data from the data folder and keeps the player's files in the player's own folders.
#pragma once

#include <string>

// Where the game reads its data and keeps the player's files.
struct GameFolders {
    bool portable = true;     // true: every path stays relative to the working directory
    std::string dataDir;      // what "data\\..." names
    std::string configDir;    // settings.ini and the control file
    std::string recordsDir;   // score.brd and replays/
    std::string stateDir;     // log.dat
};

// The folders nativePath resolves against; a default GameFolders puts portable mode back.
void setGameFolders(const GameFolders& folders);
const GameFolders& gameFolders();

// Turns every "\" into "/" (repeated separators are kept: the file system reads
// "data//ogg//s1.ogg" as "data/ogg/s1.ogg"); outside portable mode it then places the path in its
// folder: data paths in the data folder, the player's files in their folders. Any other path is
// left relative to the working directory.
std::string nativePath(const std::string& path);

// A file the game keeps beside the records file, named relative to it ("replays/last.gdr"): in
// the records folder of an installed game, in the working directory when portable.
std::string recordsFolderPath(const std::string& name);

// The player's files as the game names them.
extern const char* const SETTINGS_FILE_NAME;   // "settings.ini"
extern const char* const CONTROL_FILE_NAME;    // "control-1.hmd", shipped in the data folder
extern const char* const RECORDS_FILE_NAME;    // "score.brd"
extern const char* const LOG_FILE_NAME;        // "log.dat"
