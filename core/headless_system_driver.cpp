/*
 * Fake system driver that records timer, rest, flash and device calls in its public fields instead
 * of acting on them, and draws into a memory bitmap it creates on first use. setViewport decides
 * whether that bitmap is the picture itself or a larger 32-bit screen the scaler writes into. The
 * mouse calls convert between raw screen and picture coordinates through the same pointer map.
 */
#include "core/headless_system_driver.h"

HeadlessSystemDriver::~HeadlessSystemDriver() {
    if (visibleScreen) destroy_bitmap(visibleScreen);
}

void HeadlessSystemDriver::installTimerCallback(void (*callback)(), long period) { timers.emplace_back(callback, period); }
void HeadlessSystemDriver::removeTimerCallbacks() { timers.clear(); }
void HeadlessSystemDriver::rest(unsigned int milliseconds) { rests.push_back(milliseconds); }

BITMAP* HeadlessSystemDriver::screenBitmap() {
    if (!visibleScreen) {
        // When scaled it is a 32-bit bitmap at the viewport's screen size, cleared to black,
        // because present leaves the margins as they are.
        if (scaled) {
            visibleScreen = create_bitmap_ex(32, pointer.viewport.screenW, pointer.viewport.screenH);
            if (visibleScreen) clear_to_color(visibleScreen, 0);
        } else {
            visibleScreen = create_bitmap(width, height);
        }
    }
    return visibleScreen;
}

void HeadlessSystemDriver::copyToScreen(BITMAP* source) {
    // Counted before the checks, so frames presented with keepScreen off or with a null source
    // still count.
    ++presentedFrames;
    if (!source || !keepScreen) return;
    if (scaled) {
        scaler.present(source, screenBitmap());
    } else {
        blit(source, screenBitmap(), 0, 0, 0, 0, width, height);
    }
}

void HeadlessSystemDriver::fillScreen(int colour) {
    flashes.push_back(colour);
    if (!keepScreen) return;
    if (scaled) {
        scaler.fill(screenBitmap(), colour);
    } else {
        rectfill(screenBitmap(), 0, 0, width, height, colour);
    }
}

void HeadlessSystemDriver::setViewport(const Viewport& viewport, ScaleFilter filter) {
    pointer.viewport = viewport;
    scaled = !viewport.isIdentity();
    if (scaled) scaler.configure(viewport, filter);
    // Dropped so that the next use rebuilds it at the new viewport's size and depth.
    if (visibleScreen) destroy_bitmap(visibleScreen);
    visibleScreen = nullptr;
}

void HeadlessSystemDriver::fillScreenEdges(int colour, int thickness) {
    edgeFlashes.push_back(colour);
    if (!keepScreen) return;
    const Viewport& v = pointer.viewport;
    if (scaled) {
        // The frame's thickness grows with the viewport: a thickness of 8 on a viewport 1536
        // pixels high becomes 8 * 1536 / 768 = 16.
        fillEdges(screenBitmap(), v.x, v.y, v.w, v.h, colour, thickness * v.h / PICTURE_H);
    } else {
        fillEdges(screenBitmap(), 0, 0, width, height, colour, thickness);
    }
}

int HeadlessSystemDriver::installMouse() {
    mouseInstalled = true;
    return 0;
}

int HeadlessSystemDriver::installKeyboard() {
    keyboardInstalled = true;
    return 0;
}

int HeadlessSystemDriver::installJoysticks() {
    joysticksInstalled = true;
    return 0;
}

void HeadlessSystemDriver::positionMouse(int x, int y) {
    // When scaled, raw screen coordinates are stored, so that mouseX and mouseY read back the
    // picture position given here.
    mx = scaled ? pointer.rawX(x) : x;
    my = scaled ? pointer.rawY(y) : y;
}

void HeadlessSystemDriver::setMouseRange(int x1, int y1, int x2, int y2) {
    rangeX1 = x1;
    rangeY1 = y1;
    rangeX2 = x2;
    rangeY2 = y2;
    pointer.setRange(x1, y1, x2, y2);
    if (scaled) return;   // held on reading, in picture coordinates
    if (mx < x1) mx = x1;
    if (my < y1) my = y1;
    if (mx > x2) mx = x2;
    if (my > y2) my = y2;
}
