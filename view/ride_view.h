// The play screen's picture of a ride: background, the visible stretch of the course, the pause
// and results overlay, the rider, the monster, the snow and the lives label, composed into the
// back buffer and presented. Drawing the rider leaves its sprite height in the world (the ride's
// tree test reads it), and a frame that shows the monster lets it be heard.
#pragma once

class Ride;

void drawRideView(Ride& ride);

struct BITMAP;
// The background and the course as the play screen draws them, seen from the ride's camera, with
// nothing of the rider, the monster or the overlay (the course editor's picture).
void drawCourseBackdrop(BITMAP* buffer, const Ride& ride);
