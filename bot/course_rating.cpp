/*
 * Rates an own course by riding it headless once per seed for each of the four skills in
 * RATING_SKILLS order. Each ride is a fresh RideSession driven by that skill's policy until it
 * finishes or reaches RATING_TICK_LIMIT ticks. Each skill gets its ride and finish counts and the
 * median of its finishing times, and every crash or catch adds a course point to one shared
 * trouble list. Input and control bindings are copied first and written back at the end; the
 * sandbox covers the rest of the game state.
 */
#include "bot/course_rating.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "bot/ride_session.h"
#include "bot/rider_policy.h"
#include "course/course_math.h"
#include "datafiles/own_course_file.h"
#include "input/input.h"
#include "input/ride_controls.h"
#include "ride/ride.h"
#include "ride/ride_sandbox.h"

const char* const RATING_SKILLS[4] = {"newcomer", "casual", "practised", "expert"};

namespace {

// Times come in hundredths and the median comes out in seconds; an even count averages the middle
// two, so {1200, 1300, 1500, 1800} gives (1300 + 1500) / 2 = 1400, which is 14.0 s; an empty list
// gives -1, the "none finished" value.
double median(std::vector<int32_t> times) {
    if (times.empty()) return -1;
    std::sort(times.begin(), times.end());
    const size_t n = times.size();
    const double hundredths = n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2.0;
    return hundredths / 100.0;
}

}  // namespace

CourseRating rateCourse(const OwnCourse& course, int seeds, unsigned firstSeed) {
    // What a ride session takes over: put back afterwards. The sandbox keeps the game's random
    // numbers, clock, effects and queued sounds as they were.
    const CInput inputBefore = input();
    const ControlBindings bindingsBefore = controlBindings();
    // The sandbox lives until the function returns, so it outlasts every session built below.
    RideSandbox sandbox;

    CourseRating rating;
    for (int k = 0; k < 4; ++k) {
        SkillRating& skill = rating.skills[k];
        skill.skill = RATING_SKILLS[k];
        std::vector<int32_t> times;
        // With `seeds` at 0 no ride is made, and the skill keeps rides 0 and a median of -1.
        for (unsigned seed = firstSeed; seed < firstSeed + static_cast<unsigned>(seeds); ++seed) {
            RideOptions options;
            options.seed = seed;
            options.ownCourse = &course;
            RideSession session(options);
            session.buildCourse();
            // The same seed drives both the course build and the policy's dice, so one seed gives
            // one repeatable ride per skill.
            const std::unique_ptr<RiderPolicy> policy = makeRiderPolicy(skill.skill, seed);
            // A reference into the session's ride, so after each tick it shows the updated crash
            // and catch counts.
            const PlayWorld& w = session.ride().world;
            int32_t crashes = 0, caught = 0;
            const int32_t shift = coursemath::usableShift(session.ride().tuning.sectionShift());
            while (session.ticksRun() < RATING_TICK_LIMIT && !session.finished()) {
                // Where it goes wrong: the rider's course point before the tick that counts a crash
                // or a catch (a catch puts the rider back at once).
                const int point = coursemath::sectionOf(truncToInt(w.skierX), shift);
                session.tick(policy->decide(session.ride()));
                // A tick that both crashes and is caught adds two spots at the same point, while a
                // count that rises by two in one tick adds only one spot.
                if (w.crashCount > crashes || w.caughtCount > caught) {
                    if (w.crashCount > crashes) rating.trouble.push_back({point, false});
                    if (w.caughtCount > caught) rating.trouble.push_back({point, true});
                    crashes = w.crashCount;
                    caught = w.caughtCount;
                }
            }
            // A ride stopped by the tick limit counts in rides but not in finished, and its time
            // is not used.
            const RideSummary summary = session.summary();
            ++skill.rides;
            if (summary.completed) {
                ++skill.finished;
                times.push_back(summary.time);
            }
        }
        skill.medianSeconds = median(times);
    }

    input() = inputBefore;
    controlBindings() = bindingsBefore;
    return rating;
}
