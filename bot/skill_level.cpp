#include "bot/skill_level.h"

const std::vector<SkillLevel>& humanSkillLevels() {
    // name, reaction ticks, lean noise, jump spread, late bias, miss rate, careless tuck
    static const std::vector<SkillLevel> levels = {
        {"newcomer", 16, 10.0f, 3, 1, 0.25f, 0.30f},
        {"casual", 12, 6.0f, 2, 1, 0.12f, 0.15f},
        {"practised", 8, 3.0f, 1, 0, 0.04f, 0.05f},
    };
    return levels;
}

const SkillLevel* findHumanSkill(const std::string& name) {
    for (const SkillLevel& level : humanSkillLevels()) {
        if (level.name == name) return &level;
    }
    return nullptr;
}
