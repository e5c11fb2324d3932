/*
 * Keeps the chosen GameFolders in one file-local copy that nativePath and recordsFolderPath read
 * on every call, so setGameFolders must run before paths are resolved. Both functions first turn
 * backslashes into slashes and stop there in portable mode.
 */
#include "base/paths.h"

const char* const SETTINGS_FILE_NAME = "settings.ini";
const char* const CONTROL_FILE_NAME = "control-1.hmd";
const char* const RECORDS_FILE_NAME = "score.brd";
const char* const LOG_FILE_NAME = "log.dat";

namespace {

// Starts as a default GameFolders, which is portable, until setGameFolders replaces it.
GameFolders folders;

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

std::string joined(const std::string& dir, const std::string& name) {
    // An empty folder leaves the name relative to the working directory.
    if (dir.empty()) return name;
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

std::string forwardSlashes(const std::string& path) {
    std::string result = path;
    for (char& c : result) {
        if (c == '\\') c = '/';
    }
    return result;
}

}  // namespace

void setGameFolders(const GameFolders& chosen) { folders = chosen; }
const GameFolders& gameFolders() { return folders; }

std::string nativePath(const std::string& path) {
    const std::string result = forwardSlashes(path);
    if (folders.portable) return result;

    const std::string dataPrefix = "data/";
    // Whole names are matched before the data prefix, so "data\\control-1.hmd" goes to configDir
    // rather than dataDir; "data\\maps\\a.hmd" becomes dataDir + "/maps/a.hmd".
    if (result == SETTINGS_FILE_NAME) return joined(folders.configDir, result);
    if (result == dataPrefix + CONTROL_FILE_NAME) return joined(folders.configDir, CONTROL_FILE_NAME);
    if (result == RECORDS_FILE_NAME) return joined(folders.recordsDir, result);
    if (result == LOG_FILE_NAME) return joined(folders.stateDir, result);
    if (startsWith(result, dataPrefix)) return joined(folders.dataDir, result.substr(dataPrefix.size()));
    return result;
}

std::string recordsFolderPath(const std::string& name) {
    const std::string path = forwardSlashes(name);
    return folders.portable ? path : joined(folders.recordsDir, path);
}
