// The title screen: what starts the game, what ends it, and what it draws.
#include <gtest/gtest.h>

#include "audio/audio.h"
#include "engine/engine.h"
#include "support/screens_fixture.h"
#include "screens/intro_state.h"
#include "screens/play_state.h"
#include "support/temp_dir.h"

namespace {

class IntroTest : public ScreenTest {
protected:
    void SetUp() override {
        prepareScreen(1024, 768);
        ASSERT_TRUE(registerFonts());
    }
};

struct IntroCase {
    const char* name;
    InputStep before, now;   // devices at the previous poll and at this tick's poll
    bool quits, starts;
};

// One tick of the title's input. A start runs the selection, which the script then leaves by Esc.
TEST_F(IntroTest, StartsOnAFreshSpaceOrClickAndQuitsOnEscRelease) {
    const IntroCase cases[] = {
        {"Space pressed", at(60, 500), at(60, 500, 0, {KEY_SPACE}), false, true},
        {"left button pressed", at(60, 500), at(60, 500, 1), false, true},
        {"Space held since before", at(60, 500, 0, {KEY_SPACE}), at(60, 500, 0, {KEY_SPACE}), false, false},
        {"right button", at(60, 500), at(60, 500, 2), false, false},
        {"Esc pressed", at(60, 500), at(60, 500, 0, {KEY_ESC}), false, false},
        {"Esc released", at(60, 500, 0, {KEY_ESC}), at(60, 500), true, false},
        {"Esc released and Space pressed together", at(60, 500, 0, {KEY_ESC}), at(60, 500, 0, {KEY_SPACE}), true, true},
    };
    for (const IntroCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedTempDir dir;
        ASSERT_TRUE(registerFonts());   // the previous case's cleanup unloaded them
        ScriptedDriver driver({c.before, c.now, at(60, 500, 0, {KEY_ESC}), at(60, 500)});
        input() = CInput{};
        input().keyboardEnabled = input().mouseEnabled = 1;
        audio().pendingSounds.clear();
        CEngine engine;
        engine.setRunning(true);
        engine.changeState(&introState());
        pollInput(input());   // the previous tick
        driver.step = 1;      // this tick's devices
        driver.mx = c.now.x, driver.my = c.now.y, driver.buttons = c.now.buttons;
        for (bool& k : driver.keyState) k = false;
        for (int k : c.now.keys) driver.keyState[k] = true;
        engine.handleInput();

        EXPECT_EQ(engine.isRunning(), !c.quits);
        EXPECT_EQ(engine.top(), c.starts ? static_cast<CState*>(&playState()) : &introState());
        EXPECT_EQ(engine.stackSize(), 1u);
        if (c.starts) {
            EXPECT_FALSE(driver.ranOut) << "the selection ran and was left by the script";
            EXPECT_EQ(playState().ride.world.leaveRequested, 1);
        } else {
            EXPECT_TRUE(audio().pendingSounds.empty());
        }
        engine.top()->cleanup();
    }
}

TEST_F(IntroTest, AnvilQueuedByTheStartReachesTheSelection) {
    ScopedTempDir dir;
    ScriptedDriver driver({at(60, 500, 0, {KEY_SPACE}), at(60, 500, 0, {KEY_ESC}), at(60, 500)});
    CEngine engine;
    engine.setRunning(true);
    engine.changeState(&introState());
    engine.handleInput();   // the title's poll sees Space just pressed and starts the selection
    ASSERT_EQ(engine.top(), &playState());
    // Polls: the title's poll, then the selection's first poll, before it plays anything.
    ASSERT_GE(driver.pendingAtPolls.size(), 2u);
    EXPECT_TRUE(driver.pendingAtPolls[0].empty());
    EXPECT_EQ(driver.pendingAtPolls[1].count("ANVIL_SFX"), 1u);
    playState().cleanup();
}

TEST_F(IntroTest, DrawsTheTitleAsASpriteOverBlackAndPresents) {
    FakeSystemDriver driver;
    BITMAP* title = registerImage("TITLE_IMG", 1024, 768, makecol(30, 60, 90));
    rectfill(title, 100, 100, 199, 199, makecol(255, 0, 255));
    clear_to_color(display().backBuffer, makecol(200, 10, 10));
    introState().draw(nullptr);
    EXPECT_EQ(driver.presentedFrames, 1);
    EXPECT_EQ(getpixel(display().backBuffer, 50, 50), makecol(30, 60, 90));
    EXPECT_EQ(getpixel(display().backBuffer, 150, 150), makecol(0, 0, 0)) << "magenta is see-through";
}

TEST_F(IntroTest, ResumingDropsQueuedSounds) {
    queueSound(audio(), "BUMP_SFX");
    introState().resume();
    EXPECT_TRUE(audio().pendingSounds.empty());
}

}  // namespace
