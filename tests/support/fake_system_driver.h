// A system driver for tests: records timers and flashes, serves fed mouse, key and joystick states.
#pragma once

#include <allegro.h>

#include <utility>
#include <vector>

#include "core/system_driver.h"

class FakeSystemDriver : public SystemDriver {
public:
    FakeSystemDriver();               // installs itself as the system driver
    ~FakeSystemDriver() override;     // puts the Allegro driver back

    std::vector<std::pair<void (*)(), long>> timers;
    std::vector<unsigned int> rests;
    std::vector<int> flashes;         // colours of fillScreen calls
    int presentedFrames = 0;
    int width = 1024, height = 768;
    BITMAP* visibleScreen = nullptr;  // receives copyToScreen and fillScreen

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
    int mouseX() const override { return mx; }
    int mouseY() const override { return my; }
    int mouseButtons() const override { return buttons; }
    void positionMouse(int x, int y) override;
    void setMouseRange(int x1, int y1, int x2, int y2) override;
    void resetMouseCounters() override {}
    bool keyDown(int keyCode) const override { return keyCode >= 0 && keyCode < KEY_MAX && keyState[keyCode]; }
};
