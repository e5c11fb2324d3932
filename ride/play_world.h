// The record of everything that moves or counts while a course is ridden.
#pragma once

#include <allegro.h>

#include <cstdint>

#include "base/safe_math.h"

struct PlayWorld {
    int32_t cameraXi = 0, cameraYi = 0;
    float cameraX = 0, cameraY = 0;
    float skierSpeed = 0;
    uint8_t tucking = 0;
    uint8_t characterIsJuno = 1;
    uint8_t practiceMode = 0;      // 1: Practice, no lives and no records; 0: "DoziVar mode"
    int32_t monsterSoundTime = -1;
    int32_t crashCount = 0;
    int32_t collisionCount = 0;
    int32_t caughtCount = 0;
    int32_t windSoundTime = 0;
    int32_t effectSoundTime = 0;
    int32_t restartPoint = 0;
    int32_t checkpointsPassed = 0;
    int32_t livesLeft = 0;
    fixed groundAngle = 0;
    float bodyAngle = 0;
    float steerAngle = 0;
    float boardAngle = 0;
    float skierX = 0, skierY = 0;
    float skierGroundY = 0;
    fixed bodyAngleFixed = 0, boardAngleFixed = 0;
    fixed monsterAngleFixed = 0;
    int32_t skierXi = 0, skierYi = 0;
    int32_t skierSpriteHeight = 128;
    float monsterAngle = 0;
    float monsterSpeed = 0;
    float monsterX = 0, monsterY = 0;
    int32_t monsterXi = 0, monsterYi = 0;
    int32_t monsterStartTime = 0;
    float jumpVelocity = 0;
    float fallVelocity = 0;
    uint8_t highAirborne = 0;
    uint8_t jumpLatched = 0;
    int32_t deathCountdown = -1;
    int32_t courseNumber = 1;
    int32_t pauseStamp = 0;
    uint8_t leaveRequested = 0;
};

// The rider's lead point: a quarter screen ahead of the camera plus half a screen per unit of
// speed. The rider is pulled toward it, the drawing and the rider bot look at its section.
inline int32_t leadPoint(const PlayWorld& w, int32_t screenWidth) {
    return wrapAdd(wrapAdd(w.cameraXi, screenWidth / 4), truncToInt(w.skierSpeed * (screenWidth / 2)));
}
