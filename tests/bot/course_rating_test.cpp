// The bot's rating of a course. docs/courses.md rates each shipped course over 40 seeds, each
// seed a fresh draw of the course ridden with that seed's dice. Here the draw of each seed 1-20 is
// exported as an own course file, read back and rated on that one seed as the editor rates a
// course: the finish rates over the 20 must agree with the documented ones within what 20 rides
// allow. One course rated on 20 seeds, as in the editor, is timed. The rating marks where riders
// crashed and were caught, and leaves the game's input and random numbers as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "audio/audio.h"
#include "bot/course_rating.h"
#include "bot/ride_session.h"
#include "datafiles/own_course_file.h"
#include "input/input.h"
#include "ride/ride.h"
#include "support/temp_dir.h"

namespace {

// docs/courses.md, "The ladder": finishes out of 40 for newcomer, casual, practised, expert.
constexpr int DOCUMENTED_FINISHES[4][4] = {{28, 38, 40, 40}, {18, 31, 40, 40}, {1, 16, 39, 40}, {0, 6, 27, 39}};

std::unique_ptr<OwnCourse> exportedCourse(int number, unsigned seed = 1) {
    RideOptions options;
    options.course = number;
    options.seed = seed;
    RideSession session(options);
    session.buildCourse();
    auto own = std::make_unique<OwnCourse>();
    own->name = "Course " + std::to_string(number);
    own->baseCourse = number;
    own->course = session.ride().course;
    // Written and read back, so the rating rides what a course file holds.
    std::string error, detail;
    EXPECT_TRUE(saveOwnCourse("exported.gdcourse", *own, error)) << error;
    EXPECT_EQ(loadOwnCourse("exported.gdcourse", *own, detail), OwnCourseStatus::OK) << detail;
    return own;
}

class CourseRatingTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(workspace.ok()) << "no built data at " << builtDataDir(); }
    RideWorkspace workspace{builtDataDir()};
};

TEST_F(CourseRatingTest, ShippedCoursesRateAsDocumented) {
    for (int number = 1; number <= 4; ++number) {
        SkillRating total[4];
        for (unsigned seed = 1; seed <= 20; ++seed) {
            const auto course = exportedCourse(number, seed);
            const CourseRating rating = rateCourse(*course, 1, seed);
            for (int k = 0; k < 4; ++k) {
                total[k].skill = rating.skills[k].skill;
                total[k].rides += rating.skills[k].rides;
                total[k].finished += rating.skills[k].finished;
            }
        }
        std::printf("course %d, seeds 1-20 each on its own draw:", number);
        for (int k = 0; k < 4; ++k) {
            const SkillRating& s = total[k];
            ASSERT_EQ(s.rides, 20);
            std::printf("  %s %d/%d", s.skill.c_str(), s.finished, s.rides);
            // Two rates from 20 and 40 rides differ by chance by this much at most (three
            // standard errors of the difference, the rate held away from 0 and 1 so that a
            // course every rider finishes still allows a miss).
            const double documented = DOCUMENTED_FINISHES[number - 1][k] / 40.0;
            const double p = std::clamp(documented, 0.05, 0.95);
            const double allowed = 3 * std::sqrt(p * (1 - p) * (1.0 / 20 + 1.0 / 40));
            EXPECT_LE(std::fabs(s.finished / 20.0 - documented), allowed)
                << "course " << number << ", " << s.skill << ": " << s.finished << "/20, documented "
                << DOCUMENTED_FINISHES[number - 1][k] << "/40";
        }
        std::printf("\n");
    }
}

TEST_F(CourseRatingTest, OneCourseOnTwentySeedsAsTheEditorRatesIt) {
    for (int number = 1; number <= 4; ++number) {
        const auto course = exportedCourse(number);
        const auto start = std::chrono::steady_clock::now();
        const CourseRating rating = rateCourse(*course);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("course %d (draw of seed 1) rated in %.2f s:", number, seconds);
        for (const SkillRating& s : rating.skills) {
            EXPECT_EQ(s.rides, RATING_SEEDS);
            EXPECT_EQ(s.medianSeconds < 0, s.finished == 0) << s.skill;
            std::printf("  %s %d/%d (median %.1f s)", s.skill.c_str(), s.finished, s.rides, s.medianSeconds);
        }
        std::printf("\n");
        EXPECT_GE(rating.skills[3].finished, 19) << "the expert finishes every shipped course";
    }
}

TEST_F(CourseRatingTest, MarksWhereRidersCameToGriefAndLeavesTheGameAsItWas) {
    auto course = exportedCourse(4);
    input().keys[5] = CONTROL_HELD;
    audio().pendingSounds = {"BUMP_SFX"};
    std::srand(77);
    const int expected = std::rand();
    std::srand(77);
    const CourseRating rating = rateCourse(*course, 3);
    EXPECT_EQ(std::rand(), expected) << "the game's random numbers go on as before";
    EXPECT_EQ(input().keys[5], CONTROL_HELD) << "the game's input is put back";
    EXPECT_EQ(audio().pendingSounds.size(), 1u) << "the rides' sounds are not the game's";
    EXPECT_EQ(audio().pendingSounds.count("BUMP_SFX"), 1u);
    audio().pendingSounds.clear();
    ASSERT_FALSE(rating.trouble.empty()) << "newcomers on course 4 crash and are caught";
    bool crash = false, caught = false;
    for (const TroubleSpot& spot : rating.trouble) {
        ASSERT_GE(spot.point, 0);
        ASSERT_LT(spot.point, COURSE_POINTS);
        crash = crash || !spot.caught;
        caught = caught || spot.caught;
        // Past the finish nothing can go wrong: the ground there is level and empty.
        EXPECT_TRUE(course->course.courseObject[spot.point] != OBJECT_NONE || spot.point < COURSE_POINTS - 1);
    }
    EXPECT_TRUE(crash);
    EXPECT_TRUE(caught);
}

}  // namespace
