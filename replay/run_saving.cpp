/*
 * Records runs and writes their replay files when they end. startRunRecording notes the course's
 * best time before the run and begins the tape with a random seed; saveFinishedRun ends that
 * recording into a reused Replay and, when one ended, writes the last replay, then either the own
 * course's best time and replay or a numbered course's best replay.
 */
#include "replay/run_saving.h"

#include <cstdio>
#include <cstdlib>

#include "base/paths.h"
#include "datafiles/own_course_file.h"
#include "datafiles/records.h"
#include "datafiles/replay_file.h"
#include "ride/ride.h"
#include "ride/ride_tape.h"

namespace {

// The course's best time when the run began; -1 when there was none.
int32_t bestTimeBefore = -1;

void save(const std::string& path, const Replay& replay) {
    std::string error;
    if (!saveReplay(path, replay, error)) std::fprintf(stderr, "%s\n", error.c_str());
}

}  // namespace

std::string lastReplayPath() { return recordsFolderPath("replays/last.gdr"); }
std::string bestReplayPath(int course) { return recordsFolderPath("replays/best-" + std::to_string(course) + ".gdr"); }

void startRunRecording(const Ride& ride) {
    const PlayWorld& w = ride.world;
    if (w.leaveRequested || w.courseNumber < 1 || w.courseNumber > RECORD_COURSES) return;
    // Needed because improveRecords has already lowered the stored best by the time the run ends,
    // so the stored value alone cannot tell whether this run set it.
    bestTimeBefore = records().values[w.courseNumber - 1][RECORD_BEST_TIME];
    rideTape().beginRecording(w, ride.tuning, ride.course, static_cast<uint32_t>(std::rand()));
}

void saveFinishedRun(Ride& ride) {
    static Replay replay;   // kept between runs so its storage is reused
    if (!rideTape().endRecording(ride.world, replay)) return;
    replay.ownCourseId.clear();
    replay.ownCourseFile.clear();
    OwnCourseRide& own = ride.own;
    if (own.active) {
        // The replay names the course file it was ridden on, so that --verify can hold it to it.
        const size_t slash = own.path.find_last_of('/');
        replay.ownCourseId = own.id;
        // Only the file name is kept; ownCourseBreach looks for it inside the own courses folder.
        replay.ownCourseFile = slash == std::string::npos ? own.path : own.path.substr(slash + 1);
    }
    save(lastReplayPath(), replay);
    const ReplaySummary& s = replay.summary;
    if (own.active) {
        // Own best: needs a completed non-practice run strictly faster than the held best, where
        // -1 means none yet.
        if (!s.completed || replay.practice || (own.bestTime != -1 && s.time >= own.bestTime)) return;
        std::string error;
        if (!saveOwnBest(ownBestPath(own.path), own.id, s.time, error)) std::fprintf(stderr, "%s\n", error.c_str());
        own.bestTime = s.time;
        save(ownBestReplayPath(own.id), replay);
        return;
    }
    const int32_t best = records().values[replay.course - 1][RECORD_BEST_TIME];
    // E.g. best 1200 before, run 1150: records now hold 1150, equal to the run and below 1200, so
    // it is saved; a later 1150 is not, as it does not beat bestTimeBefore.
    const bool newBest = s.completed && !replay.practice && best == s.time && (bestTimeBefore == -1 || s.time < bestTimeBefore);
    if (newBest) save(bestReplayPath(replay.course), replay);
}
