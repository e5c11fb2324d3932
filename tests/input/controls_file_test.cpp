// The control file decides which devices are installed; start-up writes it back complete.
#include <allegro.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/input.h"
#include "support/fake_system_driver.h"
#include "support/temp_dir.h"

namespace {

// Records the order in which devices are installed and removed.
struct OrderRecordingDriver : FakeSystemDriver {
    // Each install override logs before delegating to the base fake, so the list shows the exact
    // call order.
    std::vector<std::string> calls;
    int installMouse() override {
        calls.push_back("mouse");
        return FakeSystemDriver::installMouse();
    }
    int installKeyboard() override {
        calls.push_back("keyboard");
        return FakeSystemDriver::installKeyboard();
    }
    int installJoysticks() override {
        calls.push_back("joysticks");
        return FakeSystemDriver::installJoysticks();
    }
    void removeMouse() override { calls.push_back("-mouse"); }
    void removeKeyboard() override { calls.push_back("-keyboard"); }
    void removeJoysticks() override { calls.push_back("-joysticks"); }
};

const char* const CONTROL_PATH = "data/control-1.hmd";

// The value of a key as the file now holds it, or "(absent)".
std::string storedValue(const char* key) {
    // Allegro's config calls work on one current file. The control file is made current for the
    // lookup, then another file is set so the control file is no longer selected for the next
    // case.
    set_config_file(CONTROL_PATH);
    std::string value = get_config_string("controlTypes", key, "(absent)");
    set_config_file("release");
    return value;
}

TEST(ControlFileTest, DevicesFollowTheFileAndTheFileIsWrittenBackComplete) {
    struct Case {
        const char* what;
        const char* contents;  // nullptr: no file at all
        std::vector<std::string> installs;
        int keyboardEnabled, mouseEnabled;
        const char* storedKeyboard;
        const char* storedMouse;
        const char* storedJoysticks;
    };
    // Only numeric values under [controlTypes] install anything. A missing or empty file, keys in
    // another section, garbage and words all install nothing and are written back as 0. A mouse
    // value of 2 is kept as it is, and an absent useJoysticks is written as 0.
    const std::vector<Case> cases = {
        {"missing file", nullptr, {}, 0, 0, "0", "0", "0"},
        {"empty file", "", {}, 0, 0, "0", "0", "0"},
        {"keyboard and mouse, no joystick key", "[controlTypes]\nuseKeyboard = 1\nuseMouse = 1\n",
         {"mouse", "keyboard"}, 1, 1, "1", "1", "0"},
        {"mouse 2", "[controlTypes]\nuseMouse = 2\n", {"mouse"}, 0, 2, "0", "2", "0"},
        {"keyboard only", "[controlTypes]\nuseKeyboard = 1\nuseMouse = 0\nuseJoysticks = 0\n", {"keyboard"}, 1, 0,
         "1", "0", "0"},
        {"keys in another section", "[other]\nuseKeyboard = 1\n", {}, 0, 0, "0", "0", "0"},
        {"garbage", "\x01\x02 this is [not a = config\n\xff\xfe[controlTypes\nuseMouse == yes\n", {}, 0, 0, "0",
         "0", "0"},
        {"words as values", "[controlTypes]\nuseKeyboard = yes\nuseMouse = on\n", {}, 0, 0, "0", "0", "0"},
    };
    for (const Case& c : cases) {
        ScopedTempDir dir;
        if (c.contents) {
            dir.writeFile(CONTROL_PATH, c.contents);
        } else {
            // Only the data directory is created, with no control file in it.
            dir.writeFile("data/.keep", "");
        }
        OrderRecordingDriver fake;
        // input() is one record shared by every case, so values left by an earlier case are still
        // there unless initInput clears them.
        CInput& in = input();
        in.keyboardEnabled = in.mouseEnabled = 9;   // start-up clears what a previous run left
        // A key left held must read up after start-up.
        in.keys[SLOT_ESC] = CONTROL_HELD;
        initInput(in);
        EXPECT_EQ(fake.calls, c.installs) << c.what;
        EXPECT_EQ(in.keyboardEnabled, c.keyboardEnabled) << c.what;
        EXPECT_EQ(in.mouseEnabled, c.mouseEnabled) << c.what;
        EXPECT_EQ(in.joystickCount, 0) << c.what;
        EXPECT_EQ(in.keys[SLOT_ESC], CONTROL_UP) << c.what;
        EXPECT_EQ(in.mouseCapture, 0) << c.what;
        EXPECT_EQ(storedValue("useKeyboard"), c.storedKeyboard) << c.what;
        EXPECT_EQ(storedValue("useMouse"), c.storedMouse) << c.what;
        EXPECT_EQ(storedValue("useJoysticks"), c.storedJoysticks) << c.what;
    }
}

TEST(ControlFileTest, InstallOrderIsMouseKeyboardJoysticksAndRemovalMatches) {
    OrderRecordingDriver fake;
    fake.joysticksPresent = 2;
    CInput in;
    // Each present joystick gets one calibration: two sticks give two calibrations and a joystick
    // count of 2.
    installDevices(in, 1, 1, 1);
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"mouse", "keyboard", "joysticks"}));
    EXPECT_EQ(fake.calibrations, 2);
    EXPECT_EQ(in.joystickCount, 2);
    removeDevices(in);
    // Removal runs in the same order as installation.
    EXPECT_EQ(fake.calls,
              (std::vector<std::string>{"mouse", "keyboard", "joysticks", "-mouse", "-keyboard", "-joysticks"}));
}

// With no stick present there is nothing to calibrate and the count stays 0. Removal then skips
// joysticks, yet the file keeps the requested 1.
TEST(ControlFileTest, JoysticksWantedButNoneAttachedAreNeverRemoved) {
    ScopedTempDir dir;
    dir.writeFile(CONTROL_PATH, "[controlTypes]\nuseJoysticks = 1\n");
    OrderRecordingDriver fake;
    fake.joysticksPresent = 0;
    initInput(input());
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"joysticks"}));
    EXPECT_EQ(fake.calibrations, 0);
    EXPECT_EQ(input().joystickCount, 0);
    removeDevices(input());
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"joysticks"}));
    EXPECT_EQ(storedValue("useJoysticks"), "1");
}

TEST(ControlFileTest, FirstPollAfterStartSeesNoMovement) {
    ScopedTempDir dir;
    dir.writeFile(CONTROL_PATH, "[controlTypes]\nuseMouse = 1\n");
    FakeSystemDriver fake;
    fake.mx = 700;
    fake.my = 300;
    initInput(input());
    // Start-up records the pointer's position as the previous one, which is what lets the first
    // poll measure 0.
    EXPECT_EQ(input().lastMouseX, 700);
    EXPECT_EQ(input().lastMouseY, 300);
    pollInput(input());
    EXPECT_EQ(input().mouseDX, 0);
    EXPECT_EQ(input().mouseDY, 0);
}

}  // namespace
