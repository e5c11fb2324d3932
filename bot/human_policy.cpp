#include "bot/human_policy.h"

#include <cmath>
#include <cstdlib>

#include "base/safe_math.h"
#include "bot/bot_policy.h"
#include "bot/rider_sight.h"
#include "ride/ride.h"

namespace {

// The lean's error keeps this much of itself each tick: it wanders over about ten ticks.
constexpr double kLeanErrorKeep = 0.9;
// Wrong-way tuck spells last 10 to 40 ticks.
constexpr int kCarelessShortest = 10, kCarelessLongest = 40;
// A jump between two sights larger than this is a restart, not motion.
constexpr int kMostMovementPerTick = 64;
// Obstacles are planned for this many points beyond the jump window, and forgotten this many
// points behind the rider (a restart shows them again, and they are planned afresh).
constexpr int kPlanAhead = 8, kForgetBehind = 4;

}  // namespace

HumanPolicy::HumanPolicy(const SkillLevel& skill, unsigned seed)
    : level(skill), dice(0x5EED0000ull ^ (static_cast<uint64_t>(seed) << 8)) {}

TickInput HumanPolicy::decide(const Ride& play) {
    const PlayWorld& w = play.world;
    const TuningVars& t = play.tuning;
    TickInput in;

    const int delay = level.reactionTicks > 0 ? level.reactionTicks : 0;
    seen.push_back(Sight{leadPointX(play), w.skierSpeed});
    while (seen.size() > static_cast<size_t>(delay) + 2) seen.pop_front();

    // The hand drifts whether or not the rider has taken anything in yet.
    leanError = static_cast<float>(kLeanErrorKeep * leanError +
                                   std::sqrt(1.0 - kLeanErrorKeep * kLeanErrorKeep) * level.leanNoise * dice.normal());
    if (seen.size() <= static_cast<size_t>(delay)) return in;   // nothing seen long enough ago yet

    // Where the rider believes the ride is now: where it was when last seen, carried on by the
    // motion seen then.
    const Sight& then = seen[seen.size() - 1 - delay];
    const Sight& before = seen.size() >= static_cast<size_t>(delay) + 2 ? seen[seen.size() - 2 - delay] : then;
    int moved = then.leadX - before.leadX;
    if (std::abs(moved) > kMostMovementPerTick) moved = 0;
    const int section = sectionAt(play, then.leadX + moved * delay);

    // Lean toward the slope ahead, with the hand's error on top.
    const float target = sectionAngle(play, section + 1);
    if (t.cvar_inputDampen != 0 && std::isfinite(t.cvar_inputDampen)) {
        float dx = (target + leanError - w.steerAngle) / t.cvar_inputDampen;
        if (dx > 60) dx = 60;
        if (dx < -60) dx = -60;
        in.mouseDX = truncToInt(dx);
    }

    // Jump as the expert does (hold at least three ticks), on this rider's own timing.
    if (jumpHold > 0) {
        in.left = true;
        --jumpHold;
    }
    if (wantsJump(play, section, jumpLookAhead(then.speed)) && jumpHold == 0 && !in.left) {
        jumpHold = 2;
        in.left = true;
    }

    // Tuck under trees and where the course falls away - except in a careless spell.
    bool treeAhead = false;
    for (int s = section; s <= section + 2; ++s) {
        if (s >= 0 && s < COURSE_POINTS && play.course.courseObject[s] == OBJECT_TREE) treeAhead = true;
    }
    bool tuck = treeAhead || target > 2.0f;
    if (carelessTicks == 0 && level.carelessTuck > 0 && level.carelessTuck < 1) {
        // Spells start at the rate that makes them this share of the time.
        const double meanSpell = (kCarelessShortest + kCarelessLongest) / 2.0;
        if (dice.chance(level.carelessTuck / ((1.0 - level.carelessTuck) * meanSpell))) {
            carelessTicks = dice.between(kCarelessShortest, kCarelessLongest);
        }
    }
    if (carelessTicks > 0) {
        tuck = !tuck;
        --carelessTicks;
    }
    in.right = tuck;
    return in;
}

bool HumanPolicy::wantsJump(const Ride& play, int section, int look) {
    // Obstacles behind are forgotten; new ones in view get their plan in course order.
    plans.erase(plans.begin(), plans.lower_bound(section - kForgetBehind));
    const int reach = section + look + level.jumpSpread + kPlanAhead;
    bool wants = false;
    for (int s = section - kForgetBehind; s <= reach && s < COURSE_POINTS; ++s) {
        if (s < 0) continue;
        const int32_t object = play.course.courseObject[s];
        if (object != OBJECT_ROCK && object != OBJECT_BUSH) continue;
        auto found = plans.find(s);
        if (found == plans.end()) {
            JumpPlan plan;
            plan.missed = level.missRate > 0 && dice.chance(level.missRate);
            if (level.jumpSpread > 0) plan.early = dice.between(-level.jumpSpread, level.jumpSpread);
            plan.early -= level.jumpLateBias;
            found = plans.emplace(s, plan).first;
        }
        if (found->second.missed) continue;
        // The expert's window is the points 1..look ahead; this rider's is shifted by its timing.
        const int ahead = s - section;
        if (ahead >= 1 + found->second.early && ahead <= look + found->second.early) wants = true;
    }
    return wants;
}

std::unique_ptr<RiderPolicy> makeRiderPolicy(const std::string& skill, unsigned seed) {
    if (skill == "expert") return std::make_unique<BotPolicy>();
    if (const SkillLevel* level = findHumanSkill(skill)) return std::make_unique<HumanPolicy>(*level, seed);
    return nullptr;
}
