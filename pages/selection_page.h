// The course selection: mode, rider and course are picked here, over the ride that is to be
// started. F1 opens the help page, F2 the records page, F3 the options, F4 the course editor and
// F5 the player's own courses; G turns the ghosts of best runs on or off (kept in settings.ini).
// The selection ends with a course chosen (on this page, a best run chosen to race on the records
// page, one of the player's courses, or a ride asked for in the editor), or with Esc (the ride's
// leaveRequested set); the quit button leaves the game.
#pragma once

#include <memory>

#include "datafiles/replay_file.h"

class Ride;

struct SelectionOutcome {
    bool raceBestRun = false;   // the course's best run was chosen to race: its ghost rides along
    // A world record chosen to race instead (verified here): its ghost rides along.
    std::shared_ptr<const Replay> raceRun;
};

SelectionOutcome runSelectionPage(Ride& ride);
