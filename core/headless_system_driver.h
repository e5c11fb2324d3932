// A system driver with no machine behind it: timers are recorded, not run; the screen is a
// memory bitmap; the mouse, keys and joysticks hold whatever the owner feeds them. Tools that
// ride the game headless and the tests use it.
//
// With a viewport other than the identity it stands for a larger screen: mx and my are then the
// pointer's raw position on that screen, read through the same PointerMap as the real driver's,
// and the visible screen is a 32-bit bitmap of the viewport's screen size that the picture is
// scaled into.
#pragma once

#include <allegro.h>

#include <utility>
#include <vector>

#include "picture/picture_scaler.h"
#include "core/system_driver.h"

class HeadlessSystemDriver : public SystemDriver {
public:
    HeadlessSystemDriver() = default;
    ~HeadlessSystemDriver() override;
    HeadlessSystemDriver(const HeadlessSystemDriver&) = delete;
    HeadlessSystemDriver& operator=(const HeadlessSystemDriver&) = delete;

    std::vector<std::pair<void (*)(), long>> timers;
    std::vector<unsigned int> rests;
    std::vector<int> flashes;         // colours of fillScreen calls
    std::vector<int> edgeFlashes;     // colours of fillScreenEdges calls
    int presentedFrames = 0;
    int width = 1024, height = 768;
    BITMAP* visibleScreen = nullptr;  // receives copyToScreen and fillScreen when keepScreen is set
    bool keepScreen = true;           // a tool riding at full speed can skip the copies

    bool mouseInstalled = false, keyboardInstalled = false, joysticksInstalled = false;
    int mouseRemovals = 0, keyboardRemovals = 0, joystickRemovals = 0;
    int calibrations = 0;
    int joysticksPresent = 0;
    JOYSTICK_INFO sticks[4] = {};
    int mx = 0, my = 0, buttons = 0;
    int rangeX1 = 0, rangeY1 = 0, rangeX2 = 0, rangeY2 = 0;
    bool keyState[KEY_MAX] = {};

    void installTimerCallback(void (*callback)(), long period) override;
    void removeTimerCallbacks() override;
    void rest(unsigned int milliseconds) override;
    int screenWidth() const override { return width; }
    int screenHeight() const override { return height; }
    void copyToScreen(BITMAP* source) override;
    void fillScreen(int colour) override;
    void fillScreenEdges(int colour, int thickness) override;
    int installMouse() override;
    void removeMouse() override { ++mouseRemovals; }
    int installKeyboard() override;
    void removeKeyboard() override { ++keyboardRemovals; }
    int installJoysticks() override;
    void calibrateJoystick(int) override { ++calibrations; }
    void removeJoysticks() override { ++joystickRemovals; }
    int joystickCount() const override { return joysticksInstalled ? joysticksPresent : 0; }
    void pollJoysticks() override {}
    const JOYSTICK_INFO& joystick(int index) const override { return sticks[index]; }
    void setViewport(const Viewport& viewport, ScaleFilter filter) override;
    const Viewport& viewport() const override { return pointer.viewport; }
    int mouseX() const override { return scaled ? pointer.x(mx) : mx; }
    int mouseY() const override { return scaled ? pointer.y(my) : my; }
    int mouseButtons() const override { return scaled ? pointer.buttons(mx, my, buttons) : buttons; }
    void positionMouse(int x, int y) override;
    void setMouseRange(int x1, int y1, int x2, int y2) override;
    void resetMouseCounters() override {}
    bool keyDown(int keyCode) const override { return keyCode >= 0 && keyCode < KEY_MAX && keyState[keyCode]; }

private:
    PointerMap pointer;
    PictureScaler scaler;
    bool scaled = false;
    BITMAP* screenBitmap();
};
