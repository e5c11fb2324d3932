#include "server/run_check.h"

#include <allegro.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "base/game_folders.h"
#include "replay/replay_run.h"

namespace {

std::mutex& rideMutex() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace

std::string startRunChecker(const std::string& dataDir, const std::string& userDir) {
    FolderRequest request;
    request.dataDir = dataDir;
    request.userDir = userDir;
    GameFolders folders;
    const std::string failure = chooseGameFolders(request, FolderEnvironment::current(), folders);
    if (!failure.empty()) return failure;
    setGameFolders(folders);
    // The library without a system driver of its own: no display, no sound, no timer.
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) return "grand-descent-records: cannot start the game library";
    set_color_depth(16);
    return "";
}

RunCheck checkRun(const uint8_t* data, size_t size) {
    RunCheck result;
    // On the heap: a replay holds its whole course.
    auto replay = std::make_unique<Replay>();
    std::string detail;
    const ReplayStatus status = decodeReplay(data, size, *replay, detail);
    if (status != ReplayStatus::OK) {
        result.reason = replayStatusText(status) + (detail.empty() ? "" : " (" + detail + ")");
        return result;
    }
    result.course = replay->course;
    // A practice run or one that never reached the finish has no time to rank.
    if (replay->practice) {
        result.reason = "a practice run does not count for the records";
        return result;
    }
    if (!replay->summary.completed) {
        result.reason = "the run did not reach the finish";
        return result;
    }
    ReplayVerdict verdict;
    {
        // The ride keeps global state (its tape, the play clock, rand()): one at a time.
        std::lock_guard<std::mutex> lock(rideMutex());
        verdict = verifyReplay(*replay);
    }
    result.summary = verdict.summary;
    if (!verdict.verified) {
        // Not this game's course, tuning, clock or pictures: the verifier's reason says which.
        // Otherwise the ride came to another result than the file claims.
        result.reason = verdict.refused ? verdict.reason : "the run does not ride as recorded: " + verdict.reason;
        return result;
    }
    result.accepted = true;
    return result;
}
