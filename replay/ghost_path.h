// The ghost of a kept run: its rider's pose on every tick and its clock at every checkpoint,
// worked out before a live run starts by riding the replay again on a ride of its own. Working it
// out leaves the live game as it found it: rand() draws on, the play clock, the system driver,
// the queued sounds and the tape are what they were before.
#pragma once

#include <cstdint>
#include <vector>

#include "datafiles/replay_file.h"
#include "ride/rider_pose.h"

class Ride;

struct GhostPath {
    int course = 0;
    bool juno = true;
    std::vector<RiderPose> poses;             // one per tick the run was not paused
    std::vector<int32_t> checkpointClocks;    // the run's clock as it passed each checkpoint, in order
};

// Rides `replay` again and keeps its path. false (and `path` emptied) when the ride does not come
// to the replay's stored result.
bool rideGhostPath(const Replay& replay, GhostPath& path);

enum class GhostSource { READY, NO_REPLAY, OTHER_COURSE, NOT_VERIFIED };

// The ghost of course `course`'s kept best run (replays/best-<course>.gdr): it must load, be of
// that course, be a completed "DoziVar mode" run, verify, and its time must be `bestTime`, the
// best time the records hold.
GhostSource loadBestRunGhost(int course, int32_t bestTime, GhostPath& path);
// The same checks for a replay already loaded. Neither works while the tape records a run.
GhostSource ghostOfReplay(const Replay& replay, int course, int32_t bestTime, GhostPath& path);

// The clock a tick of the ride last read: the tape's while it records or plays, otherwise the
// play clock. The live run and its ghost are timed alike through it.
int32_t tickClock();

// How long a split stays up after a checkpoint, in hundredths.
constexpr int32_t SPLIT_SHOWN_FOR = 200;

// A live run raced against a ghost path. The play state tells it of every tick; the view asks it
// where the ghost stands and which split to show. It only reads the live world.
class GhostRace {
public:
    void start(GhostPath ghost);
    void stop() { *this = GhostRace(); }
    bool racing() const { return !path.poses.empty(); }

    // After each tick of the live run: the ghost moves on unless the run is paused, and a
    // checkpoint passed puts up the split against the ghost's time there.
    void afterTick(const PlayWorld& world, int32_t clock);

    // The ghost's pose now; null once its run has ended or without a ghost.
    const RiderPose* pose() const;
    bool ghostIsJuno() const { return path.juno; }
    // The split up at `clock` (hundredths, negative when the rider is ahead of the ghost).
    bool splitShown(int32_t clock, int32_t& split) const;

private:
    GhostPath path;
    size_t nextPose = 0;           // poses shown so far
    int32_t checkpointsSeen = 0;
    bool hasSplit = false;
    int32_t lastSplit = 0;
    int32_t splitSince = 0;
};
