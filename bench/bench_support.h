// Pieces the benchmarks share: a monotonic clock, medians, the process's resident memory, the
// play state's assets, and a system driver that hands the real one everything but the mouse.
#pragma once

#include <allegro.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "core/system_driver.h"

namespace bench {

inline long long nowNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

inline long long threadCpuNs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

inline double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

// A field of /proc/self/status in kB ("VmRSS", "VmHWM"); -1 when it cannot be read.
inline long statusKb(const char* field) {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long kb = -1;
    const size_t n = std::strlen(field);
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, field, n) == 0 && line[n] == ':') {
            kb = std::strtol(line + n + 1, nullptr, 10);
            break;
        }
    }
    std::fclose(f);
    return kb;
}

// Hands every call to another driver (the real one); benchmarks override what they watch.
class PassThroughDriver : public SystemDriver {
public:
    explicit PassThroughDriver(SystemDriver& inner) : real(inner) {}

    void installTimerCallback(void (*callback)(), long period) override { real.installTimerCallback(callback, period); }
    void removeTimerCallbacks() override { real.removeTimerCallbacks(); }
    void rest(unsigned int milliseconds) override { real.rest(milliseconds); }
    int screenWidth() const override { return real.screenWidth(); }
    int screenHeight() const override { return real.screenHeight(); }
    void copyToScreen(BITMAP* source) override { real.copyToScreen(source); }
    void fillScreen(int colour) override { real.fillScreen(colour); }
    void fillScreenEdges(int colour, int thickness) override { real.fillScreenEdges(colour, thickness); }
    void setViewport(const Viewport& viewport, ScaleFilter filter) override { real.setViewport(viewport, filter); }
    const Viewport& viewport() const override { return real.viewport(); }
    int installMouse() override { return real.installMouse(); }
    void removeMouse() override { real.removeMouse(); }
    int installKeyboard() override { return real.installKeyboard(); }
    void removeKeyboard() override { real.removeKeyboard(); }
    int installJoysticks() override { return real.installJoysticks(); }
    void calibrateJoystick(int index) override { real.calibrateJoystick(index); }
    void removeJoysticks() override { real.removeJoysticks(); }
    int joystickCount() const override { return real.joystickCount(); }
    void pollJoysticks() override { real.pollJoysticks(); }
    const JOYSTICK_INFO& joystick(int index) const override { return real.joystick(index); }
    int mouseX() const override { return real.mouseX(); }
    int mouseY() const override { return real.mouseY(); }
    int mouseButtons() const override { return real.mouseButtons(); }
    void positionMouse(int x, int y) override { real.positionMouse(x, y); }
    void setMouseRange(int x1, int y1, int x2, int y2) override { real.setMouseRange(x1, y1, x2, y2); }
    void resetMouseCounters() override { real.resetMouseCounters(); }
    bool keyDown(int keyCode) const override { return real.keyDown(keyCode); }

protected:
    SystemDriver& real;
};

// The real driver for timers, screen and keyboard; the pointer and buttons belong to whoever
// drives the ride, so a bot can play on the real window without the X pointer moving.
class BotMouseDriver : public PassThroughDriver {
public:
    using PassThroughDriver::PassThroughDriver;

    int mx = 512, my = 384, buttons = 0;

    int installMouse() override { return 0; }
    void removeMouse() override {}
    int installJoysticks() override { return -1; }
    void calibrateJoystick(int) override {}
    void removeJoysticks() override {}
    int joystickCount() const override { return 0; }
    void pollJoysticks() override {}
    int mouseX() const override { return mx; }
    int mouseY() const override { return my; }
    int mouseButtons() const override { return buttons; }
    void positionMouse(int x, int y) override {
        mx = x;
        my = y;
    }
    void setMouseRange(int x1, int y1, int x2, int y2) override {
        mx = std::clamp(mx, x1, x2);
        my = std::clamp(my, y1, y2);
    }
    void resetMouseCounters() override {}
    bool keyDown(int) const override { return false; }
};

}  // namespace bench
