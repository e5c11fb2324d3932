// Every unit test runs with Allegro started without a display: configuration files, memory
// bitmaps, drawing and fixed-point maths work; timers and devices come from the fake driver.
#include <allegro.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>

#include "assets/asset_registry.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) return 1;
    set_color_depth(16);
    const int result = RUN_ALL_TESTS();
    // Tests leave the global registries holding what they loaded; the game's shutdown releases
    // them, and so does the end of a test run, so the leak check sees only real leaks.
    bitmapRegistry().unload();
    soundRegistry().unload();
    fontRegistry().unload();
    return result;
}
