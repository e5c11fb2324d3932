// The records page, opened with F2 on the course selection: the five records of every course,
// and for each course with a kept best run a way to watch it (a click on its column or its
// number key), after which the page comes back. A best time whose replay re-simulates to that
// very time is marked as verified. A watched run is ridden on `ride`, whose choices of rider and
// mode are put back afterwards. A verified best run can be raced instead ("Race it", or Shift and
// the course's number): the page closes and says which course, to be ridden in "DoziVar mode"
// with that run as the ghost. With a records server set, the page also uploads a kept best run
// and shows the server's top ten of each course (pages/world_records.h), whose runs are watched
// or raced the same way once they verify here.
#pragma once

#include <memory>

#include "datafiles/replay_file.h"

class Ride;

struct RecordsPageChoice {
    int course = 0;                        // the course chosen to race, 1 to 4, or 0 when left
    std::shared_ptr<const Replay> run;     // a verified world record to race; null: the kept best run
};

RecordsPageChoice showRecordsPage(Ride& ride);
