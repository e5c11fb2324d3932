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
    // A fresh snow field from rand() and no sprays or flying items: a recorded run and its
    // playback start from the same effects.
    void restart();
    void advance(float cameraX, float cameraY);
    void emitSnow(int count, float x, float y, int direction, int directionSpread, int speed, int speedSpread);
    void crashBurst(float x, float y);
    void resetAt(float cameraX, float cameraY);
    void drawLayer(BITMAP* dest) const;

    // Where the layer reads the play clock (spray lifetimes): the ride's tape hands it its own
    // reads, so a recorded run's sprays live exactly as long when it is played back.
    int32_t (*clockSource)() = livePlayClock;

private:
    static int32_t livePlayClock();
    void scatterSnow();
};

EffectLayer& effectLayer();
