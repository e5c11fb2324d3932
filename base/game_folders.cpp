/*
 * Works out where the game data is read from and where the player's own files go, then makes those
 * folders. FolderEnvironment::current gathers the working folder, the program's folder, the home
 * folder and the environment variables. chooseGameFolders turns that and the command-line request
 * into a GameFolders, returning "" on success or a message prefixed with the game's folder name.
 * preparePlayerFolders must run afterwards on that result: it creates the folders and gives the
 * player a first copy of the shipped control file.
 */
#include "base/game_folders.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

#include "base/atomic_file.h"

const char* const GAME_FOLDER_NAME = "grand-descent";
// Used only when the program's own folder could not be found, so it is then read relative to the
// working folder.
const char* const INSTALLED_DATA_FROM_PROGRAM = "../share/games/grand-descent";

namespace {

std::string environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// An empty folder yields the bare name, and a trailing slash is not doubled: "/a/" and "b" give
// "/a/b".
std::string joined(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

// The folder above `dir` ("/usr/games" -> "/usr"), so that messages name a plain path.
std::string parentOf(const std::string& dir) {
    // Trailing slashes go first, so "/usr/games/" also gives "/usr"; a bare name such as "games"
    // gives ".", "/usr" gives "/", and "/" and "." are their own parents.
    std::string trimmed = dir;
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
    const std::string::size_type slash = trimmed.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : trimmed.substr(0, slash);
}

// The installed data folder for a program in `programDir`: "../share/games/grand-descent".
std::string installedDataDir(const std::string& programDir) {
    // A program in "/usr/games" gives "/usr/share/games/grand-descent".
    return joined(parentOf(programDir), "share/games/grand-descent");
}

bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool isFile(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool isFolder(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// An XDG base directory: the variable when it holds an absolute path, else the default under home.
std::string baseDir(const std::string& variable, const std::string& home, const char* fallback) {
    // A relative value is ignored: with HOME "/home/p" and an empty or relative variable, the
    // fallback ".config" gives "/home/p/.config".
    if (!variable.empty() && variable[0] == '/') return variable;
    return joined(home, fallback);
}

std::string failure(const std::string& what) { return std::string(GAME_FOLDER_NAME) + ": " + what; }

// mkdir -p; returns 0 or the errno of the step that failed, with the failing path in `failed`.
int makeFolders(const std::string& dir, std::string& failed) {
    // Ancestors are made from the top down by recursion; every new folder gets mode 0700.
    if (isFolder(dir)) return 0;
    const std::string parent = parentOf(dir);
    // parent != dir ends the recursion at "/" or ".", whose parent is themselves.
    if (parent != dir && !isFolder(parent)) {
        if (int error = makeFolders(parent, failed)) return error;
    }
    // EEXIST is tolerated when another process made the folder in between; the check below still
    // rejects a plain file of that name with ENOTDIR.
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        failed = dir;
        return errno;
    }
    if (!isFolder(dir)) {
        failed = dir;
        return ENOTDIR;
    }
    return 0;
}

// Copies a file through the game's one writer, so a half copy never takes its place.
bool copyFile(const std::string& from, const std::string& to) {
    // Fails when the source cannot be opened or read, or the write fails; the caller then reports
    // errno.
    std::ifstream in(from, std::ios::binary);
    if (!in) return false;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return !in.bad() && writeFileAtomically(to, bytes.str()).ok();
}

}  // namespace

FolderEnvironment FolderEnvironment::current() {
    FolderEnvironment env;
    char buffer[PATH_MAX];
    // When getcwd fails, workingDir stays empty, and joined() then turns it into the relative
    // "data".
    if (getcwd(buffer, sizeof buffer)) env.workingDir = buffer;
    // readlink does not terminate the text, hence one byte kept back and the explicit terminator;
    // a failure leaves programDir empty.
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length > 0) {
        buffer[length] = '\0';
        env.programDir = parentOf(buffer);
    }
    env.dataVariable = environmentValue("GRAND_DESCENT_DATA");
    env.home = environmentValue("HOME");
    // An unset or empty HOME falls back to the password entry of the real user.
    if (env.home.empty()) {
        if (const passwd* entry = getpwuid(getuid())) env.home = entry->pw_dir ? entry->pw_dir : "";
    }
    env.xdgConfigHome = environmentValue("XDG_CONFIG_HOME");
    env.xdgDataHome = environmentValue("XDG_DATA_HOME");
    env.xdgStateHome = environmentValue("XDG_STATE_HOME");
    return env;
}

// A folder counts as game data when it directly holds at least one regular file ending in ".hmd";
// a folder that cannot be opened holds none.
bool holdsGameData(const std::string& dir) {
    DIR* folder = opendir(dir.c_str());
    if (!folder) return false;
    bool found = false;
    while (const dirent* entry = readdir(folder)) {
        const std::string name = entry->d_name;
        if (endsWith(name, ".hmd") && isFile(joined(dir, name))) {
            found = true;
            break;
        }
    }
    closedir(folder);
    return found;
}

// The data folder is taken from the first that applies: the request, GRAND_DESCENT_DATA, "data"
// under the working folder, "data" beside the program, then the installed folder. out is reset
// first, so on failure it holds only GameFolders' defaults.
std::string chooseGameFolders(const FolderRequest& request, const FolderEnvironment& env, GameFolders& out) {
    out = GameFolders();
    // A folder named by the player is the one they mean: when it holds no data, say so rather
    // than quietly playing from somewhere else.
    if (!request.dataDir.empty()) {
        if (!holdsGameData(request.dataDir)) return failure("no game data in " + request.dataDir + " (--datadir)");
        out.dataDir = request.dataDir;
    } else if (!env.dataVariable.empty()) {
        if (!holdsGameData(env.dataVariable)) return failure("no game data in " + env.dataVariable + " (GRAND_DESCENT_DATA)");
        out.dataDir = env.dataVariable;
    } else if (holdsGameData(joined(env.workingDir, "data"))) {
        // Kept as the relative "data", not joined, so the portable test below can recognise it.
        out.dataDir = "data";
    } else if (!env.programDir.empty() && holdsGameData(joined(env.programDir, "data"))) {
        out.dataDir = joined(env.programDir, "data");
    } else {
        const std::string installed = env.programDir.empty() ? INSTALLED_DATA_FROM_PROGRAM : installedDataDir(env.programDir);
        if (!holdsGameData(installed)) {
            return failure("no game data in " + installed + " (nor in " + joined(env.workingDir, "data") +
                           "; --datadir names another folder)");
        }
        out.dataDir = installed;
    }

    // Only data found by the working-folder search makes the game portable; a named folder never
    // does.
    const bool dataFromWorkingDir = request.dataDir.empty() && env.dataVariable.empty() && out.dataDir == "data";
    if (!request.userDir.empty()) {
        out.portable = false;
        // --userdir puts all three kinds of file in that one folder, even when the data came from
        // the working folder.
        out.configDir = out.recordsDir = out.stateDir = request.userDir;
        return "";
    }
    if (dataFromWorkingDir) {
        // This also drops the "data" chosen above, leaving every field at GameFolders' defaults.
        out = GameFolders();   // portable: every path exactly as written
        return "";
    }
    // HOME is needed only when some XDG variable is empty.
    if (env.home.empty() && (env.xdgConfigHome.empty() || env.xdgDataHome.empty() || env.xdgStateHome.empty())) {
        return failure("no home folder for the player's files (HOME is not set; --userdir names one)");
    }
    out.portable = false;
    // With HOME "/home/p" and no XDG variables: "/home/p/.config/grand-descent",
    // "/home/p/.local/share/grand-descent" and "/home/p/.local/state/grand-descent".
    out.configDir = joined(baseDir(env.xdgConfigHome, env.home, ".config"), GAME_FOLDER_NAME);
    out.recordsDir = joined(baseDir(env.xdgDataHome, env.home, ".local/share"), GAME_FOLDER_NAME);
    out.stateDir = joined(baseDir(env.xdgStateHome, env.home, ".local/state"), GAME_FOLDER_NAME);
    return "";
}

std::string preparePlayerFolders(const GameFolders& folders) {
    if (folders.portable) return "";
    // The set drops duplicates, so the single folder --userdir gives is made and checked once.
    const std::set<std::string> dirs = {folders.configDir, folders.recordsDir, folders.stateDir};
    for (const std::string& dir : dirs) {
        std::string failed;
        if (int error = makeFolders(dir, failed)) return failure("cannot make folder " + failed + ": " + std::strerror(error));
        // Write and search permission are both needed to create files inside the folder.
        if (access(dir.c_str(), W_OK | X_OK) != 0) return failure("cannot write in " + dir + ": " + std::strerror(errno));
    }
    const std::string own = joined(folders.configDir, CONTROL_FILE_NAME);
    const std::string shipped = joined(folders.dataDir, CONTROL_FILE_NAME);
    // A control file the player already has is never overwritten; one is copied only when the data
    // folder ships it.
    if (!isFile(own) && isFile(shipped) && !copyFile(shipped, own)) {
        // errno can be 0 here, so EIO stands in for the message.
        return failure("cannot write " + own + ": " + std::strerror(errno ? errno : EIO));
    }
    return "";
}
