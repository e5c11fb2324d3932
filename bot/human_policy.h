// A human-like rider: the expert's way of riding (see BotPolicy) played through a human's slips -
// a reaction delay, an unsteady lean, jumps early, late or forgotten, a careless tuck - all set
// by a SkillLevel. Its dice are its own, so a ride stays a pure function of data, seed and skill.
#pragma once

#include <deque>
#include <map>

#include "bot/policy_random.h"
#include "bot/rider_policy.h"
#include "bot/skill_level.h"

class HumanPolicy : public RiderPolicy {
public:
    HumanPolicy(const SkillLevel& level, unsigned seed);
    TickInput decide(const Ride& play) override;

private:
    struct Sight {
        int leadX = 0;
        float speed = 0;
    };
    // How this rider will meet one rock or bush: not at all, or this many points off the
    // expert's timing (positive is early).
    struct JumpPlan {
        bool missed = false;
        int early = 0;
    };

    SkillLevel level;
    PolicyRandom dice;
    std::deque<Sight> seen;          // the last reactionTicks + 2 sights, newest at the back
    std::map<int, JumpPlan> plans;   // by course point, for the obstacles in view
    float leanError = 0;
    int jumpHold = 0;
    int carelessTicks = 0;           // ticks left in a spell of wrong-way tucking

    bool wantsJump(const Ride& play, int section, int look);
};
