// The world records' settings: the key made once and kept, the name cleaned to the server's rule,
// and the options page's text rows typed into (letters, digits, Shift and ;, Backspace, Enter
// keeps, Esc leaves as it was), with settings.ini keeping what Enter kept.
#include <allegro.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "options/records_options.h"
#include "pages/options_page.h"
#include "support/screens_fixture.h"
#include "support/temp_dir.h"

namespace {

constexpr int X = 60, Y = 740;
constexpr int SERVER_ROW = 8;   // the ninth row of the options page
InputStep idle() { return at(X, Y); }

// Each key pressed for one pass and let go for the next.
void press(std::vector<InputStep>& steps, std::initializer_list<int> keys) {
    steps.push_back(at(X, Y, 0, keys));
    steps.push_back(idle());
}

std::vector<InputStep> toRow(int row) {
    std::vector<InputStep> steps = {idle()};
    for (int i = 0; i < row; ++i) press(steps, {KEY_DOWN});
    return steps;
}

TEST(RecordsOptions, TheKeyIsMadeOnceAndTheNameFollowsTheServersRule) {
    ScopedTempDir dir;
    RecordsOptions first;
    loadRecordsOptions(first);
    EXPECT_EQ(first.key.size(), 32u) << first.key;
    EXPECT_EQ(first.key.find_first_not_of("0123456789abcdef"), std::string::npos) << first.key;
    EXPECT_FALSE(first.player.empty());
    EXPECT_FALSE(first.enabled()) << "off until a server is set";
    RecordsOptions again;
    loadRecordsOptions(again);
    EXPECT_EQ(again.key, first.key) << "the server ties the name to this key";
    EXPECT_NE(makePlayerKey(), first.key);

    dir.writeFile("settings.ini", "[records]\nserver = 10.0.0.2:8080\nplayer =   Tali  \nkey = short\n");
    RecordsOptions read;
    loadRecordsOptions(read);
    EXPECT_EQ(read.server, "10.0.0.2:8080");
    EXPECT_TRUE(read.enabled());
    EXPECT_EQ(read.player, "Tali");
    EXPECT_EQ(read.key.size(), 32u) << "a key the server refuses is made anew";

    const struct {
        std::string in, out;
    } names[] = {{"Juno", "Juno"},
                 {"  spaced  ", "spaced"},
                 {"tab\there", "tabhere"},
                 {"caf\xc3\xa9", "caf"},
                 {"   ", ""},
                 {std::string(40, 'x'), std::string(24, 'x')}};
    for (const auto& n : names) EXPECT_EQ(cleanPlayerName(n.in), n.out) << n.in;
}

class RecordsOptionsPageTest : public ScreenTest {
protected:
    ScopedTempDir dir;
    void SetUp() override {
        prepareScreen(1024, 768);
        ASSERT_TRUE(registerFonts());
        recordsOptions() = RecordsOptions();
        recordsOptions().player = "Juno";
        recordsOptions().key = "0123456789abcdef";
    }
    void TearDown() override {
        recordsOptions() = RecordsOptions();
        ScreenTest::TearDown();
    }
};

TEST_F(RecordsOptionsPageTest, EnterKeepsWhatIsTypedAndEscLeavesItAsItWas) {
    std::vector<InputStep> steps = toRow(SERVER_ROW);
    press(steps, {KEY_ENTER});
    for (int k : {KEY_H, KEY_O, KEY_S, KEY_T, KEY_STOP, KEY_E, KEY_U}) press(steps, {k});
    press(steps, {KEY_LSHIFT, KEY_SEMICOLON});
    for (int k : {KEY_8, KEY_0, KEY_8, KEY_1, KEY_X}) press(steps, {k});
    press(steps, {KEY_BACKSPACE});
    press(steps, {KEY_ENTER});
    // The name, next row: an Esc in the middle of typing leaves it as it was.
    press(steps, {KEY_DOWN});
    press(steps, {KEY_ENTER});
    press(steps, {KEY_BACKSPACE});
    press(steps, {KEY_LSHIFT, KEY_Z});
    press(steps, {KEY_ESC});
    press(steps, {KEY_ESC});   // and the page
    ScriptedDriver driver(steps);
    showOptionsPage();
    EXPECT_FALSE(driver.ranOut);
    EXPECT_EQ(recordsOptions().server, "host.eu:8081");
    EXPECT_EQ(recordsOptions().player, "Juno");
    const std::string settings = dir.readFile("settings.ini");
    EXPECT_NE(settings.find("server = host.eu:8081"), std::string::npos) << settings;
    EXPECT_NE(settings.find("key = 0123456789abcdef"), std::string::npos) << settings;
}

TEST_F(RecordsOptionsPageTest, ANameIsTypedWithCapitalsAndAnEmptyServerTurnsTheRecordsOff) {
    recordsOptions().server = "ab";
    std::vector<InputStep> steps = toRow(SERVER_ROW);
    press(steps, {KEY_ENTER});
    press(steps, {KEY_BACKSPACE});
    press(steps, {KEY_BACKSPACE});
    press(steps, {KEY_BACKSPACE});   // one more than there is
    press(steps, {KEY_ENTER});
    press(steps, {KEY_DOWN});
    press(steps, {KEY_ENTER});
    for (int i = 0; i < 4; ++i) press(steps, {KEY_BACKSPACE});
    press(steps, {KEY_LSHIFT, KEY_T});
    for (int k : {KEY_A, KEY_L, KEY_I}) press(steps, {k});
    press(steps, {KEY_LSHIFT, KEY_MINUS});
    press(steps, {KEY_2});
    press(steps, {KEY_ENTER});
    press(steps, {KEY_ESC});
    ScriptedDriver driver(steps);
    showOptionsPage();
    EXPECT_FALSE(driver.ranOut);
    EXPECT_EQ(recordsOptions().server, "");
    EXPECT_FALSE(recordsOptions().enabled());
    EXPECT_EQ(recordsOptions().player, "Tali_2");
}

}  // namespace
