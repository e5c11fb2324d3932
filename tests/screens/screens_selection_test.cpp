// The course selection screen driven through scripted pointer and key states.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "audio/audio.h"
#include "core/timer.h"
#include "core/display.h"
#include "engine/engine.h"
#include "input/input.h"
#include "support/screens_fixture.h"
#include "pages/selection_page.h"
#include "screens/play_state.h"
#include "ride/ride_clock.h"
#include "support/temp_dir.h"

namespace {

// Where the selection names F4 and F5: right-aligned text under the title.
constexpr int OWN_HINT_LEFT = 700, OWN_HINT_TOP = 186, OWN_HINT_BOTTOM = 216;

// Away from every button and course column.
constexpr int IDLE_X = 60, IDLE_Y = 500;

class SelectionTest : public ScreenTest {
protected:
    void SetUp() override {
        prepareScreen(1024, 768);
        // Without its font the screen would end the whole test program (with status 0).
        ASSERT_TRUE(registerFonts()) << "the text layer could not load the test font";
        PlayWorld& world = playState().ride.world;
        world.practiceMode = 0;
        world.characterIsJuno = 1;
        world.courseNumber = 1;
        world.leaveRequested = 0;
    }

    void TearDown() override {
        PlayWorld& world = playState().ride.world;
        world.practiceMode = 0;
        world.characterIsJuno = 1;
        ScreenTest::TearDown();
    }
};

// A left click at (x, y): pointer there, button down for one poll, then up.
std::vector<InputStep> clickAt(int x, int y) { return {at(x, y), at(x, y, 1), at(x, y)}; }

// Esc pressed and released with the pointer at rest: the way out of the selection.
void appendLeave(std::vector<InputStep>& steps) {
    steps.push_back(at(IDLE_X, IDLE_Y, 0, {KEY_ESC}));
    steps.push_back(at(IDLE_X, IDLE_Y));
}

struct ButtonCase {
    int x, y;
    int practiceBefore, junoBefore;
    int practiceAfter, junoAfter;
};

TEST_F(SelectionTest, ButtonsChangeModeAndRiderOnlyStrictlyInsideTheirBounds) {
    const ButtonCase cases[] = {
        {18, 16, 1, 1, 0, 1},     // DoziVar mode, top-left corner inside
        {191, 75, 1, 1, 0, 1},    // DoziVar mode, bottom-right corner inside
        {17, 50, 1, 1, 1, 1},     // left edge is outside
        {100, 76, 1, 1, 1, 1},    // bottom edge is outside
        {18, 94, 0, 1, 1, 1},     // Practice
        {191, 154, 0, 1, 1, 1},
        {192, 120, 0, 1, 0, 1},
        {100, 93, 0, 1, 0, 1},
        {321, 15, 0, 0, 0, 1},    // Juno
        {495, 192, 0, 0, 0, 1},
        {496, 100, 0, 0, 0, 0},
        {400, 193, 0, 0, 0, 0},
        {526, 15, 0, 1, 0, 0},    // Tali
        {699, 192, 0, 1, 0, 0},
        {525, 100, 0, 1, 0, 1},
        {700, 100, 0, 1, 0, 1},
        {510, 100, 0, 1, 0, 1},   // between the two riders
    };
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "click at " << c.x << "," << c.y);
        PlayWorld& world = playState().ride.world;
        world.practiceMode = c.practiceBefore;
        world.characterIsJuno = c.junoBefore;
        std::vector<InputStep> steps = clickAt(c.x, c.y);
        appendLeave(steps);
        ScriptedDriver driver(steps);
        input() = CInput{};
        input().keyboardEnabled = input().mouseEnabled = 1;
        runSelectionPage(playState().ride);
        EXPECT_FALSE(driver.ranOut);
        EXPECT_EQ(world.practiceMode, c.practiceAfter);
        EXPECT_EQ(world.characterIsJuno, c.junoAfter);
        EXPECT_EQ(world.leaveRequested, 1);
    }
}

// On a 4K screen at a sharp 2x (the picture at 896,312 and 2048x1536) the same buttons answer
// clicks where they are shown, and a click on the margin (which the game would read on the
// picture's edge, inside the Tali button) does nothing.
TEST_F(SelectionTest, ScaledScreenPressesTheButtonShownUnderThePointerAndIgnoresTheMargins) {
    struct Case {
        const char* what;
        int rawX, rawY;      // on the 3840x2160 screen
        int practiceAfter, junoAfter;
    };
    const Viewport v = fitPicture(3840, 2160, ScaleFilter::Sharp);
    const Case cases[] = {
        {"DoziVar mode", v.screenX(100), v.screenY(50), 0, 1},
        {"Tali", v.screenX(600), v.screenY(100), 1, 0},
        {"just left of DoziVar", v.screenX(18) - 1, v.screenY(50), 1, 1},
        {"top margin above Tali", v.screenX(600), 100, 1, 1},
        {"left margin beside DoziVar", 300, v.screenY(50), 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayWorld& world = playState().ride.world;
        world.practiceMode = 1;
        world.characterIsJuno = 1;
        std::vector<InputStep> steps = clickAt(c.rawX, c.rawY);
        appendLeave(steps);
        ScriptedDriver driver(steps);
        driver.setViewport(v, ScaleFilter::Sharp);
        driver.setMouseRange(15, 15, 1009, 753);
        input() = CInput{};
        input().keyboardEnabled = input().mouseEnabled = 1;
        runSelectionPage(playState().ride);
        EXPECT_FALSE(driver.ranOut);
        EXPECT_EQ(world.practiceMode, c.practiceAfter);
        EXPECT_EQ(world.characterIsJuno, c.junoAfter);
    }
}

struct CourseCase {
    int x, y;
    int course;   // -1: nothing under the pointer
};

// Columns are 204 wide from x = 103 (so course 2 begins at 307, not 308), strictly inside
// 103 < x < 919 and 236 < y < 714.
const CourseCase COURSE_CASES[] = {
    {103, 400, -1}, {104, 400, 1}, {306, 400, 1}, {307, 400, 2}, {510, 400, 2}, {511, 400, 3},
    {714, 400, 3},  {715, 400, 4}, {918, 400, 4}, {919, 400, -1}, {600, 236, -1}, {600, 237, 3},
    {600, 713, 3},  {600, 714, -1},
};

TEST_F(SelectionTest, ClickStartsTheCourseUnderThePointerOnly) {
    for (const CourseCase& c : COURSE_CASES) {
        SCOPED_TRACE(testing::Message() << "click at " << c.x << "," << c.y);
        std::vector<InputStep> steps = clickAt(c.x, c.y);
        ScriptedDriver driver(steps);
        input() = CInput{};
        input().keyboardEnabled = input().mouseEnabled = 1;
        audio().pendingSounds.clear();
        runSelectionPage(playState().ride);
        const PlayWorld& world = playState().ride.world;
        EXPECT_EQ(world.courseNumber, c.course);
        if (c.course > 0) {
            EXPECT_FALSE(driver.ranOut);
            EXPECT_EQ(driver.step, 1u) << "starts on the poll that saw the press";
            EXPECT_EQ(world.leaveRequested, 0);
            EXPECT_EQ(audio().pendingSounds.count("BUMP_SFX"), 1u);
        } else {
            EXPECT_TRUE(driver.ranOut) << "nothing to start: only the Esc tap ends it";
            EXPECT_EQ(world.leaveRequested, 1);
        }
    }
}

TEST_F(SelectionTest, EnterAndSpaceStartTheCourseUnderThePointerAndDoNothingElsewhere) {
    struct KeyCase {
        int key, x;
        int course;
    };
    const KeyCase cases[] = {
        {KEY_ENTER, 104, 1}, {KEY_SPACE, 918, 4}, {KEY_ENTER, 103, -1}, {KEY_SPACE, 919, -1}, {KEY_ENTER, 60, -1},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key << " at x " << c.x);
        ScriptedDriver driver({at(c.x, 400), at(c.x, 400, 0, {c.key}), at(c.x, 400, 0, {c.key}), at(c.x, 400)});
        input() = CInput{};
        input().keyboardEnabled = input().mouseEnabled = 1;
        runSelectionPage(playState().ride);
        const PlayWorld& world = playState().ride.world;
        EXPECT_EQ(world.courseNumber, c.course);
        EXPECT_EQ(world.leaveRequested, c.course > 0 ? 0 : 1);
        EXPECT_EQ(driver.ranOut, c.course < 0);
    }
}

TEST_F(SelectionTest, HeldKeyFromBeforeTheScreenDoesNotStartACourse) {
    // Space still held from the title screen: only a fresh press counts.
    input() = CInput{};
    input().keyboardEnabled = input().mouseEnabled = 1;
    input().keys[SLOT_SPACE] = CONTROL_HELD;
    ScriptedDriver driver({at(400, 400, 0, {KEY_SPACE}), at(400, 400, 0, {KEY_SPACE}), at(400, 400),
                           at(400, 400, 0, {KEY_SPACE})});
    runSelectionPage(playState().ride);
    EXPECT_FALSE(driver.ranOut);
    EXPECT_EQ(driver.step, 3u);
    EXPECT_EQ(playState().ride.world.courseNumber, 2);
}

TEST_F(SelectionTest, EscLeavesOnReleaseNotOnPress) {
    ScriptedDriver driver({at(IDLE_X, IDLE_Y, 0, {KEY_ESC}), at(IDLE_X, IDLE_Y, 0, {KEY_ESC}),
                           at(IDLE_X, IDLE_Y, 0, {KEY_ESC}), at(IDLE_X, IDLE_Y)});
    runSelectionPage(playState().ride);
    EXPECT_FALSE(driver.ranOut);
    EXPECT_EQ(driver.step, 3u);
    EXPECT_EQ(playState().ride.world.leaveRequested, 1);
    EXPECT_EQ(playState().ride.world.courseNumber, -1);
}

TEST_F(SelectionTest, EscLeavingOverACourseKeepsThatCourseNumber) {
    ScriptedDriver driver({at(600, 300, 0, {KEY_ESC}), at(600, 300)});
    runSelectionPage(playState().ride);
    EXPECT_EQ(playState().ride.world.leaveRequested, 1);
    EXPECT_EQ(playState().ride.world.courseNumber, 3);
}

// Each key that closes the help page, held for a few polls with the pointer over a course: the
// page closes once, the selection neither starts that course nor reopens the page, and a later
// fresh press still works.
TEST_F(SelectionTest, KeyThatClosesTheHelpPageDoesNotActAgain) {
    struct CloseCase {
        const char* name;
        int key;      // 0: the left mouse button
    };
    const CloseCase cases[] = {
        {"F1", KEY_F1}, {"left button", 0}, {"Esc", KEY_ESC}, {"Space", KEY_SPACE}, {"Enter", KEY_ENTER},
    };
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto holding = [&](int x, int y) {
            return c.key ? at(x, y, 0, {c.key}) : at(x, y, 1);
        };
        std::vector<InputStep> steps = {
            at(400, 400), at(400, 400, 0, {KEY_F1}), at(400, 400), at(400, 400),   // open, page up
            holding(400, 400), holding(400, 400), holding(400, 400), holding(400, 400),   // close, held
            at(400, 400), at(400, 400), at(400, 400),                             // released
            at(400, 400, 0, {KEY_ENTER}),                                         // a fresh start
        };
        ScriptedDriver driver(steps);
        input() = CInput{};
        input().keyboardEnabled = input().mouseEnabled = 1;
        runSelectionPage(playState().ride);
        EXPECT_FALSE(driver.ranOut);
        EXPECT_EQ(driver.step, steps.size() - 1);
        EXPECT_EQ(driver.helpVisits(), 1);
        EXPECT_EQ(playState().ride.world.leaveRequested, 0);
        EXPECT_EQ(playState().ride.world.courseNumber, 2);
        EXPECT_EQ(display().cursorVisible, 1) << "the pointer is back for the selection";
        EXPECT_EQ(input().mouseCapture, 0);
    }
}

TEST_F(SelectionTest, HelpPageIgnoresKeysThatDoNotCloseIt) {
    std::vector<InputStep> steps = {
        at(400, 400, 0, {KEY_F1}), at(400, 400), at(400, 400, 2), at(400, 400), at(400, 400, 0, {KEY_P}),
        at(400, 400), at(400, 400, 0, {KEY_F1}), at(400, 400), at(IDLE_X, IDLE_Y, 0, {KEY_ESC}), at(IDLE_X, IDLE_Y),
    };
    ScriptedDriver driver(steps);
    runSelectionPage(playState().ride);
    EXPECT_FALSE(driver.ranOut);
    // Polls 0..6 are the page (right button and P do nothing); F1 at 6 closes it.
    ASSERT_GE(driver.helpShown.size(), 6u);
    for (size_t i = 0; i < 6; ++i) EXPECT_TRUE(driver.helpShown[i]) << "rest " << i;
    EXPECT_EQ(driver.helpVisits(), 1);
    EXPECT_EQ(playState().ride.world.leaveRequested, 1);
}

// The whole entry: whatever the last run chose, the rider is Juno again, the mode stays, and the
// screen hands over with the pointer hidden and captured for the ride.
TEST_F(SelectionTest, EntryResetsTheRiderKeepsTheModeAndHandsOverThePointer) {
    ScopedTempDir dir;
    PlayWorld& world = playState().ride.world;
    world.characterIsJuno = 0;
    world.practiceMode = 1;
    world.courseNumber = 9;
    world.leaveRequested = 1;
    ScriptedDriver driver({at(IDLE_X, IDLE_Y), at(IDLE_X, IDLE_Y, 0, {KEY_ESC}), at(IDLE_X, IDLE_Y)});
    playState().init();
    EXPECT_FALSE(driver.ranOut);
    EXPECT_EQ(world.characterIsJuno, 1);
    EXPECT_EQ(world.practiceMode, 1);
    EXPECT_EQ(world.leaveRequested, 1);
    EXPECT_EQ(world.courseNumber, -1);
    EXPECT_EQ(display().cursorVisible, 0);
    EXPECT_EQ(input().mouseCapture, 1);
    playState().cleanup();
}

// A course chosen and its tuning read: the ride starts with the pointer kept inside the screen.
// A course whose tuning is missing starts nothing to ride, and the pointer is left as it was.
TEST_F(SelectionTest, AChosenCourseConfinesThePointerForTheRide) {
    for (const bool withTuning : {true, false}) {
        SCOPED_TRACE(withTuning ? "with tuning" : "without tuning");
        ScopedTempDir dir;
        ASSERT_TRUE(registerFonts());   // the previous case's cleanup let them go
        if (withTuning) dir.writeFile("data/states/play-1.hms", "[include]\nimageSet = noLoad\n[world]\ncvar_mapSectionWshift = 5\n");
        ScriptedDriver driver({at(200, 400), at(200, 400, 1), at(200, 400)});
        playState().init();
        EXPECT_FALSE(driver.ranOut);
        EXPECT_EQ(playState().ride.world.courseNumber, 1);
        if (withTuning) {
            EXPECT_EQ(driver.rangeX1, display().cursorHalf + 1);
            EXPECT_EQ(driver.rangeY2, 768 - display().cursorHalf - 1);
        } else {
            EXPECT_EQ(driver.rangeX2, 0);
        }
        playState().cleanup();
        set_config_file("");
    }
}

TEST_F(SelectionTest, TitleAnvilSoundsAsTheSelectionOpensAndOtherLeftoversAreDropped) {
    ScopedTempDir dir;
    queueSound(audio(), "ANVIL_SFX");
    queueSound(audio(), "CHECKPOINT_SFX");
    ScriptedDriver driver({at(IDLE_X, IDLE_Y, 0, {KEY_ESC}), at(IDLE_X, IDLE_Y)});
    playState().init();
    ASSERT_FALSE(driver.pendingAtPolls.empty());
    EXPECT_EQ(driver.pendingAtPolls[0], (std::set<std::string, std::less<>>{"ANVIL_SFX"}));
    playState().cleanup();
}

TEST_F(SelectionTest, SelectionPacesItselfWithARestPerPass) {
    ScriptedDriver driver({at(IDLE_X, IDLE_Y), at(IDLE_X, IDLE_Y), at(IDLE_X, IDLE_Y), at(IDLE_X, IDLE_Y, 0, {KEY_ESC}),
                           at(IDLE_X, IDLE_Y)});
    runSelectionPage(playState().ride);
    ASSERT_EQ(driver.rests.size(), 4u);
    for (unsigned int ms : driver.rests) EXPECT_EQ(ms, 10u);
    EXPECT_EQ(driver.presentedFrames, 5);
}

struct LitRect {
    int x, y, w, h;
};

struct HighlightCase {
    const char* name;
    int x, y;
    uint8_t practice, juno;
    std::vector<LitRect> lit;
};

// Every pixel above the hint line comes from the highlighted screen exactly where a button is lit.
TEST_F(SelectionTest, HighlightsCopyExactlyTheirRectanglesFromTheLitScreen) {
    const int plain = makecol(20, 40, 80), lit = makecol(240, 160, 30);
    registerImage("LEV_SEL_IMG", 1024, 768, plain);
    registerImage("LEV_SEL_G_IMG", 1024, 768, lit);
    const LitRect juno{320, 12, 177, 183}, tali{523, 12, 179, 183};
    const LitRect dozivar{16, 14, 177, 62}, practice{16, 92, 177, 63};
    const HighlightCase cases[] = {
        {"idle", IDLE_X, IDLE_Y, 0, 1, {juno, dozivar}},
        {"Tali in Practice", IDLE_X, IDLE_Y, 1, 0, {tali, practice}},
        {"quit hovered", 900, 40, 0, 1, {juno, dozivar, {830, 13, 177, 64}}},
        {"course 1", 104, 400, 0, 1, {juno, dozivar, {102, 234, 205, 481}}},
        {"course 2", 307, 237, 0, 1, {juno, dozivar, {307, 234, 203, 481}}},
        {"course 3", 600, 713, 1, 1, {juno, practice, {510, 234, 204, 481}}},
        {"course 4", 918, 500, 0, 0, {tali, dozivar, {714, 234, 206, 481}}},
    };
    for (const HighlightCase& c : cases) {
        SCOPED_TRACE(c.name);
        PlayWorld& world = playState().ride.world;
        world.practiceMode = c.practice;
        world.characterIsJuno = c.juno;
        ScriptedDriver driver({at(c.x, c.y, 0, {KEY_ESC}), at(c.x, c.y)});
        input() = CInput{};
        input().keyboardEnabled = input().mouseEnabled = 1;
        runSelectionPage(playState().ride);
        ASSERT_NE(driver.visibleScreen, nullptr);
        int wrong = 0, firstX = -1, firstY = -1;
        for (int y = 0; y < 716; ++y) {
            for (int x = 0; x < 1024; ++x) {
                // The still F4 and F5 hint under the title is text, not a highlight.
                if (x >= OWN_HINT_LEFT && y >= OWN_HINT_TOP && y < OWN_HINT_BOTTOM) continue;
                bool inside = false;
                for (const LitRect& r : c.lit) inside |= x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
                if (getpixel(driver.visibleScreen, x, y) != (inside ? lit : plain) && !wrong++) firstX = x, firstY = y;
            }
        }
        EXPECT_EQ(wrong, 0) << "first wrong pixel at " << firstX << "," << firstY;
    }
}

// The hint sways between 16 pixels left of the centre and the centre, never right of it.
TEST_F(SelectionTest, HelpHintSwaysLeftOfTheCentreOnly) {
    constexpr int STILL_HINT_LEFT = 750;     // F2 and F3, at the right
    constexpr int GHOSTS_HINT_RIGHT = 250;   // G and the ghosts, at the left
    const int plain = makecol(200, 220, 240);
    registerImage("LEV_SEL_IMG", 1024, 768, plain);
    int leftmost = 1024, rightmost = -1;
    for (int clock = 0; clock < 64; clock += 3) {
        RideClock::set(clock);
        ScriptedDriver driver({at(IDLE_X, IDLE_Y, 0, {KEY_ESC}), at(IDLE_X, IDLE_Y)});
        input() = CInput{};
        input().keyboardEnabled = input().mouseEnabled = 1;
        runSelectionPage(playState().ride);
        // The swaying hint, between the still ones that name G at the left and F2 and F3 at the
        // right.
        int x1 = 1024, x2 = -1, stillPixels = 0, ghostsPixels = 0;
        for (int y = 716; y < 768; ++y)
            for (int x = 0; x < 1024; ++x)
                if (getpixel(driver.visibleScreen, x, y) != plain) {
                    if (x < GHOSTS_HINT_RIGHT) {
                        ++ghostsPixels;
                    } else if (x < STILL_HINT_LEFT) {
                        x1 = std::min(x1, x), x2 = std::max(x2, x);
                    } else {
                        ++stillPixels;
                    }
                }
        ASSERT_LE(x1, x2) << "no hint at clock " << clock;
        EXPECT_GT(stillPixels, 100) << "no F2 and F3 hint at clock " << clock;
        EXPECT_GT(ghostsPixels, 100) << "no G hint at clock " << clock;
        // The player's own courses, F4 and F5, under the title at the top right.
        int ownPixels = 0;
        for (int y = OWN_HINT_TOP; y < OWN_HINT_BOTTOM; ++y)
            for (int x = OWN_HINT_LEFT; x < 1024; ++x) ownPixels += getpixel(driver.visibleScreen, x, y) != plain ? 1 : 0;
        EXPECT_GT(ownPixels, 100) << "no F4 and F5 hint at clock " << clock;
        const int centre = (x1 + x2) / 2;
        EXPECT_LE(centre, 512 + 1) << "clock " << clock;
        EXPECT_GE(centre, 512 - 16 - 1) << "clock " << clock;
        leftmost = std::min(leftmost, centre);
        rightmost = std::max(rightmost, centre);
    }
    EXPECT_GE(rightmost - leftmost, 12) << "the hint does not sway";
}

TEST(SelectionQuitTest, QuitButtonEndsTheProcessWithStatusZero) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ScriptedDriver driver(clickAt(900, 40));
            display().backBuffer = create_bitmap(1024, 768);
            input().keyboardEnabled = input().mouseEnabled = 1;
            CEngine engine;
            setEngineInstance(&engine);
            runSelectionPage(playState().ride);
            std::exit(3);   // not reached when the button works
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace

namespace {

TEST_F(SelectionTest, LeavingThePlayStateReleasesItsAssetsAndConfinesThePointer) {
    ScriptedDriver driver({});
    registerImage("BG_IMG", 8, 8, 0);
    PlayWorld& world = playState().ride.world;
    world.skierSpriteHeight = 40;
    world.skierXi = 1234;
    playState().cleanup();
    EXPECT_TRUE(bitmapRegistry().assets.empty());
    EXPECT_TRUE(fontRegistry().assets.empty());
    EXPECT_TRUE(soundRegistry().assets.empty());
    EXPECT_EQ(world.skierSpriteHeight, 128);
    EXPECT_EQ(world.skierXi, 0);
    // The pointer is kept a cursor's half-width inside the screen.
    EXPECT_EQ(driver.rangeX1, display().cursorHalf + 1);
    EXPECT_EQ(driver.rangeY2, 768 - display().cursorHalf - 1);
}

}  // namespace
