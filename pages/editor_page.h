// The course editor's page: the editor's screen (editor/editor_screen.h) run in a page loop, with
// saving, a new course, the name, the help page, the question before unsaved changes are left,
// and rides of the course. A ride leaves the page; once it ends the play state opens the page
// again on the same course (editorAwaitsRide).
#pragma once

#include <string>

class Ride;

// Opens the editor on the course file at `path`: a file that does not exist yet is a new plain
// slope saved there; "" keeps the course already open this session (a new plain slope at first).
// "" when opened, otherwise one line naming the file and what is wrong with it.
std::string openEditor(const std::string& path);
// True from a ride asked for in the editor until the editor is shown again.
bool editorAwaitsRide();
// Runs the editor until it is left (false: the selection's pictures are back) or a ride is asked
// for (true: the ride's own course is the edited one, and editorRideStart says where it starts).
bool runEditorPage(Ride& ride);
// The course point the asked-for ride starts at: 0 from the start (a run like any other), more
// from the screen's place (a practice run, not recorded).
int editorRideStart();
