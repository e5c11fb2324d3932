// The options and controls pages, driven by scripted keys and a scripted pad: what a row's change
// does at once, what settings.ini keeps, rebinding, refusing a key already taken, and resetting.
#include <allegro.h>
#include <gtest/gtest.h>

#include <string>

#include "audio/audio.h"
#include "input/input.h"
#include "input/ride_controls.h"
#include "options/play_options.h"
#include "pages/controls_page.h"
#include "pages/options_page.h"
#include "pages/selection_page.h"
#include "screens/play_state.h"
#include "support/screens_fixture.h"
#include "support/temp_dir.h"

namespace {

constexpr int X = 60, Y = 740;   // the pointer, away from every row

// Scripts alternate key() and idle() so each key is let go before the next press and counts once.
InputStep key(int k) { return at(X, Y, 0, {k}); }
InputStep idle() { return at(X, Y); }

// The bindings and the play options are shared by the whole process. They are set to defaults
// before each test and restored after it so no test sees another's changes.
class OptionsPagesTest : public ScreenTest {
protected:
    ScopedTempDir dir;
    void SetUp() override {
        prepareScreen(1024, 768);
        ASSERT_TRUE(registerFonts());
        // With one pad present, the pad steps below reach the pages.
        input().joystickCount = 1;
        controlBindings() = defaultBindings();
        playOptions() = PlayOptions();
        // Both volumes start far enough from the limits that a step of 16 either way shows.
        audio().settingsMusicVolume = audio().musicVolume = 127;
        audio().settingsSoundVolume = audio().soundVolume = 160;
        audio().silent = false;
    }
    void TearDown() override {
        controlBindings() = defaultBindings();
        playOptions() = PlayOptions();
        ScreenTest::TearDown();
    }
    std::string settings() const { return dir.readFile("settings.ini"); }
};

// Left lowers the music by 16 (127 to 111). Down moves to the sound row, where Right raises 160 to
// 176. Esc closes the page, and ranOut staying false shows the page closed before the script was
// used up.
TEST_F(OptionsPagesTest, TheKeyboardChangesVolumesAndTheFileKeepsThem) {
    ScriptedDriver driver({idle(), key(KEY_LEFT), idle(), key(KEY_DOWN), idle(), key(KEY_RIGHT), idle(), key(KEY_ESC),
                           idle()});
    showOptionsPage();
    EXPECT_FALSE(driver.ranOut);
    EXPECT_EQ(audio().settingsMusicVolume, 127 - 16);
    EXPECT_EQ(audio().musicVolume, 127 - 16) << "heard at once";
    EXPECT_EQ(audio().settingsSoundVolume, 160 + 16);
    EXPECT_NE(settings().find("maxvolumemusic = 111"), std::string::npos) << settings();
    EXPECT_NE(settings().find("maxvolumesounds = 176"), std::string::npos) << settings();
}

TEST_F(OptionsPagesTest, VolumesStayWithinNothingAndFull) {
    std::vector<InputStep> steps;
    // Twelve steps of 16 would take 127 to -65. The page stops at 0.
    for (int i = 0; i < 12; ++i) steps.push_back(key(KEY_LEFT)), steps.push_back(idle());
    steps.push_back(key(KEY_ESC));
    steps.push_back(idle());
    ScriptedDriver driver(steps);
    showOptionsPage();
    EXPECT_EQ(audio().settingsMusicVolume, 0);
}

TEST_F(OptionsPagesTest, ThePadChoosesRowsAndChangesFlashesAndBackgroundPause) {
    // Down seven times reaches the flashes, Right turns them soft; Up once the background pause,
    // its act button turns it on; the east button goes back.
    std::vector<InputStep> steps = {pad(0)};
    // Each direction is followed by a neutral pad so it moves one row.
    for (int i = 0; i < 7; ++i) steps.push_back(pad(0, 0, 1)), steps.push_back(pad(0));
    steps.push_back(pad(0, 1, 0));
    steps.push_back(pad(0));
    steps.push_back(pad(0, 0, -1));
    steps.push_back(pad(0));
    // Button bit 0 acts on the chosen row. Bit 1, the east button, leaves the page.
    steps.push_back(pad(1 << 0));
    steps.push_back(pad(0));
    steps.push_back(pad(1 << 1));
    steps.push_back(pad(0));
    ScriptedDriver driver(steps);
    showOptionsPage();
    EXPECT_FALSE(driver.ranOut);
    EXPECT_EQ(playOptions().flashes, FlashStyle::SOFT);
    EXPECT_TRUE(playOptions().pauseInBackground);
    PlayOptions read;
    // Reading back from settings.ini shows both changes were written, not only held in memory.
    loadPlayOptions(read);
    EXPECT_EQ(read.flashes, FlashStyle::SOFT);
    EXPECT_TRUE(read.pauseInBackground);
}

TEST_F(OptionsPagesTest, APadButtonIsRemappedAndKept) {
    // Rows: lean left, lean right, jump. Down twice, Right to the pad's column, act, press button 4.
    ScriptedDriver driver({pad(0), pad(0, 0, 1), pad(0), pad(0, 0, 1), pad(0), pad(0, 1, 0), pad(0), pad(1 << 0),
                           pad(0), pad(1 << 3), pad(0), pad(1 << 1), pad(0)});
    showControlsPage();
    EXPECT_FALSE(driver.ranOut);
    // The pressed bit 1 << 3 is stored as button index 3.
    EXPECT_EQ(controlBindings().padButton[ACTION_JUMP], 3);
    ControlBindings read = defaultBindings();
    loadBindings(read);
    EXPECT_EQ(read.padButton[ACTION_JUMP], 3) << "kept for the next start";
}

TEST_F(OptionsPagesTest, AKeyAnotherActionHoldsIsRefusedAndResetPutsEveryKeyBack) {
    // Pause starts on Q so the reset below can be seen to bring back P.
    controlBindings().key[ACTION_PAUSE] = KEY_Q;
    // Lean left: Enter, then Down (tuck's key): refused. Lean right: Enter, then W: taken.
    ScriptedDriver driver({idle(), key(KEY_ENTER), idle(), key(KEY_DOWN), idle(), key(KEY_DOWN), idle(), key(KEY_ENTER),
                           idle(), key(KEY_W), idle(), key(KEY_ESC), idle()});
    showControlsPage();
    EXPECT_FALSE(driver.ranOut);
    // The first Down, pressed while a key is awaited, is refused because tuck holds it. The second
    // Down moves to lean right.
    EXPECT_EQ(controlBindings().key[ACTION_LEAN_LEFT], KEY_LEFT) << "Down belongs to tuck";
    EXPECT_EQ(controlBindings().key[ACTION_LEAN_RIGHT], KEY_W);
    EXPECT_EQ(controlBindings().key[ACTION_TUCK], KEY_DOWN);

    // Up from the first row reaches "Reset to defaults".
    ScriptedDriver reset({idle(), key(KEY_UP), idle(), key(KEY_ENTER), idle(), key(KEY_ESC), idle()});
    showControlsPage();
    EXPECT_FALSE(reset.ranOut);
    const ControlBindings defaults = defaultBindings();
    // Every action's key returns to its default, not only the two changed here.
    for (int a = 0; a < RIDE_ACTION_COUNT; ++a) EXPECT_EQ(controlBindings().key[a], defaults.key[a]) << a;
    ControlBindings read;
    loadBindings(read);
    EXPECT_EQ(read.key[ACTION_LEAN_RIGHT], KEY_RIGHT);
    EXPECT_EQ(read.key[ACTION_PAUSE], KEY_P);
}

TEST_F(OptionsPagesTest, F3OnTheSelectionOpensTheOptions) {
    // F3 opens the page, Left lowers the music there, Esc returns; Esc again leaves the selection.
    ScriptedDriver driver({idle(), key(KEY_F3), idle(), key(KEY_LEFT), idle(), key(KEY_ESC), idle(), key(KEY_ESC), idle()});
    // The first Esc only closes the options. The second leaves the selection page, which ranOut
    // staying false confirms.
    runSelectionPage(playState().ride);
    EXPECT_FALSE(driver.ranOut);
    EXPECT_EQ(audio().settingsMusicVolume, 127 - 16);
}

TEST_F(OptionsPagesTest, GOnTheSelectionTurnsTheGhostsOffAndOnAndTheFileKeepsThem) {
    // Ghosts start on, so the first G turns them off and the second turns them back on.
    for (bool want : {false, true}) {
        ScriptedDriver driver({idle(), key(KEY_G), idle(), key(KEY_ESC), idle()});
        runSelectionPage(playState().ride);
        EXPECT_FALSE(driver.ranOut);
        EXPECT_EQ(playOptions().ghosts, want);
        EXPECT_NE(settings().find(want ? "ghosts = on" : "ghosts = off"), std::string::npos) << settings();
        PlayOptions read;
        // Starting from the opposite value shows that loading, not the default, sets the result.
        read.ghosts = !want;
        loadPlayOptions(read);
        EXPECT_EQ(read.ghosts, want) << "kept for the next start";
    }
}

// Only "off" turns ghosts off. A missing file, an empty value or an unknown word leaves them on,
// and the file is written back as plain on or off.
TEST_F(OptionsPagesTest, GhostsAreOnUnlessTheFileSaysOff) {
    const struct {
        const char* file;
        bool ghosts;
    } cases[] = {
        {"", true},
        {"[game]\nghosts = off\n", false},
        {"[game]\nghosts = on\n", true},
        {"[game]\nghosts = maybe\n", true},
        {"[game]\nghosts =\n", true},
    };
    for (const auto& c : cases) {
        dir.writeFile("settings.ini", c.file);
        PlayOptions read;
        read.ghosts = !c.ghosts;
        loadPlayOptions(read);
        EXPECT_EQ(read.ghosts, c.ghosts) << c.file;
        EXPECT_NE(settings().find(c.ghosts ? "ghosts = on" : "ghosts = off"), std::string::npos)
            << "written back as read: " << settings();
    }
}

}  // namespace
