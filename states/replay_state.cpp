/*
 * Shows a stored run on the play screen. init reads the records and the play assets, then the
 * viewer loads the course's tuning and puts the run at its start. Each input step polls, and the
 * viewer reads Esc and P and moves the run one tick unless paused. When the viewer reports the
 * end, the engine is told to quit; cleanup ends the tape's playback and cleans up the play state.
 */
#include "states/replay_state.h"

#include "audio/audio.h"
#include "core/display.h"
#include "core/engine.h"
#include "core/timer.h"
#include "datafiles/records.h"
#include "input/input.h"
#include "states/play_state.h"
#include "states/replay_run.h"
#include "states/ride_tape.h"

namespace {
CStateReplay replayInstance;
constexpr ActionQuery ESC_PRESSED{DEVICE_KEYBOARD, SLOT_ESC, CONTROL_JUST_PRESSED};
constexpr ActionQuery P_PRESSED{DEVICE_KEYBOARD, SLOT_P, CONTROL_JUST_PRESSED};
}  // namespace

CStateReplay& replayState() { return replayInstance; }

void ReplayViewer::start(CStatePlay& play, const Replay& replay) {
    // The course's image set, as its tuning file names it; the values ridden are the stored ones.
    play.world.courseNumber = replay.course;
    // courseNumber must be set first, since the tuning file and the image set are chosen by it.
    loadPlayTuning(play, 0);
    startReplayRun(play, replay);
    display().setCursorVisible(0);
    setMouseCapture(input(), 1);
    // Course 1 selects song 0.
    audio().selectSong(replay.course - 1);
    paused = false;
    over = false;
    gameTimer().resetTicks();
}

bool ReplayViewer::tick(CStatePlay& play) {
    if (over) return false;
    const CInput& in = input();
    if (queryAction(in, ESC_PRESSED)) {
        over = true;
        return false;
    }
    if (queryAction(in, P_PRESSED)) paused = !paused;
    // While paused the run stays still, but Esc is still read above.
    if (!paused && !replayTick(play)) over = true;
    return !over;
}

void ReplayViewer::stop() {
    over = true;
    rideTape().endPlayback();
}

void CStateReplay::init() {
    finishAudioFrame(audio());
    // Without a run to show, the state is over at once, and handleInput and draw then do nothing.
    over = replay == nullptr;
    if (over) return;
    // The records are read as the play state reads them, for the results block of a pause.
    loadRecords(records());
    playState().loadPlayAssets();
    viewer.start(playState(), *replay);
}

void CStateReplay::cleanup() {
    viewer.stop();
    playState().cleanup();
}

void CStateReplay::handleInput(CEngine* engine) {
    if (over) return;
    pollInput(input());
    if (!viewer.tick(playState())) {
        over = true;
        engine->quit();
    }
}

void CStateReplay::draw(CEngine* engine) {
    if (!over) playState().draw(engine);
}
