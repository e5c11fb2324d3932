// Every unit test runs with Allegro started without a display: configuration files, memory
// bitmaps, drawing and fixed-point maths work; timers and devices come from the fake driver.
#include <allegro.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) return 1;
    set_color_depth(16);
    return RUN_ALL_TESTS();
}
