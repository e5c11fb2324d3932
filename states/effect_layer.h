// Falling snow, snow sprays and the poles and skis that fly off in a crash, kept in screen space.
#pragma once

#include <allegro.h>

#include <cstdint>

struct FlyingItem {
    fixed angle, spin;
    float x, y, vx, vy;
};

struct SprayParticle {
    fixed angle, spin;
    float x, y, vx, vy;
    int32_t expiry;   // playClock time
};

struct Snowflake {
    fixed angle, spin;
    float x, y, vx, vy;
};

class EffectLayer {
public:
    static constexpr int FLYING_SLOTS = 4;
    static constexpr int SPRAY_SLOTS = 200;
    static constexpr int SNOWFLAKES = 400;

    FlyingItem flying[FLYING_SLOTS];
    SprayParticle sprays[SPRAY_SLOTS];
    Snowflake snow[SNOWFLAKES];
    int32_t sprayCount = 0;
    int32_t flyingCount = 0;
    float lastCameraX = 0, lastCameraY = 0;

    EffectLayer();   // draws the snow field from rand(), before the game seeds it
    void advance(float cameraX, float cameraY);
    void emitSnow(int count, float x, float y, int direction, int directionSpread, int speed, int speedSpread);
    void crashBurst(float x, float y);
    void resetAt(float cameraX, float cameraY);
    void drawLayer(BITMAP* dest) const;
};

EffectLayer& effectLayer();
