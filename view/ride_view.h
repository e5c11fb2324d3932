// The play screen's picture of a ride: background, the visible stretch of the course, a ghost,
// the pause and results overlay, the rider, the monster, the snow, a ghost's split and the lives
// label, composed into the back buffer and presented. Drawing the rider leaves its sprite height
// in the world (the ride's tree test reads it), and a frame that shows the monster lets it be
// heard.
#pragma once

class Ride;
struct GhostSight;

// `ghost`, when given, is what the frame shows of a ghost (view/ghost_view.h).
void drawRideView(Ride& ride, const GhostSight* ghost = nullptr);

struct BITMAP;
// The background and the course as the play screen draws them, seen from the ride's camera, with
// nothing of the rider, the monster or the overlay (the course editor's picture).
void drawCourseBackdrop(BITMAP* buffer, const Ride& ride);
