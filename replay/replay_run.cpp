/*
 * Rides a recorded run again tick by tick and holds its result to the one stored in the replay.
 * replayTick drives one tick from the tape; checkReplay loops it, lets an optional RideAudit
 * refuse before or after each tick, then summarizes and spells out every difference. verifyReplay
 * first holds the replay to the installed course, then runs checkReplay inside a sandbox behind a
 * quiet driver of the replay's screen size. verifyReplayFile wraps all of it for the command line.
 */
#include "replay/replay_run.h"

#include <allegro.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "audio/audio.h"
#include "core/headless_system_driver.h"
#include "replay/replay_trust.h"
#include "ride/ride.h"
#include "ride/ride_sandbox.h"
#include "ride/ride_tape.h"

bool replayOver(const Ride& ride) { return ride.world.leaveRequested != 0 || rideTape().tapeFinished(); }

bool replayTick(Ride& ride) {
    if (replayOver(ride)) return false;
    // A tick the tape marks as update only skips the input step; otherwise input comes first, and
    // an input step that asks to leave skips the update while the tick still counts as run.
    if (rideTape().nextTickUpdateOnly()) {
        ride.update();
        return true;
    }
    ride.inputStep();
    if (!ride.world.leaveRequested) ride.update();
    return true;
}

std::string summaryLine(int course, const ReplaySummary& s) {
    char line[256];
    // Times are hundredths printed as seconds: 12345 becomes 123.45.
    std::snprintf(line, sizeof line, "course=%d completed=%s time=%.2f lives=%d caught=%d collisions=%d crashes=%d", course,
                  s.completed ? "yes" : "no", s.time / 100.0, s.lives, s.caught, s.collisions, s.crashes);
    return line;
}

namespace {

void describe(std::string& out, const char* name, int64_t recorded, int64_t simulated, bool seconds) {
    // Equal values add nothing; each part after the first is joined with a semicolon, and seconds
    // turns hundredths into two-decimal seconds.
    if (recorded == simulated) return;
    char part[160];
    if (seconds) {
        std::snprintf(part, sizeof part, "%s%s %.2f recorded, %.2f re-ridden", out.empty() ? "" : "; ", name,
                      recorded / 100.0, simulated / 100.0);
    } else {
        std::snprintf(part, sizeof part, "%s%s %lld recorded, %lld re-ridden", out.empty() ? "" : "; ", name,
                      static_cast<long long>(recorded), static_cast<long long>(simulated));
    }
    out += part;
}

}  // namespace

ReplayCheck checkReplay(Ride& ride, const Replay& replay, RideAudit* audit) {
    ReplayCheck check;
    ride.startReplayedRun(replay);
    for (;;) {
        // The audit is asked before every tick and after each tick that ran; any non-empty refusal
        // stops the loop, and ticksRun also counts a tick refused afterwards.
        if (audit) check.refusal = audit->beforeTick(ride, check.ticksRun);
        if (!check.refusal.empty() || !replayTick(ride)) break;
        if (audit) check.refusal = audit->afterTick(check.ticksRun);
        ++check.ticksRun;
        // Sounds the re-ride queues are dropped every tick, so none accumulate across the run.
        audio().pendingSounds.clear();
        if (!check.refusal.empty()) break;
    }
    check.summary = rideTape().summarize(ride.world);
    // A clean end needs both: the run asked to leave, and exactly as many ticks ran as the
    // recording holds.
    check.endedWithTape = ride.world.leaveRequested != 0 && check.ticksRun == replay.ticks.size();
    // Playback ends before anything is compared, so a refused run leaves the tape ended too.
    rideTape().endPlayback();
    // A refused run reports its refusal only, with no difference.
    if (!check.refusal.empty()) return check;

    const ReplaySummary& want = replay.summary;
    const ReplaySummary& got = check.summary;
    std::string& d = check.difference;
    describe(d, "completed", want.completed, got.completed, false);
    describe(d, "time", want.time, got.time, true);
    describe(d, "lives", want.lives, got.lives, false);
    describe(d, "caught", want.caught, got.caught, false);
    describe(d, "collisions", want.collisions, got.collisions, false);
    describe(d, "crashes", want.crashes, got.crashes, false);
    // Besides the summary, an end off the tape's last tick is a difference: either the run left
    // early or it was still going when the ticks ran out.
    if (!check.endedWithTape) {
        char part[160];
        if (ride.world.leaveRequested) {
            std::snprintf(part, sizeof part, "%sthe run ends at tick %u, the recording goes on to tick %zu",
                          d.empty() ? "" : "; ", check.ticksRun, replay.ticks.size());
        } else {
            std::snprintf(part, sizeof part, "%sthe run has not ended when the recording stops at tick %zu",
                          d.empty() ? "" : "; ", replay.ticks.size());
        }
        d += part;
    }
    return check;
}

ReplayVerdict verifyReplay(const Replay& replay) {
    ReplayVerdict verdict;
    const InstalledCourse* installed = nullptr;
    verdict.refused = true;
    if (!installedCourse(replay.course, installed, verdict.reason)) return verdict;
    // A player's own course is held to the course file it names, a shipped one to the rules that
    // build it.
    verdict.reason = replay.ownCourseId.empty() ? installedCourseBreach(replay, *installed) : ownCourseBreach(replay, *installed);
    if (!verdict.reason.empty()) return verdict;

    // The game goes on as it was: its random numbers, play clock, effects and queued sounds.
    RideSandbox sandbox;
    // The driver is swapped by hand and put back before the verdict is built; the ride and the
    // audit are made only once the quiet driver is in place.
    SystemDriver* previous = &systemDriver();
    HeadlessSystemDriver quiet;
    quiet.keepScreen = false;
    quiet.width = replay.screenWidth;
    quiet.height = replay.screenHeight;
    setSystemDriver(&quiet);
    auto ride = std::make_unique<Ride>();
    RideAudit audit(replay, *installed);
    const ReplayCheck check = checkReplay(*ride, replay, &audit);
    setSystemDriver(previous);

    verdict.reRidden = true;
    verdict.summary = check.summary;
    // The audit's clock margins are reported even for a refused run.
    verdict.clockBehind = audit.margins().mostBehind;
    verdict.clockAhead = audit.margins().mostAhead;
    verdict.refused = !check.refusal.empty();
    // A refusal outranks a difference; verified means neither was found.
    verdict.reason = verdict.refused ? check.refusal : check.difference;
    verdict.verified = verdict.reason.empty();
    return verdict;
}

int verifyReplayFile(const std::string& path, FILE* out, FILE* err) {
    // Loaded on the heap: a replay holds its whole course.
    auto replay = std::make_unique<Replay>();
    std::string detail;
    // Exit codes: 2 when the replay cannot be loaded or the library cannot start, 1 when it is
    // refused or differs, 0 when verified.
    const ReplayStatus status = loadReplay(path, *replay, detail);
    if (status != ReplayStatus::OK) {
        std::fprintf(err, "grand-descent: %s %s (%s)\n", path.c_str(), replayStatusText(status).c_str(), detail.c_str());
        return 2;
    }
    // SYSTEM_NONE starts the library without a real system driver; the 16-bit colour depth is set
    // before any ride is made.
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
        std::fprintf(err, "grand-descent: cannot start the game library\n");
        return 2;
    }
    set_color_depth(16);
    const ReplayVerdict verdict = verifyReplay(*replay);
    // The summary line appears only once the replay was ridden again; a refusal over the course
    // itself prints just its reason.
    if (verdict.reRidden) std::fprintf(out, "%s\n", summaryLine(replay->course, verdict.summary).c_str());
    if (!verdict.verified) {
        std::fprintf(out, "%s: %s\n", verdict.refused ? "refused" : "differs", verdict.reason.c_str());
        return 1;
    }
    std::fprintf(out, "verified\n");
    return 0;
}
