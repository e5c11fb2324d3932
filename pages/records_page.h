// The records page, opened with F2 on the course selection: the five records of every course,
// and for each course with a kept best run a way to watch it (a click on its column or its
// number key), after which the page comes back. A best time whose replay re-simulates to that
// very time is marked as verified. A watched run is ridden on `ride`, whose choices of rider and
// mode are put back afterwards.
#pragma once

class Ride;

void showRecordsPage(Ride& ride);
