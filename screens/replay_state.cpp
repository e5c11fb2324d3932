#include "screens/replay_state.h"

#include "audio/audio.h"
#include "engine/engine.h"
#include "datafiles/records.h"
#include "input/input.h"
#include "screens/play_state.h"
#include "view/play_assets.h"
#include "view/ride_view.h"

namespace {
CStateReplay replayInstance;
}  // namespace

CStateReplay& replayState() { return replayInstance; }

void CStateReplay::init() {
    finishAudioFrame(audio());
    over = replay == nullptr;
    if (over) return;
    // The records are read as the play state reads them, for the results block of a pause.
    loadRecords(records());
    loadPlayAssets();
    viewer.start(playState().ride, *replay);
}

void CStateReplay::cleanup() {
    viewer.stop();
    playState().cleanup();
}

void CStateReplay::handleInput(CEngine* engine) {
    if (over) return;
    pollInput(input());
    if (!viewer.tick(playState().ride)) {
        over = true;
        engine->quit();
    }
}

void CStateReplay::draw(CEngine*) {
    if (!over) drawRideView(playState().ride);
}
