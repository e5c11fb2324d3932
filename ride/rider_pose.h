// The rider as a frame shows it: where it stands, how body and board lean, crouched or down after
// a crash. A ghost keeps one per tick of a ridden run, so it can be drawn without its world.
#pragma once

#include <allegro.h>

#include <cstdint>

#include "ride/play_world.h"

struct RiderPose {
    int32_t x = 0, y = 0;          // the rider's feet, in course coordinates
    fixed bodyAngle = 0, boardAngle = 0;
    fixed groundAngle = 0;         // the slope a fallen rider lies along
    bool tucking = false;
    bool down = false;             // lying after a crash
};

inline RiderPose poseOf(const PlayWorld& w) {
    RiderPose p;
    p.x = w.skierXi;
    p.y = w.skierYi;
    p.bodyAngle = w.bodyAngleFixed;
    p.boardAngle = w.boardAngleFixed;
    p.groundAngle = w.groundAngle;
    p.tucking = w.tucking != 0;
    p.down = w.deathCountdown >= 0;
    return p;
}
