// Settings, control and definition files a player can edit may hold any bytes; the library's
// configuration reader loops for ever on some of them, so every reader sees plain ASCII.
#include <gtest/gtest.h>

#include <string>

#include "assets/asset_registry.h"
#include "base/config_text.h"
#include "core/display.h"
#include "input/input.h"
#include "support/fake_system_driver.h"
#include "support/temp_dir.h"

namespace {

// The sequence that makes the library's reader spin, inside otherwise valid files.
const std::string POISON = std::string("\xFF\x9D\x9D\x9D\x9D\x9D\x9D\x9D", 8);

TEST(ConfigBytesTest, ControlFileWithPoisonBytesIsReadAndRewritten) {
    ScopedTempDir dir;
    FakeSystemDriver fake;
    dir.writeFile("data/control-1.hmd", "[controlTypes]\n" + POISON + "\nuseKeyboard = 1\nuseMouse = 1\n");
    CInput in;
    initInput(in);
    EXPECT_EQ(in.keyboardEnabled, 1);
    EXPECT_EQ(in.mouseEnabled, 1);
    const std::string rewritten = dir.readFile("data/control-1.hmd");
    EXPECT_EQ(rewritten.find('\xFF'), std::string::npos);
    EXPECT_NE(rewritten.find("useJoysticks"), std::string::npos);
}

TEST(ConfigBytesTest, DefinitionFileWithPoisonBytesLoadsItsAssetsAndStaysUntouched) {
    ScopedTempDir dir;
    const std::string definition = "[guidelines]\ntype = image\nassetdir = data\\img\nasset1 = dot\n" + POISON +
                                   "\n[dot]\ntag = DOT_IMG\next = bmp\n";
    dir.writeFile("data/poison.hmd", definition);
    BITMAP* dot = create_bitmap(4, 4);
    clear_to_color(dot, makecol(10, 20, 30));
    dir.writeFile("data/img/.keep", "");
    ASSERT_EQ(save_bitmap("data/img/dot.bmp", dot, nullptr), 0);
    destroy_bitmap(dot);

    CAssetBitmap registry;
    registry.setDefinition("poison");
    registry.load();
    BITMAP* loaded = registry.get("DOT_IMG");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->w, 4);
    registry.unload();
    EXPECT_EQ(dir.readFile("data/poison.hmd"), definition);
}

TEST(ConfigBytesTest, SettingsWithPoisonBytesKeepTheirFullscreenChoice) {
    ScopedTempDir dir;
    dir.writeFile("settings.ini", "[game]\n" + POISON + "\nfullscreen = 0\n");
    // The display's set-up cleans the file before the library reads it; the reading itself is
    // what set-up does first.
    CDisplay screenDisplay;
    EXPECT_EQ(screenDisplay.setup("test"), 1);   // no graphics driver here, but the settings were read
    // The choice read is the player's 0, not the default 1 a reader stopped by the bytes would give;
    // written back, the file holds it once and the bytes no more.
    EXPECT_EQ(get_config_int("game", "fullscreen", -1), 0);
    releaseConfig("release");
    const std::string written = dir.readFile("settings.ini");
    EXPECT_EQ(written.find('\xFF'), std::string::npos) << written;
    EXPECT_NE(written.find("fullscreen = 0"), std::string::npos) << written;
    EXPECT_EQ(written.find("fullscreen", written.find("fullscreen") + 1), std::string::npos) << written;
}

}  // namespace
