// The effect layer: its snow field, the camera shift and wrap, spray lifetimes and room-making,
// the crash burst and drawing.
#include <allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "assets/asset_registry.h"
#include "base/safe_math.h"
#include "core/timer.h"
#include "effects/effect_layer.h"
#include "ride/ride_clock.h"
#include "support/fake_system_driver.h"
#include "support/scripted_rand.h"

namespace {

// Spray particle i of a layer, live, still and unchanging, expiring at the given time.
void setSpray(EffectLayer& layer, int i, float x, float y, int32_t expiry) {
    SprayParticle& p = layer.sprays[i];
    p = SprayParticle{};
    p.x = x;
    p.y = y;
    p.expiry = expiry;
}

std::vector<int32_t> liveExpiries(const EffectLayer& layer) {
    std::vector<int32_t> v;
    for (int i = 0; i < layer.sprayCount; ++i) v.push_back(layer.sprays[i].expiry);
    std::sort(v.begin(), v.end());
    return v;
}

TEST(EffectLayerTest, TheSnowFieldComesFromRandInItsOrder) {
    // The first flake draws x, y, drift, fall, angle and spin in that order; every later draw is 40.
    scriptRand({7, 1030, 99, 0, 300, 40}, true);
    auto layer = std::make_unique<EffectLayer>();
    EXPECT_EQ(randDraws(), 6 * EffectLayer::SNOWFLAKES);
    unscriptRand();
    const Snowflake& first = layer->snow[0];
    EXPECT_EQ(first.x, 7.0f);
    EXPECT_EQ(first.y, 6.0f);                // 1030 wraps to the 1024-pixel field
    EXPECT_FLOAT_EQ(first.vx, 0.08f);        // the most to the right: 99 / 50 - 1.9
    EXPECT_FLOAT_EQ(first.vy, 1.1f);         // the slowest fall
    EXPECT_EQ(first.angle, itofix(44));      // 300 wraps to 44
    EXPECT_EQ(first.spin, toFixed(-4));      // (40 / 20 - 2.5) * 8
    for (int i = 1; i < EffectLayer::SNOWFLAKES; ++i) {
        const Snowflake& f = layer->snow[i];
        ASSERT_EQ(f.x, 40.0f) << i;
        ASSERT_EQ(f.y, 40.0f) << i;
        ASSERT_FLOAT_EQ(f.vx, -1.1f) << i;
        ASSERT_FLOAT_EQ(f.vy, 1.1f + 40.0f / 70.0f) << i;
        ASSERT_EQ(f.angle, itofix(40)) << i;
    }
    EXPECT_EQ(layer->sprayCount, 0);
    EXPECT_EQ(layer->flyingCount, 0);
    // The global layer exists before anything runs: its snow is already falling.
    for (const Snowflake& f : effectLayer().snow) {
        EXPECT_GE(f.vy, 1.1f);
        EXPECT_LE(f.vy, 2.25f);
    }
}

TEST(EffectLayerTest, EverythingMovesAgainstTheCamera) {
    FakeSystemDriver fake;
    RideClock::set(100);
    auto layer = std::make_unique<EffectLayer>();
    layer->resetAt(50, 20);
    Snowflake& f = layer->snow[0];
    f.x = 500, f.y = 300, f.vx = -1, f.vy = 2, f.angle = itofix(10), f.spin = itofix(3);
    layer->sprayCount = 1;
    setSpray(*layer, 0, 200, 100, 5000);
    layer->sprays[0].vx = 1;
    layer->sprays[0].vy = -3;
    layer->crashBurst(400, 400);
    for (FlyingItem& item : layer->flying) item.vx = 2, item.vy = -4;

    layer->advance(60, 20);   // the camera moves 10 to the right

    EXPECT_FLOAT_EQ(f.x, 500 - 1 - 10);
    EXPECT_FLOAT_EQ(f.y, 302);
    EXPECT_EQ(f.angle, itofix(13));
    EXPECT_FLOAT_EQ(layer->sprays[0].x, 200 + 1 - 10);
    EXPECT_FLOAT_EQ(layer->sprays[0].vy, -2.8f);   // gravity before the move
    EXPECT_FLOAT_EQ(layer->sprays[0].y, 100 - 2.8f);
    for (const FlyingItem& item : layer->flying) {
        EXPECT_FLOAT_EQ(item.x, 400 + 2 - 10);
        EXPECT_FLOAT_EQ(item.vy, -3.8f);
        EXPECT_FLOAT_EQ(item.y, 400 - 3.8f);
    }
    EXPECT_FLOAT_EQ(layer->lastCameraX, 60);

    layer->advance(60, 25);   // then 5 down
    EXPECT_FLOAT_EQ(f.y, 302 + 2 - 5);
    EXPECT_FLOAT_EQ(f.x, 489 - 1);
}

struct WrapCase {
    const char* what;
    float x, y, vx, vy;
    float expectedX, expectedY;
};

TEST(EffectLayerTest, FlakesWrapAroundTheCurrentScreen) {
    FakeSystemDriver fake;
    fake.width = 640;
    fake.height = 480;
    const WrapCase cases[] = {
        {"off the right edge", 639.5f, 10, 1, 0, 0.5f, 10},
        {"off the left edge", 0.25f, 10, -0.5f, 0, 639.75f, 10},
        {"off the top", 100, 0.5f, 0, -1, 100, 479.5f},
        {"off the bottom", 100, 479.5f, 0, 1, 100, 0.5f},
        {"on the edge stays", 640, 480, 0, 0, 640, 480},
        {"far away is folded back", 100000.5f, -100000.5f, 0, 0, std::fmod(100000.5f, 640.0f), 480 - std::fmod(100000.5f, 480.0f)},
    };
    for (const WrapCase& c : cases) {
        auto layer = std::make_unique<EffectLayer>();
        Snowflake& f = layer->snow[0];
        f.x = c.x, f.y = c.y, f.vx = c.vx, f.vy = c.vy;
        layer->advance(0, 0);
        EXPECT_FLOAT_EQ(f.x, c.expectedX) << c.what;
        EXPECT_FLOAT_EQ(f.y, c.expectedY) << c.what;
    }
}

TEST(EffectLayerTest, ACameraStepThatIsNotANumberMovesNothing) {
    FakeSystemDriver fake;
    auto layer = std::make_unique<EffectLayer>();
    layer->advance(NAN, 0);
    layer->advance(0, INFINITY);
    for (const Snowflake& f : layer->snow) {
        EXPECT_TRUE(std::isfinite(f.x) && std::isfinite(f.y));
    }
}

TEST(EffectLayerTest, ExpiredSpraysAreReplacedByTheLastLiveOne) {
    FakeSystemDriver fake;
    RideClock::set(1000);
    auto layer = std::make_unique<EffectLayer>();
    layer->resetAt(0, 0);
    layer->sprayCount = 4;
    setSpray(*layer, 0, 10, 0, 999);    // expired
    setSpray(*layer, 1, 20, 0, 1000);   // due now: not yet expired
    setSpray(*layer, 2, 30, 0, 900);    // expired, and will be the last
    setSpray(*layer, 3, 40, 0, 2000);
    layer->advance(0, 0);
    ASSERT_EQ(layer->sprayCount, 2);
    // Slot 0 took the particle from slot 3, untouched this tick (no gravity yet).
    EXPECT_FLOAT_EQ(layer->sprays[0].x, 40);
    EXPECT_EQ(layer->sprays[0].expiry, 2000);
    EXPECT_FLOAT_EQ(layer->sprays[0].vy, 0);
    EXPECT_FLOAT_EQ(layer->sprays[1].x, 20);
    EXPECT_FLOAT_EQ(layer->sprays[1].vy, 0.2f);
}

struct RoomCase {
    const char* what;
    int live;
    int emit;
    int32_t firstExpiry;   // live particle i expires at firstExpiry + i * step
    int32_t step;
    int expectedOld;         // old particles left before the emission
};

TEST(EffectLayerTest, EmittingIntoAFullLayerAgesTheOldSpraysToMakeRoom) {
    FakeSystemDriver fake;
    const RoomCase cases[] = {
        {"one pass frees ten", 198, 4, 1000, 1, 188},
        {"several passes, one removal each", 198, 4, 1000, 10, 195},
        {"far future lifetimes do not take forever", 198, 4, 2000000000, 10, 195},
        {"the latest possible expiry", 198, 4, INT32_MAX, 0, 0},
        {"room is already there", 195, 4, 1000, 1, 195},
        {"more than can ever be live", 10, 500, 1000, 1, 0},
    };
    for (const RoomCase& c : cases) {
        RideClock::set(1000);
        auto layer = std::make_unique<EffectLayer>();
        layer->sprayCount = c.live;
        for (int i = 0; i < c.live; ++i) setSpray(*layer, i, 0, 0, c.firstExpiry + i * c.step);
        layer->emitSnow(c.emit, 5, 5, 10, 0, 10, 0);
        const int emitted = std::min(c.emit, 199);
        EXPECT_EQ(layer->sprayCount, c.expectedOld + emitted) << c.what;
        EXPECT_LE(layer->sprayCount, 199) << c.what;
    }
}

TEST(EffectLayerTest, RoomMakingAgesEverySurvivorOncePerPass) {
    FakeSystemDriver fake;
    RideClock::set(1000);
    auto layer = std::make_unique<EffectLayer>();
    layer->sprayCount = 198;
    for (int i = 0; i < 198; ++i) setSpray(*layer, i, 0, 0, 1000 + i);
    layer->emitSnow(4, 5, 5, 10, 0, 10, 0);
    std::vector<int32_t> old;
    for (int i = 0; i < layer->sprayCount; ++i) {
        if (layer->sprays[i].x == 0) old.push_back(layer->sprays[i].expiry);
    }
    std::sort(old.begin(), old.end());
    ASSERT_EQ(old.size(), 188u);
    for (size_t k = 0; k < old.size(); ++k) EXPECT_EQ(old[k], 1000 + static_cast<int32_t>(k)) << k;
}

TEST(EffectLayerTest, SprayLifetimesDependOnTheDirection) {
    FakeSystemDriver fake;
    RideClock::set(500);
    for (int direction : {196, 192, 10}) {
        auto layer = std::make_unique<EffectLayer>();
        layer->emitSnow(150, 0, 0, direction, 0, 10, 0);
        const std::vector<int32_t> e = liveExpiries(*layer);
        const int32_t base = direction == 196 ? 90 : 30;
        EXPECT_GE(e.front(), 500 + base) << direction;
        EXPECT_LE(e.back(), 500 + base + 59) << direction;
    }
}

TEST(EffectLayerTest, EmittedSpraysFollowTheirDraws) {
    FakeSystemDriver fake;
    RideClock::set(300);
    auto layer = std::make_unique<EffectLayer>();
    // Two particles towards 196 (about 276 degrees: up and a little right) spread over 16, at speed
    // 20 spread by 3: each draws its direction, speed, angle, spin and lifetime in that order.
    // The first gets the middle of each range, the second the lowest.
    scriptRand({8, 12, 64, 50, 59, 0, 0, 0, 0, 0});
    layer->emitSnow(2, 40, 50, 196, 16, 20, 3);
    EXPECT_EQ(randDraws(), 10);
    unscriptRand();
    struct Expected {
        double vx, vy;
        int angle;
        double spin;
        int32_t expiry;
    } expected[] = {
        {0.19603, -1.99037, 64, 0.0, 300 + 90 + 59},    // direction 196 at speed 2.0
        {-0.18133, -1.84109, 0, -125.0, 300 + 90},      // direction 188 at speed 1.85
    };
    for (int n = 0; n < 2; ++n) {
        const SprayParticle& p = layer->sprays[n];
        EXPECT_FLOAT_EQ(p.x, 40);
        EXPECT_FLOAT_EQ(p.y, 50);
        EXPECT_NEAR(p.vx, expected[n].vx, 1e-3) << n;
        EXPECT_NEAR(p.vy, expected[n].vy, 1e-3) << n;
        EXPECT_EQ(p.angle, itofix(expected[n].angle)) << n;
        EXPECT_EQ(p.spin, ftofix(expected[n].spin)) << n;
        EXPECT_EQ(p.expiry, expected[n].expiry) << n;
    }

    // Without spreads only the angle, spin and lifetime are drawn.
    scriptRand({0});
    layer->emitSnow(1, 0, 0, 64, 0, 30, 0);
    EXPECT_EQ(randDraws(), 3);
    unscriptRand();
    EXPECT_NEAR(layer->sprays[2].vy, 3.0, 1e-4);   // 64 units is straight down the screen
}

TEST(EffectLayerTest, ACrashThrowsFourItemsUpwards) {
    auto layer = std::make_unique<EffectLayer>();
    // Each item draws its direction (176..215), speed (5.5..8.49), angle and spin in that order.
    // The first gets the lowest of each, the second the highest; the other two draw freely and
    // must still fly upwards within the speed range.
    std::srand(3);
    scriptRand({0, 0, 10, 0, 39, 239, 255, 99});
    layer->crashBurst(300, 200);
    EXPECT_EQ(randDraws(), 16);
    unscriptRand();
    EXPECT_EQ(layer->flyingCount, 4);
    struct Expected {
        double vx, vy;
        int angle;
        double spin;
    } expected[] = {
        {-2.10476, -5.08134, 10, -7.5},   // direction 176 (up and to the left) at speed 5.5
        {4.54079, -7.17069, 255, 7.35},   // direction 215 (up and to the right) at speed 8.4875
    };
    for (int n = 0; n < 4; ++n) {
        const FlyingItem& item = layer->flying[n];
        EXPECT_FLOAT_EQ(item.x, 300);
        EXPECT_FLOAT_EQ(item.y, 200);
        if (n < 2) {
            EXPECT_NEAR(item.vx, expected[n].vx, 1e-3) << n;
            EXPECT_NEAR(item.vy, expected[n].vy, 1e-3) << n;
            EXPECT_EQ(item.angle, itofix(expected[n].angle)) << n;
            EXPECT_EQ(item.spin, ftofix(expected[n].spin)) << n;
        }
        EXPECT_LT(item.vy, 0) << n;
        const double speed = std::hypot(item.vx, item.vy);
        EXPECT_GE(speed, 5.5 - 1e-3) << n;
        EXPECT_LE(speed, 8.5 + 1e-3) << n;
    }
    layer->resetAt(7, 8);
    EXPECT_EQ(layer->flyingCount, 0);
    EXPECT_FLOAT_EQ(layer->lastCameraX, 7);
    EXPECT_FLOAT_EQ(layer->lastCameraY, 8);
}

TEST(EffectLayerTest, LongLivedSpinNeverOverflows) {
    FakeSystemDriver fake;
    auto layer = std::make_unique<EffectLayer>();
    layer->crashBurst(0, 0);
    for (Snowflake& f : layer->snow) f.spin = itofix(127);
    for (FlyingItem& item : layer->flying) item.spin = -itofix(127);
    layer->snow[0].angle = 0;
    layer->flying[0].angle = 0;
    for (int t = 0; t < 20000; ++t) layer->advance(0, 0);   // under the sanitizer build: no overflow
    EXPECT_EQ(layer->snow[0].angle, itofix(20000 * 127 % 256));
    EXPECT_EQ(layer->flying[0].angle, itofix(256 - 20000 * 127 % 256));
    BITMAP* bmp = create_bitmap(64, 64);
    layer->drawLayer(bmp);
    destroy_bitmap(bmp);
}

class EffectDrawTest : public ::testing::Test {
protected:
    BITMAP* dest = nullptr;
    std::unique_ptr<EffectLayer> layer = std::make_unique<EffectLayer>();
    int white = 0;
    void SetUp() override {
        dest = create_bitmap(200, 200);
        clear_to_color(dest, 0);
        white = makecol(255, 255, 255);
        for (Snowflake& f : layer->snow) f.x = -500, f.y = -500;
    }
    void TearDown() override { destroy_bitmap(dest); }
    int whitePixels() const {
        int n = 0;
        for (int y = 0; y < dest->h; ++y) {
            for (int x = 0; x < dest->w; ++x) n += getpixel(dest, x, y) == white;
        }
        return n;
    }
};

TEST_F(EffectDrawTest, AFlakeIsATurningCross) {
    Snowflake& f = layer->snow[0];
    f.x = 100.9f, f.y = 50.9f, f.angle = 0;   // truncated to (100, 50); 1.5 rounds to 2
    layer->drawLayer(dest);
    for (int x = 98; x <= 102; ++x) EXPECT_EQ(getpixel(dest, x, 50), white) << x;
    EXPECT_NE(getpixel(dest, 97, 50), white);
    EXPECT_NE(getpixel(dest, 103, 50), white);
    EXPECT_EQ(whitePixels(), 5);

    clear_to_color(dest, 0);
    f.angle = itofix(32);   // an eighth of a turn: both diagonals
    layer->drawLayer(dest);
    EXPECT_EQ(getpixel(dest, 99, 49), white);
    EXPECT_EQ(getpixel(dest, 101, 51), white);
    EXPECT_EQ(getpixel(dest, 99, 51), white);
    EXPECT_EQ(getpixel(dest, 101, 49), white);
}

TEST_F(EffectDrawTest, ASprayIsThreeParallelStrokes) {
    layer->sprayCount = 1;
    setSpray(*layer, 0, 100, 100, 1 << 30);
    layer->sprays[0].angle = 0;   // 1.2 rounds to 1
    layer->drawLayer(dest);
    for (int x = 99; x <= 101; ++x) EXPECT_EQ(getpixel(dest, x, 100), white) << x;
    for (int x = 100; x <= 102; ++x) EXPECT_EQ(getpixel(dest, x, 99), white) << x;
    for (int x = 98; x <= 100; ++x) EXPECT_EQ(getpixel(dest, x, 101), white) << x;
    EXPECT_EQ(whitePixels(), 9);
}

TEST_F(EffectDrawTest, FlyingItemsArePolesThenSkisAndOnlyWhileFlying) {
    BITMAP* pole = create_bitmap(4, 8);
    BITMAP* ski = create_bitmap(8, 2);
    const int red = makecol(255, 0, 0), green = makecol(0, 255, 0);
    clear_to_color(pole, red);
    clear_to_color(ski, green);
    bitmapRegistry().unload();
    bitmapRegistry().assets["FLYING_POLE_IMG"] = pole;
    bitmapRegistry().assets["FLYING_SKI_IMG"] = ski;

    layer->crashBurst(0, 0);
    const int xs[] = {20, 60, 100, 140};
    for (int i = 0; i < 4; ++i) {
        layer->flying[i].x = static_cast<float>(xs[i]) + 0.7f;   // truncated
        layer->flying[i].y = 30;
        layer->flying[i].angle = ftofix(0.4);   // rounds to no turn
    }
    layer->drawLayer(dest);
    for (int i = 0; i < 4; ++i) {
        const int colour = i < 2 ? red : green;
        EXPECT_EQ(getpixel(dest, xs[i], 30), colour) << i;
        EXPECT_EQ(getpixel(dest, xs[i] + (i < 2 ? 3 : 7), 30 + (i < 2 ? 7 : 1)), colour) << i;
        EXPECT_NE(getpixel(dest, xs[i] - 1, 30), colour) << i;
    }

    clear_to_color(dest, 0);
    layer->resetAt(0, 0);
    layer->drawLayer(dest);
    EXPECT_NE(getpixel(dest, 20, 30), red);

    // Without the images the burst draws nothing and does not fail.
    bitmapRegistry().unload();
    layer->crashBurst(20, 30);
    layer->drawLayer(dest);
    EXPECT_NE(getpixel(dest, 20, 30), red);
}

TEST_F(EffectDrawTest, FarAwayPositionsAreHarmless) {
    layer->snow[0].x = 3e9f;
    layer->snow[1].y = -3e9f;
    layer->snow[2].x = NAN;
    layer->sprayCount = 2;
    setSpray(*layer, 0, 1e20f, -1e20f, 0);
    setSpray(*layer, 1, INFINITY, 5, 0);
    layer->crashBurst(1e12f, -1e12f);
    layer->drawLayer(dest);
    layer->drawLayer(nullptr);
    EXPECT_EQ(whitePixels(), 0);
}

}  // namespace
