// What one 40-character line of 22-pixel text costs against blitting the same rectangle, both
// into a 16-bit 1024 x 768 back buffer (the play screen draws several such lines per frame).
// Usage: text_vs_blit [font.ttf] [iterations]
#include <allegro.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "assets/ttf.h"

namespace {

// Calls `call(i)` `iterations` times per run over five runs and returns the lowest average in
// nanoseconds; for example, 20000 calls taking 40 ms give 2000 ns.
template <typename F>
double nanosecondsPerCall(int iterations, F&& call) {
    // Best of five runs: the machine is shared, the minimum is the least disturbed figure.
    double best = 1e300;
    for (int run = 0; run < 5; ++run) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < iterations; ++i) call(i);
        const auto end = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::nano>(end - start).count() / iterations);
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    const char* fontPath = argc > 1 ? argv[1] : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    // Any count below 1, or text that atoi reads as 0, becomes 1, so the per-call division never
    // divides by zero.
    const int iterations = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20000;
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) return 1;
    set_color_depth(16);
    BITMAP* back = create_bitmap(1024, 768);
    BITMAP* art = create_bitmap(1024, 768);
    if (!back || !art) return 1;
    clear_to_color(back, makecol(40, 60, 90));
    // Each row gets its own colour, so the blits copy varied pixels rather than one flat colour.
    for (int y = 0; y < art->h; ++y) hline(art, 0, y, art->w - 1, makecol(y & 255, (y * 3) & 255, 128));

    if (ttf_init() != 0) return 1;
    ALFONT_FONT* font = ttf_load_font(fontPath);
    if (!font || ttf_set_font_size(font, 22) != 0) {
        std::fprintf(stderr, "cannot open %s at 22 px\n", fontPath);
        return 1;
    }
    ttf_text_mode(-1);
    const char* line = "Course 2  Time 01:23.45  Lives x3  Fast!";  // 40 characters
    const int white = makecol(255, 255, 255);
    // The text's own width and height set the rectangle the blits copy, so every figure covers the
    // same area.
    const int w = ttf_text_length(font, line), h = ttf_text_height(font);

    ttf_set_font_size(font, 40);  // a size change empties the glyph cache
    ttf_set_font_size(font, 22);
    // The cold figure is a single timed call, not a best of five, because only the first draw
    // after the cache is emptied fills it.
    const auto coldStart = std::chrono::steady_clock::now();
    ttf_textprintf_aa(back, font, 100, 100, white, "%s", line);  // fills the glyph cache
    const double cold = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - coldStart).count();

    const double text = nanosecondsPerCall(iterations, [&](int i) {
        // The offsets move the line up to 63 pixels right and 255 down, so each call lands in a
        // different place while staying inside the 1024 x 768 buffer.
        ttf_textprintf_aa(back, font, 100 + (i & 63), 100 + (i & 255), white, "%s", line);
    });
    const double centred = nanosecondsPerCall(iterations, [&](int i) {
        ttf_textprintf_centre_aa(back, font, 512 + (i & 63), 100 + (i & 255), white, "%s", line);
    });
    const double blitted = nanosecondsPerCall(iterations, [&](int i) {
        // The source row also moves with i, so successive blits read different rows of the
        // gradient.
        blit(art, back, 0, i & 255, 100 + (i & 63), 100 + (i & 255), w, h);
    });
    const double sprite = nanosecondsPerCall(iterations, [&](int i) {
        masked_blit(art, back, 0, i & 255, 100 + (i & 63), 100 + (i & 255), w, h);
    });

    std::printf("line: \"%s\" (%d characters), %d x %d pixels, %d iterations, best of 5\n", line, 40, w, h, iterations);
    std::printf("first draw (cold glyph cache): %10.0f ns\n", cold);
    std::printf("text, left aligned, warm cache: %9.0f ns per line\n", text);
    std::printf("text, centred, warm cache:      %9.0f ns per line\n", centred);
    std::printf("blit of the same rectangle:     %9.0f ns\n", blitted);
    std::printf("masked blit of the rectangle:   %9.0f ns\n", sprite);
    // Compares the warm left-aligned text with the plain blit of the same rectangle.
    std::printf("text / blit: %.1fx\n", text / blitted);

    ttf_destroy_font(font);
    ttf_exit();
    destroy_bitmap(art);
    destroy_bitmap(back);
    return 0;
}
