// The editor's screen, one pass at a time: each key asks for what the help page says, the
// keyboard alone edits at the middle of the screen, the mouse edits where it points, and a drag
// of the drawing tool is one undo step.
#include <allegro.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "editor/editor_screen.h"
#include "input/input.h"
#include "support/fake_system_driver.h"

namespace {

using editor::EditorScreen;
using editor::Request;
using editor::Tool;

class EditorScreenTest : public ::testing::Test {
protected:
    FakeSystemDriver driver;
    CInput in;
    std::unique_ptr<EditorScreen> screen = std::make_unique<EditorScreen>();

    void SetUp() override {
        screen->model.reset(editor::flatSlope(1));
        driver.mx = 512;
        driver.my = 400;
    }
    // One pass with these keys just pressed (and these held).
    Request pass(std::vector<int> pressedKeys, std::vector<int> heldKeys = {}) {
        in = CInput{};
        for (int k : pressedKeys) in.keys[slotOfKeyCode(k)] = CONTROL_JUST_PRESSED;
        for (int k : heldKeys) in.keys[slotOfKeyCode(k)] = CONTROL_HELD;
        return screen->step(in, driver);
    }
    Request click(int x, int y, int entry, int32_t state) {
        in = CInput{};
        in.mouseButtons[entry] = state;
        driver.mx = x;
        driver.my = y;
        return screen->step(in, driver);
    }
    const CourseArrays& course() const { return screen->model.course().course; }
};

TEST_F(EditorScreenTest, KeysAskForWhatTheHelpSays) {
    const struct {
        std::vector<int> pressed, held;
        Request expected;
    } keys[] = {
        {{KEY_ESC}, {}, Request::LEAVE},         {{KEY_F1}, {}, Request::HELP},
        {{KEY_S}, {KEY_LCONTROL}, Request::SAVE}, {{KEY_N}, {}, Request::NEW_COURSE},
        {{KEY_E}, {}, Request::RENAME},          {{KEY_G}, {}, Request::RATE},
        {{KEY_ENTER}, {}, Request::RIDE_FROM_START}, {{KEY_T}, {}, Request::RIDE_FROM_HERE},
        {{KEY_S}, {}, Request::NONE},            {{KEY_N}, {KEY_RCONTROL}, Request::NONE},
    };
    for (const auto& k : keys) EXPECT_EQ(pass(k.pressed, k.held), k.expected) << "key " << k.pressed[0];
}

TEST_F(EditorScreenTest, TheKeyboardAloneEditsAtTheMiddle) {
    const int middle = screen->middlePoint();
    const int32_t ground = course().courseHeight[middle];
    pass({KEY_UP});
    EXPECT_LT(course().courseHeight[middle], ground) << "Up raises (a smaller y)";
    pass({KEY_DOWN});
    EXPECT_EQ(course().courseHeight[middle], ground) << "Down lowers it back";
    pass({KEY_4});
    pass({KEY_SPACE});
    EXPECT_EQ(course().courseObject[middle], OBJECT_CHECKPOINT);
    pass({KEY_DEL});
    EXPECT_EQ(course().courseObject[middle], OBJECT_NONE);
    pass({KEY_Z}, {KEY_LCONTROL});
    EXPECT_EQ(course().courseObject[middle], OBJECT_CHECKPOINT) << "Ctrl+Z undoes the removal";
    pass({KEY_Y}, {KEY_LCONTROL});
    EXPECT_EQ(course().courseObject[middle], OBJECT_NONE) << "Ctrl+Y redoes it";
    pass({KEY_B});
    EXPECT_EQ(screen->model.course().baseCourse, 2);
}

TEST_F(EditorScreenTest, ScrollingStaysInsideTheCourse) {
    pass({}, {KEY_RIGHT});
    EXPECT_EQ(screen->scroll, 1);
    pass({}, {KEY_RIGHT, KEY_LSHIFT});
    EXPECT_EQ(screen->scroll, 5);
    pass({KEY_END});
    EXPECT_EQ(screen->scroll, COURSE_POINTS - 32);
    pass({KEY_PGDN});
    EXPECT_EQ(screen->scroll, COURSE_POINTS - 32);
    pass({KEY_HOME});
    pass({}, {KEY_LEFT});
    EXPECT_EQ(screen->scroll, 0);
    // Pressing on the strip centres the screen on that place of the course.
    click(512, 730, MOUSE_LEFT, CONTROL_JUST_PRESSED);
    EXPECT_EQ(screen->scroll, 1024 - 16);
}

TEST_F(EditorScreenTest, TheMouseEditsWhereItPoints) {
    pass({KEY_1});
    click(320, 400, MOUSE_LEFT, CONTROL_JUST_PRESSED);   // 10 points from the left edge
    EXPECT_EQ(course().courseObject[10], OBJECT_ROCK);
    click(320, 400, MOUSE_RIGHT, CONTROL_JUST_PRESSED);
    EXPECT_EQ(course().courseObject[10], OBJECT_NONE);
    click(320, 30, MOUSE_LEFT, CONTROL_JUST_PRESSED);    // on the tool bar: nothing
    EXPECT_EQ(course().courseObject[10], OBJECT_NONE);

    // A drag of the drawing tool lays the ground under the pointer, and is one undo step.
    pass({KEY_D});
    const int32_t ground = course().courseHeight[12];
    click(320, 500, MOUSE_LEFT, CONTROL_JUST_PRESSED);
    click(400, 500, MOUSE_LEFT, CONTROL_HELD);
    click(400, 500, MOUSE_LEFT, CONTROL_JUST_RELEASED);
    EXPECT_NE(course().courseHeight[12], ground);
    pass({KEY_Z}, {KEY_LCONTROL});
    EXPECT_EQ(course().courseHeight[12], ground);
    pass({KEY_Z}, {KEY_LCONTROL});
    EXPECT_EQ(course().courseObject[10], OBJECT_ROCK) << "the next undo is the removal before the drag";
}

}  // namespace
