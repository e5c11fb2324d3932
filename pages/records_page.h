// The records page, opened with F2 on the course selection: the five records of every course,
// and for each course with a kept best run a way to watch it (a click on its column or its
// number key), after which the page comes back. A best time whose replay re-simulates to that
// very time is marked as verified. A watched run is ridden on `ride`, whose choices of rider and
// mode are put back afterwards. A verified best run can be raced instead ("Race it", or Shift and
// the course's number): the page closes and says which course, to be ridden in "DoziVar mode"
// with that run as the ghost.
#pragma once

class Ride;

// The course chosen to race, 1 to 4, or 0 when the page was left.
int showRecordsPage(Ride& ride);
