// The order of a save's steps, as the write-fault shim sees them in a headless session of the
// game's saves (support/save_session.cpp): every rename over a player's file follows the sync of
// the temporary it renames (opened, written and synced since), and is followed by the sync of the
// folder that holds the new name. A save that skipped either would pass the crash table, whose
// kill points are taken from the session's own events.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

const char* const FILES = "score.brd:settings.ini:control-1.hmd:log.dat";

struct Event {
    std::string kind, path, to;
};

// Runs the session in `dir` under the shim and returns its traced events, paths made absolute.
std::vector<Event> tracedSession(const std::string& dir) {
    const std::string tracePath = dir + "/.trace";
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(126);
        setenv("LD_PRELOAD", GD_WRITE_FAULT_SHIM, 1);
        setenv("ASAN_OPTIONS", "verify_asan_link_order=0:detect_leaks=0", 1);
        setenv("GD_FAULT_FILE", FILES, 1);
        setenv("GD_FAULT_TRACE", tracePath.c_str(), 1);
        if (!freopen("/dev/null", "w", stderr)) _exit(126);
        execl(GD_SAVE_SESSION, GD_SAVE_SESSION, static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "session status " << status;

    auto absolute = [&](const std::string& p) { return fs::weakly_canonical(fs::path(dir) / p).string(); };
    std::vector<Event> events;
    std::ifstream in(tracePath);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        Event e;
        words >> e.kind >> e.path >> e.to;
        e.path = absolute(e.path);
        if (!e.to.empty()) e.to = absolute(e.to);
        events.push_back(e);
    }
    return events;
}

TEST(SaveOrderTest, EveryRenameFollowsTheTemporarysSyncAndPrecedesTheFoldersSync) {
    ScopedTempDir dir;
    dir.writeFile("data/control-1.hmd", "[controlTypes]\nuseKeyboard = 1\nuseMouse = 1\n");
    dir.writeFile("settings.ini", "[game]\nfullscreen = 0\n");
    const std::vector<Event> events = tracedSession(dir.path());

    int renames = 0;
    for (size_t i = 0; i < events.size(); ++i) {
        const Event& rename = events[i];
        if (rename.kind != "rename") continue;
        ++renames;
        SCOPED_TRACE(rename.path + " -> " + rename.to);

        // Back from the rename to the temporary's open: it was synced in between.
        bool synced = false, openedBefore = false;
        for (size_t j = i; j-- > 0;) {
            if (events[j].path != rename.path) continue;
            if (events[j].kind == "fsync") synced = true;
            if (events[j].kind == "open") {
                openedBefore = true;
                break;
            }
        }
        EXPECT_TRUE(openedBefore) << "renamed a temporary that was never written";
        EXPECT_TRUE(synced) << "renamed before the temporary was synced";

        // On from the rename: the folder of the new name is synced before the next save starts.
        const std::string folder = fs::path(rename.to).parent_path().string();
        bool folderSynced = false;
        for (size_t j = i + 1; j < events.size() && events[j].kind != "open"; ++j) {
            if (events[j].kind == "fsync-dir" && events[j].path == folder) folderSynced = true;
        }
        EXPECT_TRUE(folderSynced) << "the folder " << folder << " was not synced after the rename";
    }
    // The session saves settings.ini, the control file, score.brd and log.dat.
    EXPECT_GE(renames, 4);
}

}  // namespace
