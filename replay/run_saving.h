// Every run started from the selection screen is recorded; when it ends it is kept as
// replays/last.gdr, and a new best time in "DoziVar mode" also as replays/best-<course>.gdr. A run
// of an own course keeps its new best in the course's .best file and
// replays/course-<id>-best.gdr instead.
#pragma once

#include <string>

class Ride;

// Begins recording the run that the selection has just built (nothing when it was left).
void startRunRecording(const Ride& ride);
// Ends the recording, if one is running, and writes its files.
void saveFinishedRun(Ride& ride);

// Where the replays live: beside the records file.
std::string lastReplayPath();
std::string bestReplayPath(int course);
