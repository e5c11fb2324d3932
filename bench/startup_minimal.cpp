// The least an Allegro program does to show a frame in the game's window: start the library and
// its timer, open the 1024 x 768 x 16 window with the title, blit one back buffer to it. Prints
// the monotonic time once that frame is presented, the way startup_game does.
#include <allegro.h>
#include <unistd.h>

#include <cstdio>

#include "bench/bench_support.h"

int main() {
    if (allegro_init() != 0 || install_timer() != 0) return 1;
    set_color_depth(16);
    if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, 1024, 768, 0, 0) != 0) return 1;
    set_window_title("Juno and Tali's Grand Descent");
    BITMAP* back = create_bitmap(SCREEN_W, SCREEN_H);
    clear_to_color(back, makecol(0, 0, 0));
    blit(back, screen, 0, 0, 0, 0, SCREEN_W, SCREEN_H);
    std::printf("first-present-ns %lld\n", bench::nowNs());
    std::fflush(stdout);
    _exit(0);
}
END_OF_MAIN()
