// present_bench: what showing one finished frame costs on the screen in use, against the
// cheapest possible software copy of that many screen pixels. Run it on an X server of the size
// to measure; it opens the display as the game does (settings.ini of the working folder: full
// screen unless it says otherwise) and takes in turns:
//   present  the game's present of a 1024x768 16-bit picture (the cursor, the scaling to the
//            screen, the colour conversion and the library's update of the screen)
//   blit     one full-screen blit of a memory bitmap of the screen's own size and depth (32 bits
//            on a scaled screen), the floor any picture of that size costs
// and prints medians in microseconds, wall time and this thread's processor time. Each is timed
// until the X server has taken it (XSync): the server's copy belongs to the frame, and it must
// not spill into the next measurement.
//
//   present_bench [ROUNDS]
#include <allegro.h>
#include <xalleg.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/bench_support.h"
#include "core/display.h"
#include "core/system_driver.h"

namespace {
void waitForServer() {
    XLOCK();
    XSync(_xwin.display, False);
    XUNLOCK();
}
}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 100;
    if (allegro_init() != 0 || install_timer() != 0) return 1;
    CDisplay& shown = display();
    if (shown.setup("present bench") != 0) return 1;
    if (shown.createBuffers() != 0) return 1;
    shown.setCursorVisible(1);
    // Content does not steer the copy; a varied picture keeps it honest all the same.
    BITMAP* picture = shown.backBuffer;
    for (int y = 0; y < picture->h; ++y) {
        for (int x = 0; x < picture->w; ++x) putpixel(picture, x, y, makecol(x & 255, y & 255, (x ^ y) & 255));
    }
    const int depth = bitmap_color_depth(screen);
    BITMAP* reference = create_bitmap_ex(depth, SCREEN_W, SCREEN_H);
    if (!reference) return 1;
    clear_to_color(reference, makecol_depth(depth, 40, 90, 160));

    for (int i = 0; i < 5; ++i) {   // first touch of every buffer
        shown.present();
        blit(reference, screen, 0, 0, 0, 0, SCREEN_W, SCREEN_H);
    }
    waitForServer();
    std::vector<double> present, copy, presentCpu, copyCpu;
    for (int i = 0; i < rounds; ++i) {
        const long long c0 = bench::threadCpuNs(), t0 = bench::nowNs();
        shown.present();
        waitForServer();
        const long long c1 = bench::threadCpuNs(), t1 = bench::nowNs();
        blit(reference, screen, 0, 0, 0, 0, SCREEN_W, SCREEN_H);
        waitForServer();
        const long long c2 = bench::threadCpuNs(), t2 = bench::nowNs();
        present.push_back((t1 - t0) / 1000.0);
        copy.push_back((t2 - t1) / 1000.0);
        presentCpu.push_back((c1 - c0) / 1000.0);
        copyCpu.push_back((c2 - c1) / 1000.0);
    }
    const Viewport& v = systemDriver().viewport();
    std::printf("screen %dx%d depth %d picture %dx%d+%d+%d present-us %.1f blit-us %.1f present-cpu-us %.1f "
                "blit-cpu-us %.1f rounds %d peak-rss-kb %ld\n",
                SCREEN_W, SCREEN_H, depth, v.w, v.h, v.x, v.y, bench::median(present), bench::median(copy),
                bench::median(presentCpu), bench::median(copyCpu), rounds, bench::statusKb("VmHWM"));
    destroy_bitmap(reference);
    shown.releaseBuffers();
    return 0;
}
END_OF_MAIN()
