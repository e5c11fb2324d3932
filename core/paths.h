// Every path the game opens goes through here before it reaches the file system: data paths,
// written with backslashes as the data files and the game's tables give them, and the player's
// own files ("settings.ini", "data\\control-1.hmd", "score.brd", "log.dat").
#pragma once

#include <string>

// Returns the path with every "\" turned into "/" (repeated separators are kept: the file system
// reads "data//ogg//s1.ogg" as "data/ogg/s1.ogg").
std::string nativePath(const std::string& path);
