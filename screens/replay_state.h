// Watching a replay (--replay): the recorded run on the play screen at its own speed, with its
// course's music and its effects. P pauses the showing, Esc leaves it; at the run's end it
// leaves too, and the game ends with it.
#pragma once

#include "engine/state.h"
#include "datafiles/replay_file.h"
#include "replay/replay_viewer.h"

class CStateReplay : public CState {
public:
    // The run to show (it must outlive the showing).
    void watch(const Replay* replay) { this->replay = replay; }

    void init() override;
    void cleanup() override;
    void pause() override {}
    void resume() override {}
    void handleInput(CEngine* engine) override;
    void update(CEngine*) override {}
    void draw(CEngine* engine) override;

private:
    const Replay* replay = nullptr;
    ReplayViewer viewer;
    bool over = true;
};

CStateReplay& replayState();
