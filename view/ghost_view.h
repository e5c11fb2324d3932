// The ghost on the play screen: the rider of a kept run drawn translucent and pale blue where that
// run stood on the same tick, and the split at a checkpoint, how far ahead (green, "-1.23") or
// behind (red, "+0.50") of that run the rider is, in seconds, in a box at the top of the screen.
#pragma once

#include <allegro.h>

#include <cstdint>
#include <string>

#include "ride/rider_pose.h"

class Ride;

// What a frame shows of a ghost.
struct GhostSight {
    const RiderPose* pose = nullptr;   // null: no ghost on the screen
    bool juno = true;
    bool splitShown = false;
    int32_t split = 0;                 // hundredths; negative when the rider is ahead
};

// "-1.23" ahead, "+0.50" behind, "0.00" level.
std::string splitText(int32_t hundredths);
// Green when ahead or level, red when behind.
bool splitIsGood(int32_t hundredths);
int splitColour(int32_t hundredths);

// Where the split's box stands on a screen `w` wide.
struct SplitBox {
    int x1, y1, x2, y2;
};
SplitBox splitBox(int w);

// The ghost at its pose, seen through the live ride's camera.
void drawGhost(BITMAP* buffer, const Ride& live, const RiderPose& pose, bool juno);
void drawSplit(BITMAP* buffer, int32_t hundredths, int w);
