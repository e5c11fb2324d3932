// The course selection: mode, rider and course are picked here, over the ride that is to be
// started. F1 opens the help page, F2 the records page, F3 the options, F4 the course editor and F5 the
// player's own courses (a course chosen there, or a ride asked for in the editor, ends the
// selection with it). The selection ends with a course
// chosen, or with Esc (the ride's leaveRequested set); the quit button leaves the game.
#pragma once

class Ride;

void runSelectionPage(Ride& ride);
