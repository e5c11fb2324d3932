// The player's own courses, from the selection (F5): each course file in the courses folder with
// its name, base course and best time, or what is wrong with it. A click on a course, or Enter on
// the marked one, chooses it for the run; Esc goes back with nothing chosen.
#pragma once

class Ride;

// True when a course was chosen (the ride's own course is then set).
bool showOwnCoursesPage(Ride& ride);
