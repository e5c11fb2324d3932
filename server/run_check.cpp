#include "server/run_check.h"

#include <allegro.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "audio/audio.h"
#include "base/game_folders.h"
#include "core/headless_system_driver.h"
#include "replay/replay_run.h"
#include "ride/ride.h"

namespace {

std::mutex& rideMutex() {
    static std::mutex mutex;
    return mutex;
}

// Re-rides the replay; "" when it comes to its recorded result. The caller holds the ride lock.
std::string rideAgain(const Replay& replay, ReplaySummary& summary) {
    // Kept for the whole process: the driver's screen must outlive every ride, and a Ride is large.
    static HeadlessSystemDriver* driver = [] {
        auto* d = new HeadlessSystemDriver;
        d->keepScreen = false;
        return d;
    }();
    static Ride* ride = new Ride;
    driver->width = replay.screenWidth;
    driver->height = replay.screenHeight;
    // Whatever driver the process had is put back after the ride.
    SystemDriver* previous = &systemDriver();
    setSystemDriver(driver);
    const ReplayCheck check = checkReplay(*ride, replay);
    audio().pendingSounds.clear();
    setSystemDriver(previous);
    summary = check.summary;
    return check.difference;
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
    std::string difference;
    {
        std::lock_guard<std::mutex> lock(rideMutex());
        difference = rideAgain(*replay, result.summary);
    }
    if (!difference.empty()) {
        result.reason = "the run does not ride as recorded: " + difference;
        return result;
    }
    result.accepted = true;
    return result;
}
