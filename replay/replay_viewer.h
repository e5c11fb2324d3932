// Showing a recorded run at its own speed, with its course's pictures and music: shared by
// --replay and the records page. P pauses the showing, Esc leaves it; at the run's end it leaves
// too. The caller polls the input before each tick and draws the ride between ticks.
#pragma once

#include "datafiles/replay_file.h"

class Ride;

class ReplayViewer {
public:
    // Loads the course's image set and puts the ride at the replay's run start.
    void start(Ride& ride, const Replay& replay);
    // One logic tick: the viewer's keys (already polled), then the run's tick. false once the
    // showing is over (Esc, or the run's end).
    bool tick(Ride& ride);
    void stop();

private:
    bool paused = false;
    bool over = true;
};
