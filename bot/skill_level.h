// How well a human rider rides, as numbers the riding policy plays by. The named levels are the
// rungs of the course ladder (docs/courses.md); "expert" is the bot's own exact policy.
#pragma once

#include <string>
#include <vector>

struct SkillLevel {
    std::string name;
    // What the rider sees is acted on this many ticks later (40 ticks a second). The rider
    // carries on the motion it saw over that time, so a sudden change (a bush, a restart) is
    // met late.
    int reactionTicks = 0;
    // Spread (standard deviation) of the lean's error in binary degrees; the error drifts
    // slowly, like an unsteady hand, rather than jittering tick by tick.
    float leanNoise = 0;
    // A rock or bush is jumped up to this many course points early or late, each whole number
    // of points as likely ...
    int jumpSpread = 0;
    // ... around a timing this many points later than the expert's.
    int jumpLateBias = 0;
    // Share of rocks and bushes not jumped at all.
    float missRate = 0;
    // Share of the time the tuck is held the wrong way round (spells of a quarter to one second).
    float carelessTuck = 0;
};

// The human levels, from the least to the most skilled: newcomer, casual, practised.
const std::vector<SkillLevel>& humanSkillLevels();
// The level of that name, or null ("expert" is not a human level: it rides the bot's policy).
const SkillLevel* findHumanSkill(const std::string& name);
