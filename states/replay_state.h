// Watching a replay: the recorded run on the play screen at its own speed, with its course's
// music and its effects. P pauses the showing, Esc leaves it; at the run's end it leaves too.
#pragma once

#include "core/state.h"
#include "datafiles/replay_file.h"

class CStatePlay;

// The showing itself, shared by --replay and the records page.
class ReplayViewer {
public:
    // Loads the course's image set and puts the play state at the replay's run start.
    void start(CStatePlay& play, const Replay& replay);
    // One logic tick: the viewer's keys (already polled), then the run's tick. false once the
    // showing is over (Esc, or the run's end).
    bool tick(CStatePlay& play);
    void stop();

private:
    bool paused = false;
    bool over = true;
};

class CStateReplay : public CState {
public:
    // The run to show (it must outlive the showing); the game ends when the showing does.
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
