#include "replay/ghost_path.h"

#include <memory>
#include <string>
#include <utility>

#include "audio/audio.h"
#include "core/headless_system_driver.h"
#include "core/play_clock.h"
#include "core/system_driver.h"
#include "replay/replay_run.h"
#include "replay/run_saving.h"
#include "ride/ride.h"
#include "ride/ride_sandbox.h"
#include "ride/ride_tape.h"

namespace {

// A replay ridden again on a ride of its own, behind a quiet driver of the replay's screen size
// and inside a sandbox, so the live game sees nothing of it. The previous driver comes back.
class QuietRide {
public:
    explicit QuietRide(const Replay& replay) : previous(&systemDriver()) {
        quiet.keepScreen = false;
        quiet.width = replay.screenWidth;
        quiet.height = replay.screenHeight;
        setSystemDriver(&quiet);
    }
    ~QuietRide() {
        rideTape().endPlayback();
        setSystemDriver(previous);
    }
    QuietRide(const QuietRide&) = delete;
    QuietRide& operator=(const QuietRide&) = delete;

private:
    RideSandbox sandbox;   // first made and last gone: everything below stands inside it
    SystemDriver* previous;
    HeadlessSystemDriver quiet;

public:
    std::unique_ptr<Ride> ride = std::make_unique<Ride>();
};

// The verifier holds the replay to the installed game; the sandbox puts back what it leaves
// changed (the clock, the snow, the queued sounds).
bool verified(const Replay& replay) {
    RideSandbox sandbox;
    return verifyReplay(replay).verified;
}

}  // namespace

int32_t tickClock() {
    return rideTape().currentMode() == RideTape::Mode::LIVE ? PlayClock::now() : rideTape().lastClock();
}

bool rideGhostPath(const Replay& replay, GhostPath& path) {
    path = GhostPath();
    // The tape is shared: a ghost is worked out between runs, never while one is recorded.
    if (rideTape().currentMode() != RideTape::Mode::LIVE) return false;
    GhostPath made;
    made.course = replay.course;
    made.juno = replay.juno != 0;
    made.poses.reserve(replay.ticks.size());
    ReplaySummary reached;
    {
        QuietRide quiet(replay);
        Ride& ride = *quiet.ride;
        ride.startReplayedRun(replay);
        int32_t passed = 0;
        while (replayTick(ride)) {
            const PlayWorld& w = ride.world;
            if (w.checkpointsPassed > passed) {
                passed = w.checkpointsPassed;
                made.checkpointClocks.push_back(tickClock());
            }
            if (w.pauseStamp == 0 && !w.leaveRequested) made.poses.push_back(poseOf(w));
            audio().pendingSounds.clear();
        }
        reached = rideTape().summarize(ride.world);
    }
    if (reached.completed != replay.summary.completed || reached.time != replay.summary.time) return false;
    path = std::move(made);
    return true;
}

GhostSource ghostOfReplay(const Replay& replay, int course, int32_t bestTime, GhostPath& path) {
    path = GhostPath();
    if (replay.course != course) return GhostSource::OTHER_COURSE;
    // Verifying plays the replay on the shared tape: never while a run is being recorded.
    if (rideTape().currentMode() != RideTape::Mode::LIVE) return GhostSource::NOT_VERIFIED;
    if (!replay.summary.completed || replay.practice || replay.summary.time != bestTime || !verified(replay)) {
        return GhostSource::NOT_VERIFIED;
    }
    return rideGhostPath(replay, path) ? GhostSource::READY : GhostSource::NOT_VERIFIED;
}

GhostSource loadBestRunGhost(int course, int32_t bestTime, GhostPath& path) {
    path = GhostPath();
    auto replay = std::make_unique<Replay>();   // on the heap: a replay holds its whole course
    std::string detail;
    if (loadReplay(bestReplayPath(course), *replay, detail) != ReplayStatus::OK) return GhostSource::NO_REPLAY;
    return ghostOfReplay(*replay, course, bestTime, path);
}

void GhostRace::start(GhostPath ghost) {
    *this = GhostRace();
    path = std::move(ghost);
}

void GhostRace::afterTick(const PlayWorld& world, int32_t clock) {
    if (!racing()) return;
    if (world.pauseStamp == 0 && !world.leaveRequested && nextPose <= path.poses.size()) ++nextPose;
    if (world.checkpointsPassed > checkpointsSeen) {
        checkpointsSeen = world.checkpointsPassed;
        const size_t k = static_cast<size_t>(checkpointsSeen) - 1;
        if (k < path.checkpointClocks.size()) {
            hasSplit = true;
            lastSplit = clock - path.checkpointClocks[k];
            splitSince = clock;
        }
    }
}

const RiderPose* GhostRace::pose() const {
    // Past its last tick the ghost's run is over, and it is gone.
    if (!racing() || nextPose == 0 || nextPose > path.poses.size()) return nullptr;
    return &path.poses[nextPose - 1];
}

bool GhostRace::splitShown(int32_t clock, int32_t& split) const {
    if (!hasSplit || clock < splitSince || clock - splitSince >= SPLIT_SHOWN_FOR) return false;
    split = lastSplit;
    return true;
}
