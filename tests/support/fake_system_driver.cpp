/*
 * Stands in for the system driver by recording what the game asks instead of doing it: timer
 * callbacks are kept with their periods, rests are logged, and device installs only set a flag and
 * report success with 0. The constructor registers the object through setSystemDriver and the
 * destructor clears it. Screen copies and fills are counted or logged, then drawn into a bitmap of
 * the driver's width by height that is created on first use and freed by the destructor.
 */
#include "support/fake_system_driver.h"

FakeSystemDriver::FakeSystemDriver() { setSystemDriver(this); }

FakeSystemDriver::~FakeSystemDriver() {
    setSystemDriver(nullptr);
    if (visibleScreen) destroy_bitmap(visibleScreen);
}

void FakeSystemDriver::installTimerCallback(void (*callback)(), long period) { timers.emplace_back(callback, period); }
void FakeSystemDriver::removeTimerCallbacks() { timers.clear(); }
void FakeSystemDriver::rest(unsigned int milliseconds) { rests.push_back(milliseconds); }

void FakeSystemDriver::copyToScreen(BITMAP* source) {
    ++presentedFrames;
    if (!source) return;
    if (!visibleScreen) visibleScreen = create_bitmap(width, height);
    blit(source, visibleScreen, 0, 0, 0, 0, width, height);
}

void FakeSystemDriver::fillScreen(int colour) {
    flashes.push_back(colour);
    if (!visibleScreen) visibleScreen = create_bitmap(width, height);
    rectfill(visibleScreen, 0, 0, width, height, colour);
}

int FakeSystemDriver::installMouse() { mouseInstalled = true; return 0; }
int FakeSystemDriver::installKeyboard() { keyboardInstalled = true; return 0; }
int FakeSystemDriver::installJoysticks() { joysticksInstalled = true; return 0; }

void FakeSystemDriver::positionMouse(int x, int y) {
    mx = x;
    my = y;
}

// Pulls the pointer into the new range, maximum checks last, so with range 0..319 a pointer at 500
// ends at 319.
void FakeSystemDriver::setMouseRange(int x1, int y1, int x2, int y2) {
    rangeX1 = x1; rangeY1 = y1; rangeX2 = x2; rangeY2 = y2;
    if (mx < x1) mx = x1;
    if (my < y1) my = y1;
    if (mx > x2) mx = x2;
    if (my > y2) my = y2;
}
