// Opens the game's window through the game's own display and input code and prints, for every
// logic tick, the pointer movement the game sees. Used to check that steering and the capture
// jump lose no motion.
//
//   mouse_probe [--capture] [--mickeys] [--seconds N]
//     --capture   keep the pointer away from the edges, as riding does
//     --mickeys   read the library's relative counters once after start-up (the library then
//                 switches its mouse handling; shows what the game avoids)
//     --seconds   stop after N seconds (default 30); Esc released stops at once
//
// Prints "ready" once polling runs, "poll N x X y Y dx DX dy DY" for every poll that saw movement,
// and "total dx DX dy DY polls N" at the end. Needs settings.ini and data/control-1.hmd in the
// working directory like the game.
#include <allegro.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/display.h"
#include "core/play_clock.h"
#include "core/timer.h"
#include "input/input.h"

int main(int argc, char** argv) {
    bool capture = false, mickeys = false;
    int seconds = 30;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--capture") == 0) {
            capture = true;
        } else if (std::strcmp(argv[i], "--mickeys") == 0) {
            mickeys = true;
        } else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
            seconds = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: mouse_probe [--capture] [--mickeys] [--seconds N]\n");
            return 2;
        }
    }
    if (allegro_init() != 0 || install_timer() != 0) {
        std::fprintf(stderr, "mouse_probe: cannot start the library\n");
        return 1;
    }
    CDisplay& screenDisplay = display();
    if (screenDisplay.setup("Grand Descent mouse probe") != 0) return 1;
    screenDisplay.createBuffers();
    CInput& in = input();
    initInput(in);
    if (mickeys) {
        int mx = 0, my = 0;
        get_mouse_mickeys(&mx, &my);
    }
    setMouseCapture(in, capture ? 1 : 0);
    screenDisplay.setCursorVisible(1);
    gameTimer().install();
    std::printf("ready\n");
    std::fflush(stdout);

    long totalDX = 0, totalDY = 0;
    int polls = 0;
    bool done = false;
    while (!done && PlayClock::now() < seconds * 100) {
        while (gameTimer().hasPendingTick()) {
            pollInput(in);
            ++polls;
            if (in.mouseDX || in.mouseDY) {
                totalDX += in.mouseDX;
                totalDY += in.mouseDY;
                std::printf("poll %d x %d y %d dx %d dy %d\n", polls, in.lastMouseX, in.lastMouseY, in.mouseDX,
                            in.mouseDY);
                std::fflush(stdout);
            }
            if (queryAction(in, {DEVICE_KEYBOARD, SLOT_ESC, CONTROL_JUST_RELEASED})) done = true;
            gameTimer().consumeTick();
        }
        clear_to_color(screenDisplay.backBuffer, makecol(0, 0, 64));
        screenDisplay.present();
        rest(2);
    }
    std::printf("total dx %ld dy %ld polls %d\n", totalDX, totalDY, polls);
    std::fflush(stdout);
    screenDisplay.releaseBuffers();
    remove_timer();
    removeDevices(in);
    allegro_exit();
    return 0;
}
END_OF_MAIN()
