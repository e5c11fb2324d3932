/*
 * Shows a recorded run. start puts the ride at the replay's run start on its course's tuning,
 * hides the cursor, captures the mouse, picks the course's song and resets the game timer; tick
 * then reads Esc and P and runs one replay tick unless paused; stop ends the tape's playback. Once
 * over is set, tick returns false and runs nothing.
 */
#include "replay/replay_viewer.h"

#include "audio/audio.h"
#include "core/display.h"
#include "core/timer.h"
#include "input/input.h"
#include "replay/replay_run.h"
#include "ride/ride.h"
#include "ride/ride_tape.h"

namespace {
constexpr ActionQuery ESC_PRESSED{DEVICE_KEYBOARD, SLOT_ESC, CONTROL_JUST_PRESSED};
constexpr ActionQuery P_PRESSED{DEVICE_KEYBOARD, SLOT_P, CONTROL_JUST_PRESSED};
}  // namespace

void ReplayViewer::start(Ride& ride, const Replay& replay) {
    // The course's image set, as its tuning file names it; the values ridden are the stored ones.
    ride.world.courseNumber = replay.course;
    ride.loadCourseTuning(ConfigAfterLoad::DESELECT);
    ride.startReplayedRun(replay);
    display().setCursorVisible(0);
    setMouseCapture(input(), 1);
    audio().selectSong(replay.course - 1);
    paused = false;
    over = false;
    gameTimer().resetTicks();
}

bool ReplayViewer::tick(Ride& ride) {
    if (over) return false;
    const CInput& in = input();
    if (queryAction(in, ESC_PRESSED)) {
        over = true;
        return false;
    }
    if (queryAction(in, P_PRESSED)) paused = !paused;
    // A paused showing still returns true, so the caller keeps polling and drawing; only Esc or
    // replayTick's false ends it.
    if (!paused && !replayTick(ride)) over = true;
    return !over;
}

void ReplayViewer::stop() {
    over = true;
    rideTape().endPlayback();
}
