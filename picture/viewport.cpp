/*
 * Converts between screen and picture pixels through a viewport's rectangle and fits that
 * rectangle to a screen, with 64-bit products and exact floor or ceiling division.
 */
#include "picture/viewport.h"

#include <algorithm>
#include <cstdint>

namespace {

// floor(a / b) for b > 0 and any a.
int64_t floorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

int toPicture(int s, int origin, int size, int pictureSize) {
    // Flooring rather than truncating keeps screen pixels left of the rectangle negative until the
    // clamp: origin 128, width 768 and s 127 give -1024 / 768, floored to -2, then clamped to 0.
    const int64_t p = floorDiv(static_cast<int64_t>(s - origin) * pictureSize, size);
    return static_cast<int>(std::clamp<int64_t>(p, 0, pictureSize - 1));
}

int toScreen(int p, int origin, int size, int pictureSize) {
    // The smallest s with (s - origin) * pictureSize >= p * size.
    const int64_t n = static_cast<int64_t>(p) * size;
    // Ceiling division: with width 1536, picture pixel 3 gives n 4608 and offset 5, which pictureX
    // floors back to 3, while offset 4 would give 2.
    return origin + static_cast<int>((n + pictureSize - 1) / pictureSize);
}

Viewport centred(int screenW, int screenH, int w, int h) {
    Viewport v;
    v.screenW = screenW;
    v.screenH = screenH;
    v.w = w;
    v.h = h;
    v.x = (screenW - w) / 2;
    v.y = (screenH - h) / 2;
    return v;
}

}  // namespace

int Viewport::pictureX(int sx) const { return toPicture(sx, x, w, PICTURE_W); }
int Viewport::pictureY(int sy) const { return toPicture(sy, y, h, PICTURE_H); }
int Viewport::screenX(int px) const { return toScreen(px, x, w, PICTURE_W); }
int Viewport::screenY(int py) const { return toScreen(py, y, h, PICTURE_H); }

Viewport fitPicture(int screenW, int screenH, ScaleFilter filter) {
    if (screenW <= 0 || screenH <= 0) return Viewport();
    if (filter == ScaleFilter::Sharp) {
        // A 1920x1080 screen gives factor 1, centred at (448, 156); an 800x600 screen gives 0 and
        // takes the smooth fit below.
        const int factor = std::min(screenW / PICTURE_W, screenH / PICTURE_H);
        if (factor >= 1) return centred(screenW, screenH, factor * PICTURE_W, factor * PICTURE_H);
    }
    // Wider than 4:3 (or exactly): the height decides; taller: the width does. Rounded to the
    // nearest pixel.
    if (static_cast<int64_t>(screenW) * PICTURE_H >= static_cast<int64_t>(screenH) * PICTURE_W) {
        const int w = static_cast<int>((static_cast<int64_t>(screenH) * PICTURE_W * 2 + PICTURE_H) / (2 * PICTURE_H));
        return centred(screenW, screenH, std::min(w, screenW), screenH);
    }
    const int h = static_cast<int>((static_cast<int64_t>(screenW) * PICTURE_H * 2 + PICTURE_W) / (2 * PICTURE_W));
    return centred(screenW, screenH, screenW, std::min(h, screenH));
}

int defaultWindowScale(int desktopW, int desktopH) {
    // Room for a title bar, borders and a panel.
    constexpr int FRAME_W = 32;
    constexpr int FRAME_H = 96;
    if (desktopW <= 0 || desktopH <= 0) return 1;
    // A 3840x2160 desktop gives min(3808/1024, 2064/768) = min(3, 2) = 2; one too small for a
    // frame and the picture gives 0 or less, raised to 1.
    const int factor = std::min((desktopW - FRAME_W) / PICTURE_W, (desktopH - FRAME_H) / PICTURE_H);
    return std::max(1, factor);
}

// Taking the smaller end as the lower bound keeps std::clamp's precondition on a reversed range;
// the result then always sits on rangeX2.
int PointerMap::x(int rawX) const { return std::clamp(viewport.pictureX(rawX), std::min(rangeX1, rangeX2), rangeX2); }
int PointerMap::y(int rawY) const { return std::clamp(viewport.pictureY(rawY), std::min(rangeY1, rangeY2), rangeY2); }
