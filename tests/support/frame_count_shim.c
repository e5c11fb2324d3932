/* Preloaded into the game: counts the frames it presents (every blit onto the library's screen)
 * and keeps the count, with the seconds since the first one, in the file GD_FRAME_COUNT_FILE,
 * rewritten about ten times a second as "FRAMES SECONDS". The frame-cap test reads it twice and
 * takes the rate in between. */
#define _GNU_SOURCE
#include <allegro.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static double now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

void blit(BITMAP* source, BITMAP* dest, int sx, int sy, int dx, int dy, int w, int h) {
    static void (*real)(BITMAP*, BITMAP*, int, int, int, int, int, int);
    static long frames;
    static double first, lastWrite;
    if (!real) real = (void (*)(BITMAP*, BITMAP*, int, int, int, int, int, int))dlsym(RTLD_NEXT, "blit");
    real(source, dest, sx, sy, dx, dy, w, h);
    if (dest != screen || !screen) return;
    const double t = now();
    if (frames++ == 0) first = t;
    if (t - lastWrite < 0.1) return;
    lastWrite = t;
    const char* path = getenv("GD_FRAME_COUNT_FILE");
    if (!path) return;
    char temp[4096];
    snprintf(temp, sizeof temp, "%s.tmp", path);
    FILE* f = fopen(temp, "w");
    if (!f) return;
    fprintf(f, "%ld %.3f\n", frames, t - first);
    fclose(f);
    rename(temp, path);
}
