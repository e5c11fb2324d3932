// The shipped courses, ridden headless with the rider bot's policies: the expert completes each,
// a rider who does nothing is caught, a newcomer does better on the first than on the last, and
// a ride is a pure function of data, seed and input.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bot/bot_policy.h"
#include "bot/ride_session.h"
#include "bot/rider_policy.h"
#include "ride/ride.h"
#include "support/temp_dir.h"

namespace {

// Pairs the end-of-ride summary with the trace lines of every tick joined in order, so two rides
// can be compared as plain strings.
struct RideResult {
    RideSummary summary;
    std::string trace;
};

// Builds the given course under the given seed and drives it with the bot's policy, or with an
// empty TickInput when idle. It stops at tickLimit or at the finish, whichever comes first, then
// reads the summary.
RideResult ride(int course, unsigned seed, bool idle, int tickLimit = 6000) {
    RideOptions options;
    options.course = course;
    options.seed = seed;
    RideSession session(options);
    session.buildCourse();
    BotPolicy policy;
    RideResult result;
    char line[512];
    while (session.ticksRun() < tickLimit && !session.finished()) {
        // BotPolicy::decide sees the world as the previous tick left it, so the input for tick n
        // is worked out from the state after tick n-1.
        session.tick(idle ? TickInput{} : policy.decide(session.ride()));
        // printTrace writes only to a FILE, so fmemopen lends it the fixed buffer. The fclose
        // flushes it before the text is appended, and each tick's trace must fit in those 512
        // bytes.
        FILE* memory = fmemopen(line, sizeof line, "w");
        session.printTrace(memory);
        std::fclose(memory);
        result.trace += line;
    }
    result.summary = session.summary();
    return result;
}

// The workspace is built from builtDataDir() before SetUp runs. SetUp's assertion therefore stops
// each test at once when the built data is absent.
class ShippedCourses : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(workspace.ok()) << "no built data at " << builtDataDir(); }
    RideWorkspace workspace{builtDataDir()};
};

// Twelve rides in all, four courses by three seeds, each held to ride()'s default limit of 6000
// ticks.
TEST_F(ShippedCourses, TheBotCompletesEveryCourseInDoziVarMode) {
    for (int course = 1; course <= 4; ++course) {
        for (unsigned seed = 1; seed <= 3; ++seed) {
            const RideSummary s = ride(course, seed, false).summary;
            EXPECT_TRUE(s.completed) << "course " << course << " seed " << seed << " ended after " << s.ticks
                                     << " ticks, caught " << s.caught << ", crashes " << s.crashes;
        }
    }
}

TEST_F(ShippedCourses, ARiderWhoDoesNothingIsCaughtSoonAfterTheHeadStart) {
    for (int course = 1; course <= 4; ++course) {
        const RideSummary s = ride(course, 7, true).summary;
        // A negative firstCaughtTime means the idle rider was never caught in the 6000 ticks.
        ASSERT_GE(s.firstCaughtTime, 0) << "course " << course << " idle rider never caught";
        // Times are in hundredths of a second, as rider_bot prints them divided by 100, so 1500
        // allows 15 seconds after the head start.
        EXPECT_LE(s.firstCaughtTime - s.headStart, 1500) << "course " << course;
    }
}

TEST_F(ShippedCourses, ANewcomerFinishesTheFirstCourseMoreOftenThanTheLast) {
    // The bottom rung of the ladder (docs/courses.md), on a few seeds.
    int finished[5] = {};
    // finished is indexed by course number itself, which is why it has five slots although only 1
    // and 4 are filled.
    for (int course : {1, 4}) {
        for (unsigned seed = 1; seed <= 6; ++seed) {
            RideOptions options;
            options.course = course;
            options.seed = seed;
            RideSession session(options);
            session.buildCourse();
            // The seed also goes to the policy, so the newcomer's slips repeat for the same seed.
            const std::unique_ptr<RiderPolicy> newcomer = makeRiderPolicy("newcomer", seed);
            while (session.ticksRun() < 12000 && !session.finished()) session.tick(newcomer->decide(session.ride()));
            // completed is a bool and adds 0 or 1, so each slot counts finished rides out of six.
            finished[course] += session.summary().completed;
        }
    }
    EXPECT_GT(finished[1], finished[4]) << finished[1] << " of 6 on course 1, " << finished[4] << " on course 4";
    EXPECT_GE(finished[1], 2) << "course 1 is meant to be within a newcomer's reach";
}

TEST_F(ShippedCourses, ARideIsAPureFunctionOfSeedAndInput) {
    // Two rides with the same seed must trace identically, and a ride with the next seed must
    // differ somewhere in its 400 ticks.
    const RideResult first = ride(2, 11, false, 400);
    const RideResult again = ride(2, 11, false, 400);
    const RideResult otherSeed = ride(2, 12, false, 400);
    EXPECT_EQ(first.trace, again.trace);
    EXPECT_NE(first.trace, otherSeed.trace);
}

TEST_F(ShippedCourses, AnExportedCourseReadsBackAsTheSameCourse) {
    RideOptions options;
    options.course = 3;
    options.seed = 5;
    RideSession session(options);
    session.buildCourse();
    // Copied before the export so the comparison does not depend on what exporting does to the
    // session.
    const CourseArrays built = session.ride().course;
    std::string error;
    ASSERT_TRUE(session.exportCourse("data-export.hmb", error)) << error;
    // The file is read relative to the current directory, where exportCourse was given the bare
    // name.
    FILE* file = std::fopen("data-export.hmb", "rb");
    ASSERT_NE(file, nullptr);
    // The buffer is larger than the expected 16384 bytes, so a longer file shows up as a size
    // mismatch instead of being cut silently.
    std::vector<unsigned char> bytes(20000);
    const size_t size = std::fread(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    ASSERT_EQ(size, 16384u);
    for (int i = 0; i < COURSE_POINTS; ++i) {
        // Each course point takes 8 bytes: a little-endian 32-bit height, then a 32-bit object.
        // Point 3, for example, is at bytes 24..27 and 28..31. The top byte is widened to uint32_t
        // before the shift by 24 so it never shifts into an int's sign bit.
        auto word = [&](size_t at) {
            return static_cast<int32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                        static_cast<uint32_t>(bytes[at + 3]) << 24);
        };
        ASSERT_EQ(word(8 * i), built.courseHeight[i]) << "height " << i;
        ASSERT_EQ(word(8 * i + 4), built.courseObject[i]) << "object " << i;
    }
}

}  // namespace
