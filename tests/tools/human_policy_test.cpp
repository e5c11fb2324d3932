// The human-like riders: each slip does what its skill level says - the delay really delays, the
// miss rate and the tuck's carelessness come out near their settings, jumps spread early and late
// around the expert's timing - and a rider with no slips rides exactly as the expert.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <vector>

#include "bot/bot_policy.h"
#include "bot/human_policy.h"
#include "bot/ride_session.h"
#include "bot/rider_sight.h"
#include "ride/ride.h"
#include "support/temp_dir.h"

namespace {

// A course the test lays out by hand, and a ride along it that the test moves itself (a steady
// pace, no physics), so what the policy does can be read against what it was shown.
class Scene {
public:
    Scene() {
        Ride& play = session.ride();
        play.tuning.cvar_mapSectionWshift = 5;
        play.tuning.sectionWidth = 32;
        play.tuning.cvar_inputDampen = 1.0f;   // one pixel of mouse is one degree of lean
        for (int i = 0; i < COURSE_POINTS; ++i) {
            play.course.courseHeight[i] = 0;
            play.course.courseObject[i] = OBJECT_NONE;
        }
        play.world = PlayWorld();
        play.world.deathCountdown = -1;
    }
    // Ground falling `drop` pixels a point from point `from` on.
    void slope(int from, int drop) {
        CourseArrays& course = session.ride().course;
        for (int i = from; i < COURSE_POINTS; ++i) course.courseHeight[i] = course.courseHeight[i - 1] + drop;
    }
    void put(int point, int32_t object) { session.ride().course.courseObject[point] = object; }
    // The lead point at this world x, riding at this speed.
    void at(int leadX, float speed) {
        PlayWorld& w = session.ride().world;
        w.skierSpeed = speed;
        w.cameraXi = leadX - 1024 / 4 - static_cast<int>(speed * 512);
    }
    int leadX() const { return leadPointX(session.ride()); }
    Ride& ride() { return session.ride(); }

private:
    RideSession session{RideOptions{}};   // the headless driver the policies read the screen from
};

SkillLevel noSlips(const char* name = "steady") {
    SkillLevel level;
    level.name = name;
    return level;
}

// Rides the scene at `pace` pixels a tick from x = 0, calling `decide` once a tick.
template <class Decide>
void rideAlong(Scene& scene, int pace, float speed, int ticks, Decide decide) {
    for (int tick = 0; tick < ticks; ++tick) {
        scene.at(tick * pace, speed);
        decide(tick);
    }
}

TEST(HumanPolicy, WhatIsSeenIsActedOnOnlyAfterTheReactionDelay) {
    // Two rides match until tick 40; then one of them is thrown far ahead onto a steep stretch
    // with a rock right in front (as a restart throws a rider back). Each rider's hands must not
    // differ before its reaction delay has passed, and must differ once it has.
    std::vector<SkillLevel> levels = humanSkillLevels();
    levels.push_back(noSlips());   // no delay at all: the change shows the same tick
    SkillLevel slowOnly = noSlips("slow only");
    slowOnly.reactionTicks = 10;
    levels.push_back(slowOnly);
    for (const SkillLevel& level : levels) {
        SCOPED_TRACE(level.name);
        Scene scene;
        scene.slope(1000, 16);
        scene.put(1300, OBJECT_ROCK);
        const int changeTick = 40;
        std::vector<TickInput> hands[2];
        for (int variant = 0; variant < 2; ++variant) {
            HumanPolicy rider(level, 9);
            rideAlong(scene, 20, 0.6f, changeTick + level.reactionTicks + 5, [&](int tick) {
                if (variant == 1 && tick >= changeTick) scene.at((1297 << 5) + (tick - changeTick) * 20, 0.6f);
                hands[variant].push_back(rider.decide(scene.ride()));
            });
        }
        auto same = [&](int tick) {
            const TickInput &a = hands[0][tick], &b = hands[1][tick];
            return a.mouseDX == b.mouseDX && a.left == b.left && a.right == b.right;
        };
        for (int tick = 0; tick < changeTick + level.reactionTicks; ++tick) {
            EXPECT_TRUE(same(tick)) << "acted at tick " << tick << " on a change made at tick " << changeTick;
        }
        EXPECT_FALSE(same(changeTick + level.reactionTicks)) << "no reaction after the delay";
        // A rider who never slips on a jump meets the rock in front of the new place at once:
        // the leap is not taken for a speed to carry on.
        if (level.missRate == 0 && level.jumpSpread == 0 && level.jumpLateBias == 0) {
            EXPECT_TRUE(hands[1][changeTick + level.reactionTicks].left);
        }
    }
}

TEST(HumanPolicy, ARiderBeforeItsFirstReactionKeepsStill) {
    Scene scene;
    scene.slope(1, 12);
    HumanPolicy rider(*findHumanSkill("newcomer"), 3);
    rideAlong(scene, 10, 0.3f, findHumanSkill("newcomer")->reactionTicks, [&](int tick) {
        const TickInput in = rider.decide(scene.ride());
        EXPECT_EQ(in.mouseDX, 0) << tick;
        EXPECT_FALSE(in.left || in.right) << tick;
    });
}

// One press of the jump button per rock the rider did not miss, each matched to the rock ahead.
struct JumpRecord {
    int rocks = 0;
    std::map<int, int> pointsAhead;   // by rock: how far ahead of the lead point it was pressed
};

JumpRecord rideRockField(RiderPolicy& rider, int seedTag) {
    Scene scene;
    scene.slope(1, 4);
    JumpRecord record;
    for (int rock = 40 + seedTag % 3; rock < 2000; rock += 10) {
        scene.put(rock, OBJECT_ROCK);
        ++record.rocks;
    }
    bool held = false;
    rideAlong(scene, 20, 0.6f, 2000 * 32 / 20, [&](int) {
        const bool left = rider.decide(scene.ride()).left;
        if (left && !held) {
            // The rock this press is for: the nearest one not yet passed by more than a point.
            int section = scene.leadX() >> 5;
            for (int s = section - 1; s < section + 12 && s < COURSE_POINTS; ++s) {
                if (scene.ride().course.courseObject[s] == OBJECT_ROCK) {
                    EXPECT_EQ(record.pointsAhead.count(s), 0u) << "two presses for the rock at " << s;
                    record.pointsAhead[s] = s - section;
                    break;
                }
            }
        }
        held = left;
    });
    return record;
}

TEST(HumanPolicy, RocksAreMissedAtTheLevelsRate) {
    std::vector<SkillLevel> levels = humanSkillLevels();
    SkillLevel half = noSlips("half");
    half.missRate = 0.5f;
    levels.push_back(half);
    levels.push_back(noSlips());
    for (const SkillLevel& level : levels) {
        int rocks = 0, jumped = 0;
        for (unsigned seed = 1; seed <= 5; ++seed) {
            HumanPolicy rider(level, seed);
            const JumpRecord record = rideRockField(rider, static_cast<int>(seed));
            rocks += record.rocks;
            jumped += static_cast<int>(record.pointsAhead.size());
        }
        const double missed = 1.0 - static_cast<double>(jumped) / rocks;
        // About a thousand rocks: three standard deviations are under 0.05 for any rate.
        EXPECT_NEAR(missed, level.missRate, 0.05) << level.name << ": " << jumped << " of " << rocks << " jumped";
        if (level.missRate == 0) {
            EXPECT_EQ(jumped, rocks) << level.name;
        }
    }
}

TEST(HumanPolicy, JumpsComeEarlyAndLateAroundTheExpertsTiming) {
    BotPolicy expert;
    const JumpRecord reference = rideRockField(expert, 1);
    ASSERT_EQ(static_cast<int>(reference.pointsAhead.size()), reference.rocks);

    std::vector<SkillLevel> levels = humanSkillLevels();
    levels.push_back(noSlips());
    for (const SkillLevel& level : levels) {
        SCOPED_TRACE(level.name);
        HumanPolicy rider(level, 4);
        const JumpRecord record = rideRockField(rider, 1);
        ASSERT_GT(record.pointsAhead.size(), 100u);
        double sum = 0;
        int earliest = 1000, latest = -1000;
        for (const auto& [rock, ahead] : record.pointsAhead) {
            const int late = reference.pointsAhead.at(rock) - ahead;   // in course points
            sum += late;
            earliest = std::min(earliest, late);
            latest = std::max(latest, late);
        }
        // Over a hundred and more rocks every timing the level allows comes up, and no other.
        EXPECT_EQ(earliest, level.jumpLateBias - level.jumpSpread);
        EXPECT_EQ(latest, level.jumpLateBias + level.jumpSpread);
        EXPECT_NEAR(sum / record.pointsAhead.size(), level.jumpLateBias, 0.5);
    }
}

TEST(HumanPolicy, TheLeanWandersAsWideAsTheLevelSays) {
    // On level ground with the body upright the expert's hand keeps still; whatever a human's
    // hand does is its error (one pixel a degree here).
    for (const SkillLevel& level : humanSkillLevels()) {
        Scene scene;
        HumanPolicy rider(level, 21);
        double sum = 0, squares = 0, steps = 0;
        int previous = 0;
        const int ticks = 20000;
        rideAlong(scene, 1, 0.0f, ticks, [&](int tick) {
            const int dx = rider.decide(scene.ride()).mouseDX;
            if (tick < level.reactionTicks) return;
            sum += dx;
            squares += static_cast<double>(dx) * dx;
            steps += std::abs(dx - previous);
            previous = dx;
        });
        const double n = ticks - level.reactionTicks;
        const double spread = std::sqrt(squares / n - (sum / n) * (sum / n));
        // Whole pixels: truncation takes up to a pixel off each value.
        EXPECT_NEAR(spread, level.leanNoise, 0.15 * level.leanNoise + 0.5) << level.name;
        // An unsteady hand, not a trembling one: from one tick to the next it moves far less
        // than its whole spread.
        EXPECT_LT(steps / n, 0.6 * level.leanNoise) << level.name;
    }
}

TEST(HumanPolicy, TheTuckIsWrongForTheLevelsShareOfTheTime) {
    // Level ground and no trees: the expert never tucks, so every tuck is a careless one; a
    // steep slope: the expert always tucks, so every upright tick is.
    for (const int drop : {0, 20}) {
        for (const SkillLevel& level : humanSkillLevels()) {
            Scene scene;
            if (drop) scene.slope(1, drop);
            HumanPolicy rider(level, 8);
            int wrong = 0, spells = 0;
            bool wasWrong = false;
            const int ticks = 30000;
            rideAlong(scene, 1, 0.0f, ticks, [&](int) {
                const bool isWrong = rider.decide(scene.ride()).right != (drop != 0);
                wrong += isWrong;
                spells += isWrong && !wasWrong;
                wasWrong = isWrong;
            });
            const double share = static_cast<double>(wrong) / (ticks - level.reactionTicks);
            EXPECT_NEAR(share, level.carelessTuck, 0.05) << level.name << " drop " << drop;
            // Spells, not flickers: a quarter of a second at the least.
            EXPECT_GE(static_cast<double>(wrong) / spells, 10.0) << level.name;
        }
    }
}

TEST(HumanPolicy, ARidersDiceAreItsOwnAndFollowTheSeed) {
    auto hands = [](unsigned seed) {
        Scene scene;
        scene.slope(1, 6);
        for (int rock = 30; rock < 400; rock += 7) scene.put(rock, OBJECT_ROCK);
        HumanPolicy rider(*findHumanSkill("casual"), seed);
        std::vector<int> out;
        rideAlong(scene, 18, 0.5f, 600, [&](int) {
            const TickInput in = rider.decide(scene.ride());
            out.push_back(in.mouseDX * 4 + in.left * 2 + in.right);
        });
        return out;
    };
    // The game's own random stream is untouched by riding: it belongs to the course and effects.
    std::srand(77);
    const int expected = std::rand();
    std::srand(77);
    const std::vector<int> first = hands(5);
    EXPECT_EQ(std::rand(), expected);

    EXPECT_EQ(hands(5), first);
    EXPECT_NE(hands(6), first);
}

TEST(HumanPolicy, NamedRidersAndUnknownNames) {
    EXPECT_NE(dynamic_cast<BotPolicy*>(makeRiderPolicy("expert", 1).get()), nullptr);
    for (const char* name : {"newcomer", "casual", "practised"}) {
        EXPECT_NE(dynamic_cast<HumanPolicy*>(makeRiderPolicy(name, 1).get()), nullptr) << name;
    }
    for (const char* name : {"", "Expert", "novice", "newcomer "}) EXPECT_EQ(makeRiderPolicy(name, 1), nullptr) << name;
}

// The levels make a ladder: each slip is no worse at a higher level.
TEST(HumanPolicy, EachLevelSlipsNoMoreThanTheOneBelow) {
    const std::vector<SkillLevel>& levels = humanSkillLevels();
    ASSERT_EQ(levels.size(), 3u);
    for (size_t i = 1; i < levels.size(); ++i) {
        const SkillLevel &lower = levels[i - 1], &higher = levels[i];
        SCOPED_TRACE(higher.name);
        EXPECT_LE(higher.reactionTicks, lower.reactionTicks);
        EXPECT_LE(higher.leanNoise, lower.leanNoise);
        EXPECT_LE(higher.jumpSpread, lower.jumpSpread);
        EXPECT_LE(higher.jumpLateBias, lower.jumpLateBias);
        EXPECT_LE(higher.missRate, lower.missRate);
        EXPECT_LE(higher.carelessTuck, lower.carelessTuck);
    }
    for (const SkillLevel& level : levels) {
        // 150 to 400 ms.
        EXPECT_GE(level.reactionTicks, 6) << level.name;
        EXPECT_LE(level.reactionTicks, 16) << level.name;
    }
}

TEST(HumanPolicy, ARiderWithoutSlipsHandlesEveryKindOfGroundAsTheExpert) {
    // Level ground, rises, drops, every kind of object at uneven spacing, a changing pace and a
    // restart further back: hand for hand what the expert does.
    Scene scene;
    CourseArrays& course = scene.ride().course;
    for (int i = 1; i < COURSE_POINTS; ++i) {
        const int phase = (i / 37) % 4;
        course.courseHeight[i] = course.courseHeight[i - 1] + (phase == 0 ? 0 : phase == 1 ? -3 : phase == 2 ? 9 : 2);
        if (i % 7 == 0 || i % 11 == 0) course.courseObject[i] = (i / 7 + i / 11) % 5;
    }
    BotPolicy expert;
    HumanPolicy steady(noSlips(), 1);
    int x = 0;
    for (int tick = 0; tick < 3000; ++tick) {
        x += tick == 1500 ? -9000 : 5 + tick % 23;
        scene.at(x, (tick % 90) / 100.0f);
        const TickInput a = expert.decide(scene.ride());
        const TickInput b = steady.decide(scene.ride());
        ASSERT_EQ(a.mouseDX, b.mouseDX) << tick;
        ASSERT_EQ(a.left, b.left) << tick;
        ASSERT_EQ(a.right, b.right) << tick;
        scene.ride().world.steerAngle += a.mouseDX * 0.3f;
    }
}

class HumanPolicyOnShippedCourses : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(workspace.ok()) << "no built data at " << builtDataDir(); }
    RideWorkspace workspace{builtDataDir()};
};

TEST_F(HumanPolicyOnShippedCourses, ARiderWithoutSlipsRidesExactlyAsTheExpert) {
    // Whole rides, with the rider's restarts and the monster: hand for hand the same.
    for (int course : {1, 4}) {
        RideOptions options;
        options.course = course;
        options.seed = 3;
        RideSession session(options);
        session.buildCourse();
        BotPolicy expert;
        HumanPolicy steady(noSlips(), 3);
        while (session.ticksRun() < 6000 && !session.finished()) {
            const TickInput a = expert.decide(session.ride());
            const TickInput b = steady.decide(session.ride());
            ASSERT_EQ(a.mouseDX, b.mouseDX) << "course " << course << " tick " << session.ticksRun();
            ASSERT_EQ(a.left, b.left) << "course " << course << " tick " << session.ticksRun();
            ASSERT_EQ(a.right, b.right) << "course " << course << " tick " << session.ticksRun();
            session.tick(a);
        }
        EXPECT_GT(session.ticksRun(), 200) << course;
    }
}

}  // namespace
