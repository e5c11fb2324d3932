// Where the game's picture sits on the visible screen, and the way between the two.
//
// The game always draws a 1024x768 picture. A screen of another size shows it scaled and centred
// with black bars (the letterbox); everything above core/ keeps working in the picture's own
// coordinates, and the system drivers translate the pointer through a PointerMap.
#pragma once

constexpr int PICTURE_W = 1024;
constexpr int PICTURE_H = 768;

// How a picture drawn larger than 1:1 is filled in.
enum class ScaleFilter {
    Smooth,   // bilinear, fills the screen's height (or width)
    Sharp,    // the largest whole factor that fits, every picture pixel a square block
};

struct Viewport {
    int screenW = PICTURE_W, screenH = PICTURE_H;   // the visible screen
    int x = 0, y = 0, w = PICTURE_W, h = PICTURE_H;  // the picture's rectangle on it

    // The picture is the screen, pixel for pixel: nothing to scale or translate.
    bool isIdentity() const {
        return x == 0 && y == 0 && w == PICTURE_W && h == PICTURE_H && screenW == PICTURE_W && screenH == PICTURE_H;
    }
    bool contains(int sx, int sy) const { return sx >= x && sx < x + w && sy >= y && sy < y + h; }
    // The picture pixel under a screen pixel, clamped into the picture.
    int pictureX(int sx) const;
    int pictureY(int sy) const;
    // The first screen pixel showing a picture pixel: pictureX(screenX(px)) == px.
    int screenX(int px) const;
    int screenY(int py) const;
};

// The picture fitted to a screen: Smooth keeps 4:3 and fills the height (the width on a screen
// taller than 4:3); Sharp takes the largest whole factor that fits, or Smooth's fit on a screen
// smaller than the picture. Both centre it. A 1024x768 screen gives the identity.
Viewport fitPicture(int screenW, int screenH, ScaleFilter filter);

// The largest whole window scale whose window, with room for its frame, fits the desktop; at
// least 1. An unknown desktop (0 or less) gives 1.
int defaultWindowScale(int desktopW, int desktopH);

// The pointer as the game sees it: the raw position on the screen mapped into the picture and
// held inside the range the game asked for (in picture coordinates); buttons count only over the
// picture, so a click on the letterbox does nothing.
class PointerMap {
public:
    Viewport viewport;
    int rangeX1 = 0, rangeY1 = 0, rangeX2 = PICTURE_W - 1, rangeY2 = PICTURE_H - 1;

    void setRange(int x1, int y1, int x2, int y2) {
        rangeX1 = x1;
        rangeY1 = y1;
        rangeX2 = x2;
        rangeY2 = y2;
    }
    int x(int rawX) const;
    int y(int rawY) const;
    int buttons(int rawX, int rawY, int rawButtons) const { return viewport.contains(rawX, rawY) ? rawButtons : 0; }
    // Where to put the raw pointer so that the game reads (px, py).
    int rawX(int px) const { return viewport.screenX(px); }
    int rawY(int py) const { return viewport.screenY(py); }
};
