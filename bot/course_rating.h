// A course rated by the bot: the newcomer, casual, practised and expert riders (skill_level.h)
// each ride it headless on seeds 1 to RATING_SEEDS; how many finish, their median time, and the
// course points where a rider crashed or was caught.
#pragma once

#include <string>
#include <vector>

struct OwnCourse;

constexpr int RATING_SEEDS = 20;
// Five minutes of play: a ride that has not finished by then counts as not finished.
constexpr int RATING_TICK_LIMIT = 12000;
extern const char* const RATING_SKILLS[4];

struct SkillRating {
    std::string skill;
    int rides = 0;
    int finished = 0;
    double medianSeconds = -1;   // of the finished rides; -1 when none finished
};

struct TroubleSpot {
    int point;
    bool caught;   // caught by the monster; otherwise a crash
};

struct CourseRating {
    SkillRating skills[4];
    std::vector<TroubleSpot> trouble;
};

// Rides `course` under its base course's tuning, which must be in the data of the working folder
// or the chosen game folders. The game's system driver, input, key bindings, pending sounds,
// clock, effects and random numbers are as they were afterwards. `seeds` rides per rider, on seeds `firstSeed` on.
CourseRating rateCourse(const OwnCourse& course, int seeds = RATING_SEEDS, unsigned firstSeed = 1);
