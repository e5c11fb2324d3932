// Falling snow, snow sprays and the poles and skis of a crash, all in screen space: every tick
// they move by their own velocity minus the camera's movement, so they stay put in the world.
#include "effects/effect_layer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "assets/asset_registry.h"
#include "picture/sprite_turn.h"
#include "base/safe_math.h"
#include "core/system_driver.h"
#include "core/play_clock.h"

namespace {

// Built before the game seeds rand(), so the first snow field is the same at every start.
EffectLayer layer;

constexpr float GRAVITY = 0.2f;
constexpr int MAX_LIVE_SPRAYS = EffectLayer::SPRAY_SLOTS - 1;   // 199
constexpr int32_t AGE_STEP = 10;                                 // hundredths per room-making pass

fixed spinFrom(double unitsPerTick) { return ftofix(unitsPerTick); }

// Spin of a new particle: ((rand() % 100) / 20 - 2.5) * scale angle units per tick.
fixed randomSpin(double scale) { return spinFrom(((std::rand() % 100) / 20.0 - 2.5) * scale); }

fixed angleUnits(int64_t units) { return itofix(static_cast<int>(units & 255)); }

// Turning keeps going for as long as the particle lives: wrap instead of overflowing.
fixed turned(fixed angle, fixed spin) { return oneTurn(wrapAdd(angle, spin)); }

// Brings a coordinate back onto the screen: one screen's worth, as the snow drifts by less than
// that per tick; a far jump of the camera is folded back in one go.
float wrapInto(float v, float size) {
    if (v > size) {
        v -= size;
    } else if (v < 0) {
        v += size;
    }
    if (!(v >= 0 && v <= size)) {
        v = std::isfinite(v) ? std::fmod(v, size) : 0.0f;
        if (v < 0) v += size;
    }
    return v;
}

// A camera step that is not a finite number would poison every particle for good.
float finiteOrZero(float v) { return std::isfinite(v) ? v : 0.0f; }

// Screen positions for drawing: truncated, and kept where line clipping works in int arithmetic.
int drawCoord(float v) { return screenCoord(truncToInt(v)); }

void crossOffsets(fixed angle, double factor, int& dx, int& dy) {
    const fixed f = ftofix(factor);
    dx = fixtoi(fixmul(fixcos(oneTurn(angle)), f));
    dy = fixtoi(fixmul(fixsin(oneTurn(angle)), f));
}

}  // namespace

EffectLayer& effectLayer() { return layer; }

int32_t EffectLayer::livePlayClock() { return PlayClock::now(); }

EffectLayer::EffectLayer() : flying(), sprays(), snow() { scatterSnow(); }

void EffectLayer::restart() {
    scatterSnow();
    sprayCount = 0;
    flyingCount = 0;
}

void EffectLayer::scatterSnow() {
    for (Snowflake& f : snow) {
        f.x = static_cast<float>(std::rand() % 1024);
        f.y = static_cast<float>(std::rand() % 1024);
        f.vx = static_cast<float>((std::rand() % 100) / 50.0 - 0.5 - 1.4);
        f.vy = static_cast<float>((std::rand() % 80) / 70.0 + 0.5 + 0.6);
        f.angle = itofix(std::rand() % 256);
        f.spin = randomSpin(8.0);
    }
}

void EffectLayer::advance(float cameraX, float cameraY) {
    const float dx = finiteOrZero(cameraX - lastCameraX);
    const float dy = finiteOrZero(cameraY - lastCameraY);
    lastCameraX = cameraX;
    lastCameraY = cameraY;
    const float w = static_cast<float>(systemDriver().screenWidth());
    const float h = static_cast<float>(systemDriver().screenHeight());

    for (Snowflake& f : snow) {
        f.x += f.vx - dx;
        f.y += f.vy - dy;
        f.angle = turned(f.angle, f.spin);
        f.x = wrapInto(f.x, w);
        f.y = wrapInto(f.y, h);
    }

    const int32_t now = clockSource();
    for (int i = 0; i < sprayCount; ++i) {
        SprayParticle& p = sprays[i];
        p.x += p.vx - dx;
        p.vy += GRAVITY;
        p.y += p.vy - dy;
        p.angle = turned(p.angle, p.spin);
        // The last live particle moves into an expired one's slot: tested now, moved next tick.
        while (i < sprayCount && sprays[i].expiry < now) {
            sprays[i] = sprays[sprayCount - 1];
            --sprayCount;
        }
    }

    if (flyingCount == FLYING_SLOTS) {
        for (FlyingItem& item : flying) {
            item.x += item.vx - dx;
            item.vy += GRAVITY;
            item.y += item.vy - dy;
            item.angle = turned(item.angle, item.spin);
        }
    }
}

void EffectLayer::emitSnow(int count, float x, float y, int direction, int directionSpread, int speed,
                           int speedSpread) {
    // No more than 199 can ever be live; a bigger request is cut to what fits.
    if (count <= 0) return;
    if (count > MAX_LIVE_SPRAYS) count = MAX_LIVE_SPRAYS;
    if (sprayCount < 0 || sprayCount > MAX_LIVE_SPRAYS) sprayCount = sprayCount < 0 ? 0 : MAX_LIVE_SPRAYS;

    const int32_t now = clockSource();
    const int target = MAX_LIVE_SPRAYS - count;
    if (sprayCount > target) {
        // Age every live particle 10 hundredths per pass and drop the expired ones until there
        // is room. Passes that would drop nothing are taken together, so a particle that expires
        // far in the future costs one step, not thousands.
        while (sprayCount > target) {
            int64_t earliest = INT64_MAX;
            for (int i = 0; i < sprayCount; ++i) earliest = std::min<int64_t>(earliest, sprays[i].expiry);
            const int64_t idlePasses = (earliest - now) / AGE_STEP;   // passes after which none expired
            if (idlePasses > 0) {
                for (int i = 0; i < sprayCount; ++i) sprays[i].expiry = static_cast<int32_t>(sprays[i].expiry - idlePasses * AGE_STEP);
            }
            const int before = sprayCount;
            // Each live particle ages once per pass; one moved in from the end has not aged yet.
            int i = 0;
            while (i < sprayCount) {
                sprays[i].expiry = static_cast<int32_t>(std::max<int64_t>(int64_t{sprays[i].expiry} - AGE_STEP, INT32_MIN));
                if (sprays[i].expiry < now) {
                    sprays[i] = sprays[sprayCount - 1];
                    --sprayCount;
                } else {
                    ++i;
                }
            }
            // Only a clock stuck at its lowest value can expire nothing; then drop the newest.
            if (sprayCount == before) sprayCount = target;
        }
    }

    const int32_t base = direction == 196 ? 90 : 30;
    for (int n = 0; n < count; ++n) {
        SprayParticle& p = sprays[sprayCount + n];
        p.x = x;
        p.y = y;
        const int64_t a = directionSpread == 0
                              ? direction
                              : int64_t{std::rand() % directionSpread} + direction - (directionSpread >> 1);
        double s = speed;
        if (speedSpread != 0) {
            const int64_t range = int64_t{8} * speedSpread;
            const int64_t draw = std::rand() % range - int64_t{4} * speedSpread;
            s = static_cast<double>(draw) * 0.125 + speed;
        }
        s *= 0.1;
        p.vx = static_cast<float>(fixtof(fixcos(angleUnits(a))) * s);
        p.vy = static_cast<float>(fixtof(fixsin(angleUnits(a))) * s);
        p.angle = itofix(std::rand() % 256);
        p.spin = randomSpin(50.0);
        p.expiry = wrapAdd(wrapAdd(now, base), std::rand() % 60);
    }
    sprayCount += count;
}

void EffectLayer::crashBurst(float x, float y) {
    flyingCount = FLYING_SLOTS;
    for (FlyingItem& item : flying) {
        item.x = x;
        item.y = y;
        const int a = std::rand() % 40 + 196 - 20;
        const double s = (((std::rand() % 240) - 120) * 0.125 + 70) * 0.1;
        item.vx = static_cast<float>(fixtof(fixcos(itofix(a))) * s);
        item.vy = static_cast<float>(fixtof(fixsin(itofix(a))) * s);
        item.angle = itofix(std::rand() % 256);
        item.spin = randomSpin(3.0);
    }
}

void EffectLayer::resetAt(float cameraX, float cameraY) {
    lastCameraX = cameraX;
    lastCameraY = cameraY;
    flyingCount = 0;
}

void EffectLayer::drawLayer(BITMAP* dest) const {
    if (!dest) return;
    const int white = makecol(255, 255, 255);
    int dx, dy;

    for (const Snowflake& f : snow) {
        const int x = drawCoord(f.x), y = drawCoord(f.y);
        crossOffsets(f.angle, 1.5, dx, dy);
        line(dest, x - dx, y - dy, x + dx, y + dy, white);
        line(dest, x - dx, y + dy, x + dx, y - dy, white);
    }

    const int live = sprayCount < 0 ? 0 : (sprayCount > SPRAY_SLOTS ? SPRAY_SLOTS : sprayCount);
    for (int i = 0; i < live; ++i) {
        const SprayParticle& p = sprays[i];
        const int x = drawCoord(p.x), y = drawCoord(p.y);
        crossOffsets(p.angle, 1.2, dx, dy);
        line(dest, x - dx, y - dy, x + dx, y + dy, white);
        line(dest, x - dx + 1, y - dy - 1, x + dx + 1, y + dy - 1, white);
        line(dest, x - dx - 1, y - dy + 1, x + dx - 1, y + dy + 1, white);
    }

    if (flyingCount == 0) return;
    for (int i = 0; i < FLYING_SLOTS; ++i) {
        BITMAP* sprite = bitmapRegistry().get(i < 2 ? "FLYING_POLE_IMG" : "FLYING_SKI_IMG");
        if (!sprite) continue;
        const FlyingItem& item = flying[i];
        // Turning works in 16.16 fixed point: an item far off the screen is not drawn.
        const int32_t x = truncToInt(item.x), y = truncToInt(item.y);
        const int32_t margin = 2 * (sprite->w + sprite->h);
        if (x < -margin || y < -margin || x > dest->w + margin || y > dest->h + margin) continue;
        turnSpriteAboutMiddle(dest, sprite, x, y, itofix(fixtoi(oneTurn(item.angle)) & 255));
    }
}
