// The editor's model: drawn strokes, raising, flattening and objects change what they should and
// keep the course rideable; undo and redo walk the edits back and forth, and "unsaved" follows
// the course, not the count of edits.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "course/course_generation.h"
#include "editor/course_editor.h"

namespace {

using editor::CourseEditor;
using editor::MAX_GROUND_STEP;

// Every step between neighbours within bounds, every height within the file's.
void expectRideable(const CourseArrays& c, const char* what) {
    // ASSERT stops at the first bad point, so a broken course reports one place rather than
    // thousands.
    for (int i = 0; i < COURSE_POINTS; ++i) {
        ASSERT_LE(std::abs(c.courseHeight[i]), OWN_COURSE_MAX_GROUND) << what << " at " << i;
        if (i > 0) {
            ASSERT_LE(std::abs(c.courseHeight[i] - c.courseHeight[i - 1]), MAX_GROUND_STEP) << what << " at " << i;
        }
    }
}

// An editor over the plain slope with base course 2, which the undo checks below compare against.
std::unique_ptr<CourseEditor> slopeEditor() { return std::make_unique<CourseEditor>(editor::flatSlope(2)); }

// flatSlope(n) must pass checkOwnCourse, carry base course n, and hold exactly one object: a
// checkpoint at FLAT_SLOPE_FINISH.
TEST(CourseEditor, PlainSlopeIsRideableAndSaves) {
    const OwnCourse c = editor::flatSlope(3);
    expectRideable(c.course, "plain slope");
    std::string detail;
    EXPECT_EQ(checkOwnCourse(c, detail), OwnCourseStatus::OK) << detail;
    EXPECT_EQ(c.baseCourse, 3);
    for (int i = 0; i < COURSE_POINTS; ++i) {
        EXPECT_EQ(c.course.courseObject[i], i == editor::FLAT_SLOPE_FINISH ? OBJECT_CHECKPOINT : OBJECT_NONE) << i;
    }
}

// Each row runs on a new editor. Afterwards the course must be rideable and unsaved, and a single
// undo must restore flatSlope(2) byte for byte, so even a multi-point stroke counts as one undo
// step.
TEST(CourseEditor, EveryEditKeepsTheCourseRideable) {
    const struct {
        const char* what;
        std::function<void(CourseEditor&)> edit;
    } edits[] = {
        {"a stroke far up", [](CourseEditor& e) {
             e.beginStroke();
             // 1000 + 100 * 8 is the slope's own height at point 100; the next position asks for a
             // drop far steeper than MAX_GROUND_STEP allows.
             e.strokeTo(100, 1000 + 100 * 8);
             e.strokeTo(110, -4000);
             e.strokeTo(140, -4000);
             e.endStroke();
         }},
        {"a stroke backwards past the start", [](CourseEditor& e) {
             e.beginStroke();
             e.strokeTo(30, 9000);
             e.strokeTo(-50, 9000);
             e.endStroke();
         }},
        {"a stroke beyond the ground bounds", [](CourseEditor& e) {
             e.beginStroke();
             // Heights near the int32 limits, which must still end inside OWN_COURSE_MAX_GROUND
             // with bounded steps.
             e.strokeTo(2000, 2000000000);
             e.strokeTo(2047, -2000000000);
             e.endStroke();
         }},
        {"a sharp raise", [](CourseEditor& e) { e.raise(500, 2, 5000); }},
        {"a wide lowering", [](CourseEditor& e) { e.raise(0, 300, -3000); }},
        {"a flattened stretch", [](CourseEditor& e) { e.flatten(900, 700); }},
    };
    for (const auto& row : edits) {
        auto e = slopeEditor();
        row.edit(*e);
        expectRideable(e->course().course, row.what);
        EXPECT_TRUE(e->unsaved()) << row.what;
        ASSERT_TRUE(e->undo()) << row.what;
        EXPECT_FALSE(e->unsaved()) << row.what;
        // Comparing the encoded courses compares the whole course, objects included, in one check.
        EXPECT_EQ(encodeOwnCourse(e->course()), encodeOwnCourse(editor::flatSlope(2))) << row.what;
    }
}

// A course file may hold steeper ground than the editor makes; an edit elsewhere leaves it be.
TEST(CourseEditor, AnEditLeavesSteepGroundFarAwayAsItWas) {
    // Points 1500 to 1509 climb 40 more per point than the slope, 400 in all, and every point from
    // 1510 keeps that 400 offset, so the steep stretch is steeper than the editor makes yet joins
    // the rest of the slope.
    OwnCourse steep = editor::flatSlope(1);
    for (int i = 1500; i < 1510; ++i) steep.course.courseHeight[i] += (i - 1499) * 40;
    for (int i = 1510; i < COURSE_POINTS; ++i) steep.course.courseHeight[i] += 400;
    CourseEditor e(steep);
    // Every edit below happens under point 700, while the check runs from point 1000 on.
    e.raise(200, 8, 200);
    e.setObject(300, OBJECT_ROCK);
    e.flatten(400, 420);
    e.beginStroke();
    // 300 smaller than the slope's height here, that is, 300 higher on screen.
    e.strokeTo(600, 1000 + 600 * 8 - 300);
    e.strokeTo(640, 1000 + 640 * 8 - 300);
    e.endStroke();
    for (int i = 1000; i < COURSE_POINTS; ++i) ASSERT_EQ(e.course().course.courseHeight[i], steep.course.courseHeight[i]) << i;
}

// While the button is held, the drawn stretch lies on the line between positions. After endStroke,
// the middle keeps its height, while both ends of the course keep the slope's 1000 + i * 8.
TEST(CourseEditor, StrokeFollowsTheHandBetweenPositions) {
    auto e = slopeEditor();
    const int32_t at300 = e->course().course.courseHeight[300];
    e->beginStroke();
    e->strokeTo(300, at300 - 100);
    e->strokeTo(320, at300 - 100);
    EXPECT_TRUE(e->stroking());
    // While drawing, the points between two positions lie on the line between them.
    for (int i = 300; i <= 320; ++i) EXPECT_EQ(e->course().course.courseHeight[i], at300 - 100) << i;
    e->endStroke();
    // Afterwards the middle of the stretch keeps what was drawn; its edges meet the slope.
    EXPECT_EQ(e->course().course.courseHeight[310], at300 - 100);
    EXPECT_GT(e->course().course.courseHeight[250], e->course().course.courseHeight[310] - 1000);
    EXPECT_EQ(e->course().course.courseHeight[0], 1000) << "ground far away stays";
    EXPECT_EQ(e->course().course.courseHeight[2047], 1000 + 2047 * 8);
}

// A press and release with no strokeTo leaves no undo step and no unsaved mark.
TEST(CourseEditor, PressWithoutMovingLeavesNoUndoStep) {
    auto e = slopeEditor();
    e->beginStroke();
    e->endStroke();
    EXPECT_FALSE(e->canUndo());
    EXPECT_FALSE(e->unsaved());
}

// raise lowers y by the amount at the centre and tapers linearly to 0 at the radius: 40 at 1000,
// 20 at 1005, and none at 990 or 1010. flatten sets a straight integer line between its two ends.
TEST(CourseEditor, RaiseTapersAndFlattenIsStraight) {
    auto e = slopeEditor();
    const CourseArrays before = e->course().course;
    e->raise(1000, 10, 40);
    // h is read again after flatten, so the test relies on course() exposing the editor's own
    // arrays, not a copy.
    const int32_t* h = e->course().course.courseHeight;
    EXPECT_EQ(h[1000], before.courseHeight[1000] - 40);
    EXPECT_EQ(h[1005], before.courseHeight[1005] - 20);
    EXPECT_EQ(h[990], before.courseHeight[990]);
    EXPECT_EQ(h[1010], before.courseHeight[1010]);

    e->flatten(1200, 1210);
    for (int i = 1200; i <= 1210; ++i) EXPECT_EQ(h[i], h[1200] + (h[1210] - h[1200]) * (i - 1200) / 10) << i;
}

// setObject returns true only when it changes something. It refuses an index outside
// 0..COURSE_POINTS-1 and the unknown object value 5. The two real edits give exactly two undos,
// which lead back to the saved start.
TEST(CourseEditor, ObjectsArePlacedRemovedAndBounded) {
    auto e = slopeEditor();
    EXPECT_TRUE(e->setObject(50, OBJECT_ROCK));
    EXPECT_EQ(e->course().course.courseObject[50], OBJECT_ROCK);
    EXPECT_FALSE(e->setObject(50, OBJECT_ROCK)) << "the same object again is no edit";
    EXPECT_TRUE(e->setObject(50, OBJECT_NONE));
    EXPECT_FALSE(e->setObject(-1, OBJECT_TREE));
    EXPECT_FALSE(e->setObject(COURSE_POINTS, OBJECT_TREE));
    EXPECT_FALSE(e->setObject(10, 5));
    EXPECT_TRUE(e->undo());
    EXPECT_EQ(e->course().course.courseObject[50], OBJECT_ROCK);
    EXPECT_TRUE(e->undo());
    EXPECT_FALSE(e->undo());
    EXPECT_FALSE(e->unsaved());
}

// The saved mark belongs to a course state, so an undo followed by a redo back to that state reads
// as saved again.
TEST(CourseEditor, UndoRedoAndTheSavedMark) {
    auto e = slopeEditor();
    e->setObject(10, OBJECT_TREE);
    e->setObject(20, OBJECT_BUSH);
    e->markSaved();
    EXPECT_FALSE(e->unsaved());
    ASSERT_TRUE(e->undo());
    EXPECT_TRUE(e->unsaved());
    EXPECT_EQ(e->course().course.courseObject[20], OBJECT_NONE);
    ASSERT_TRUE(e->redo());
    EXPECT_FALSE(e->unsaved()) << "back at the saved course";
    EXPECT_EQ(e->course().course.courseObject[20], OBJECT_BUSH);
    EXPECT_FALSE(e->redo());

    // A new edit after an undo drops the redo steps, and the course is unsaved even when as many
    // edits were made as undone.
    ASSERT_TRUE(e->undo());
    e->setObject(30, OBJECT_ROCK);
    EXPECT_FALSE(e->canRedo());
    EXPECT_TRUE(e->unsaved());
}

// MAX_UNDO + 5 edits at points 0 onward leave only MAX_UNDO undo steps. The five oldest, points 0
// to 4, can no longer be undone.
TEST(CourseEditor, UndoKeepsOnlyTheNewestSteps) {
    auto e = slopeEditor();
    for (size_t i = 0; i < editor::MAX_UNDO + 5; ++i) e->setObject(static_cast<int>(i), OBJECT_BUSH);
    size_t undone = 0;
    while (e->undo()) ++undone;
    EXPECT_EQ(undone, editor::MAX_UNDO);
    EXPECT_EQ(e->course().course.courseObject[4], OBJECT_BUSH) << "the oldest steps are gone";
    EXPECT_EQ(e->course().course.courseObject[5], OBJECT_NONE);
    EXPECT_TRUE(e->unsaved()) << "the saved course can no longer be reached";
}

// setName refuses an empty name, 49 characters and a tab, but setAuthor accepts an empty author.
// setBase(9) is refused, so the single undo reverts setBase(4) to base 2.
TEST(CourseEditor, NamesBaseAndAuthorAreChecked) {
    auto e = slopeEditor();
    EXPECT_TRUE(e->setName("Black Run"));
    EXPECT_FALSE(e->setName(""));
    EXPECT_FALSE(e->setName(std::string(49, 'x')));
    EXPECT_FALSE(e->setName("tab\there"));
    EXPECT_EQ(e->course().name, "Black Run");
    EXPECT_TRUE(e->setAuthor(""));
    e->setBase(4);
    e->setBase(9);
    EXPECT_EQ(e->course().baseCourse, 4);
    EXPECT_TRUE(e->undo());
    EXPECT_EQ(e->course().baseCourse, 2);
}

// reset replaces the course and clears both the undo history and the unsaved mark.
TEST(CourseEditor, ResetForgetsTheHistory) {
    auto e = slopeEditor();
    e->setObject(5, OBJECT_ROCK);
    e->reset(editor::flatSlope(1));
    EXPECT_FALSE(e->canUndo());
    EXPECT_FALSE(e->unsaved());
    EXPECT_EQ(e->course().baseCourse, 1);
}

}  // namespace

namespace {

// A tuning record holding only the fields the drawing tests set, with the obstacle gaps chosen by
// the caller.
TuningVars drawingTuning(int32_t minGap, int32_t maxGap) {
    TuningVars t;
    t.cvar_mapSectionWshift = 5;
    t.cvar_mapCheckPointsNeeded = 3;
    t.cvar_levelSteepness = 10;
    t.cvar_levelSmoothness = 4;
    t.cvar_levelJaggedPower = 30;
    t.cvar_levelFirstObstMinDist = 10;
    t.cvar_levelMinObstDist = minGap;
    t.cvar_levelMaxObstDist = maxGap;
    return t;
}

// A fresh draw is the generator's course as a run lays it; one the draws left without a
// checkpoint gets its finish at the last point, so that it can be saved and ridden.
TEST(CourseEditor, FreshDrawIsTheGeneratorsCourse) {
    // Seeding with 5 before each run gives both the same rand() sequence, so drawnCourse must
    // equal drawCourse followed by levelAfterFinish point for point.
    const TuningVars usual = drawingTuning(10, 30);
    std::srand(5);
    const OwnCourse drawn = editor::drawnCourse(usual, 3);
    std::srand(5);
    auto expected = std::make_unique<CourseArrays>();
    TuningVars t = usual;
    drawCourse(t, *expected);
    levelAfterFinish(t, *expected);
    EXPECT_EQ(drawn.baseCourse, 3);
    std::string detail;
    EXPECT_EQ(checkOwnCourse(drawn, detail), OwnCourseStatus::OK) << detail;
    for (int i = 0; i < COURSE_POINTS; ++i) {
        ASSERT_EQ(drawn.course.courseHeight[i], expected->courseHeight[i]) << i;
        ASSERT_EQ(drawn.course.courseObject[i], expected->courseObject[i]) << i;
    }

    // Gaps longer than the course: no object at all is drawn.
    std::srand(5);
    // Gaps of 5000 to 6000 points leave the draws with no object.
    const OwnCourse empty = editor::drawnCourse(drawingTuning(5000, 6000), 1);
    EXPECT_EQ(checkOwnCourse(empty, detail), OwnCourseStatus::OK) << detail;
    EXPECT_EQ(empty.course.courseObject[COURSE_POINTS - 1], OBJECT_CHECKPOINT);
}

}  // namespace
