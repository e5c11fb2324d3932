// The player's files against crashes and failing disks. A headless session of saves (the game's
// own start-up, records and shutdown code, see support/save_session.cpp) runs under a preloaded
// shim that kills it with SIGKILL at one exact point of one file's write, or makes the disk fail.
// After every kill the file must be one of the versions an undisturbed session leaves on disk
// (the old file, or what one of its saves wrote): never empty, never half, never a failed check.
#include <allegro.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/config_text.h"
#include "datafiles/records.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// The files a player already has; the settings carry a non-ASCII comment.
const std::map<std::string, std::string> OLD_FILES = {
    {"settings.ini", "# r\xc3\xa9glages\n[game]\nfullscreen = 0\n\n[audio]\nmaxvolumesounds = 100\n"
                     "maxvolumemusic = 90\nmaxvolumemaster = 80\nlastUsed = DIGI_OSS\n"},
    {"data/control-1.hmd", "[controlTypes]\nuseKeyboard = 1\nuseMouse = 1\n"},
    {"score.brd", "[scores]\ndontcheat = 13535\n\n[p]\nbt = 4523\nmlae = 3\nftc = 0\nfb = 2\nfc = 1\n"},
    {"log.dat", "OLD_TTF"},
};

const char* const EVENTS[] = {"open", "write", "fsync", "rename", "renamed"};

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

void writeAll(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

void placeOldFiles(const std::string& dir) {
    for (const auto& [name, bytes] : OLD_FILES) writeAll(fs::path(dir) / name, bytes);
}

struct Outcome {
    bool killed = false;    // ended by SIGKILL
    int status = -1;        // exit status otherwise
    std::string stderrText;
};

// Runs the session in `dir` with the shim preloaded and the given GD_FAULT_* settings.
Outcome runSession(const std::string& dir, const std::map<std::string, std::string>& faults) {
    const std::string errPath = dir + "/.stderr";
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(126);
        setenv("LD_PRELOAD", GD_WRITE_FAULT_SHIM, 1);
        setenv("ASAN_OPTIONS", "verify_asan_link_order=0:detect_leaks=0", 1);
        for (const auto& [key, value] : faults) setenv(key.c_str(), value.c_str(), 1);
        if (!freopen(errPath.c_str(), "w", stderr)) _exit(126);
        execl(GD_SAVE_SESSION, GD_SAVE_SESSION, static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    Outcome out;
    out.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    if (WIFEXITED(status)) out.status = WEXITSTATUS(status);
    out.stderrText = readAll(errPath);
    fs::remove(errPath);
    return out;
}

// score.brd as the game reads it: records kept when the check passes.
bool recordsPass(const std::string& bytes, RecordsTable& t) {
    const std::string clean = asciiConfigText(bytes);
    set_config_data(clean.data(), static_cast<int>(clean.size()));
    const int stored = get_config_int("scores", "dontcheat", 0);
    const char* sections[] = {"p", "h", "m", "e"};
    const char* keys[] = {"bt", "mlae", "ftc", "fb", "fc"};
    for (int c = 0; c < RECORD_COURSES; ++c) {
        for (int k = 0; k < RECORD_VALUES; ++k) t.values[c][k] = get_config_int(sections[c], keys[k], -1);
    }
    releaseConfig("");
    return recordsChecksum(t) == stored;
}

// What an undisturbed session does to one file: every version it leaves on disk (the old one
// first) and how many times each write point is reached.
struct Baseline {
    std::vector<std::string> versions;
    std::map<std::string, int> events;
};

Baseline undisturbed(const std::string& file) {
    ScopedTempDir dir;
    placeOldFiles(dir.path());
    const std::string record = dir.path() + "/.record";
    fs::create_directory(record);
    const Outcome out = runSession(dir.path(), {{"GD_FAULT_FILE", file}, {"GD_FAULT_RECORD", record}});
    EXPECT_EQ(out.status, 0) << out.stderrText;
    Baseline b;
    b.versions.push_back(OLD_FILES.at(file));
    for (int n = 1; fs::exists(record + "/" + std::to_string(n)); ++n) b.versions.push_back(readAll(record + "/" + std::to_string(n)));
    std::istringstream events(readAll(record + "/events"));
    std::string kind;
    int count = 0;
    while (events >> kind >> count) b.events[kind] = count;
    return b;
}

TEST(FileCrashTest, AKillAtAnyWritePointLeavesTheOldOrANewFile) {
    for (const auto& entry : OLD_FILES) {
        const std::string& file = entry.first;
        const Baseline base = undisturbed(file);
        ASSERT_GE(base.versions.size(), 2u) << file << " is written by the session";
        ASSERT_GE(base.events.at("open"), 1) << file;
        if (file == "score.brd") {
            for (const std::string& v : base.versions) {
                RecordsTable t;
                EXPECT_TRUE(recordsPass(v, t)) << v;
            }
        }
        const std::set<std::string> valid(base.versions.begin(), base.versions.end());

        for (const char* event : EVENTS) {
            for (int n = 1; n <= base.events.at(event); ++n) {
                SCOPED_TRACE(file + " killed at " + event + " #" + std::to_string(n));
                ScopedTempDir dir;
                placeOldFiles(dir.path());
                const Outcome out = runSession(
                    dir.path(), {{"GD_FAULT_FILE", file}, {"GD_FAULT_KILL", event}, {"GD_FAULT_NTH", std::to_string(n)}});
                ASSERT_TRUE(out.killed) << "the kill point was not reached: " << out.stderrText;
                const std::string after = readAll(fs::path(dir.path()) / file);
                EXPECT_TRUE(valid.count(after)) << "left on disk: [" << after << "]";

                // The next session starts over whatever the kill left behind (a stale temporary
                // included) and saves every file again.
                const Outcome next = runSession(dir.path(), {});
                EXPECT_EQ(next.status, 0) << next.stderrText;
                EXPECT_EQ(next.stderrText, "");
                for (const auto& other : OLD_FILES) {
                    EXPECT_FALSE(fs::exists(fs::path(dir.path()) / (other.first + ".tmp"))) << other.first;
                }
                RecordsTable t;
                EXPECT_TRUE(recordsPass(readAll(fs::path(dir.path()) / "score.brd"), t));
                EXPECT_GT(t.values[0][RECORD_BEST_TIME], 4500) << "course 1 kept its record";
            }
        }
    }
}

struct DiskFault {
    const char* what;
    const char* error;
    const char* reason;   // as it appears in the message
};

TEST(FileCrashTest, AFailingDiskKeepsTheOldRecordsAndSaysWhichFile) {
    const DiskFault faults[] = {
        {"full disk", "ENOSPC", "No space left on device"},
        {"read-only folder", "EROFS", "Read-only file system"},
        {"no permission", "EACCES", "Permission denied"},
    };
    for (const DiskFault& f : faults) {
        SCOPED_TRACE(f.what);
        ScopedTempDir dir;
        placeOldFiles(dir.path());
        const Outcome out = runSession(dir.path(), {{"GD_FAULT_FILE", "score.brd"}, {"GD_FAULT_ERRNO", f.error}});
        EXPECT_EQ(out.status, 0) << "the session plays on to its end";
        EXPECT_EQ(dir.readFile("score.brd"), OLD_FILES.at("score.brd"));
        EXPECT_FALSE(dir.exists("score.brd.tmp"));
        const std::string line = out.stderrText.substr(0, out.stderrText.find('\n') + 1);
        EXPECT_EQ(out.stderrText, line) << "one line";
        EXPECT_NE(line.find("score.brd"), std::string::npos) << line;
        EXPECT_NE(line.find(f.reason), std::string::npos) << line;
        // The other files were saved as usual.
        EXPECT_NE(dir.readFile("settings.ini"), OLD_FILES.at("settings.ini"));
    }
}

TEST(FileCrashTest, AfterAFailedSaveTheNextOneWritesTheWholeTable) {
    ScopedTempDir dir;
    placeOldFiles(dir.path());
    // The first session cannot save its better time; log.dat keeps the line only until the
    // missing font at the session's end replaces it, so the line is looked for on stderr.
    const Outcome failed = runSession(dir.path(), {{"GD_FAULT_FILE", "score.brd"}, {"GD_FAULT_ERRNO", "ENOSPC"}});
    EXPECT_NE(failed.stderrText.find("score.brd"), std::string::npos);
    RecordsTable t;
    ASSERT_TRUE(recordsPass(dir.readFile("score.brd"), t));
    EXPECT_EQ(t.values[0][RECORD_BEST_TIME], 4523);

    const Outcome next = runSession(dir.path(), {});
    EXPECT_EQ(next.stderrText, "");
    ASSERT_TRUE(recordsPass(dir.readFile("score.brd"), t));
    EXPECT_EQ(t.values[0][RECORD_BEST_TIME], 4522);
    EXPECT_EQ(t.values[0][RECORD_MOST_LIVES], 3);
}

}  // namespace
