// The records page, opened with F2 on the course selection: the five records of every course,
// and for each course with a kept best run a way to watch it (a click on its column or its
// number key), after which the page comes back. A best time whose replay re-simulates to that
// very time is marked as verified. A watched run is ridden on `ride`, whose choices of rider and
// mode are put back afterwards. A verified best run can be raced instead ("Race it", or Shift and
// the course's number): the page closes and says which course, to be ridden in "DoziVar mode"
// with that run as the ghost. With a records server set, the page also uploads a kept best run
// and shows the server's top ten of each course (netrecords/world_records.h), whose runs are watched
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

// The World view's picture over the page panel.
struct BITMAP;
struct WorldRecords;
void drawWorldView(BITMAP* buffer, const WorldRecords& world);
// The row of the list under the point, or -1; `column` says which label: 0 the line, 1 Watch,
// 2 Race.
int worldRowAt(int x, int y, int& column);
// The course tab under the point (1 to 4), or 0.
int worldCourseAt(int x, int y);

// Where the World view's labels stand, for the page and its tests.
constexpr int WORLD_FIRST_ROW_Y = 205;
constexpr int WORLD_ROW_SPACING = 36;
constexpr int WORLD_ROWS = 10;
constexpr int WORLD_STATUS_Y = WORLD_FIRST_ROW_Y + WORLD_ROWS * WORLD_ROW_SPACING + 15;
constexpr int WORLD_WATCH_X = 740;
constexpr int WORLD_RACE_X = 860;
