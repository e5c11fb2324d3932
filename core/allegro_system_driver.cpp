// The real system driver: Allegro's timers, screen, mouse, keyboard and joysticks.
#include "core/system_driver.h"

namespace {

class AllegroSystemDriver final : public SystemDriver {
public:
    void installTimerCallback(void (*callback)(), long period) override { install_int_ex(callback, period); }
    void removeTimerCallbacks() override {}
    void rest(unsigned int milliseconds) override { ::rest(milliseconds); }

    int screenWidth() const override { return SCREEN_W; }
    int screenHeight() const override { return SCREEN_H; }
    void copyToScreen(BITMAP* source) override {
        if (screen && source) blit(source, screen, 0, 0, 0, 0, SCREEN_W, SCREEN_H);
    }
    void fillScreen(int colour) override {
        if (screen) rectfill(screen, 0, 0, SCREEN_W, SCREEN_H, colour);
    }
    void fillScreenEdges(int colour, int thickness) override {
        if (screen) fillEdges(screen, SCREEN_W, SCREEN_H, colour, thickness);
    }

    int installMouse() override { return install_mouse() < 0 ? -1 : 0; }
    void removeMouse() override { remove_mouse(); }
    int installKeyboard() override { return install_keyboard(); }
    void removeKeyboard() override { remove_keyboard(); }
    int installJoysticks() override { return install_joystick(JOY_TYPE_AUTODETECT); }
    void calibrateJoystick(int index) override { calibrate_joystick(index); }
    void removeJoysticks() override { remove_joystick(); }
    int joystickCount() const override { return num_joysticks; }
    void pollJoysticks() override { poll_joystick(); }
    const JOYSTICK_INFO& joystick(int index) const override { return joy[index]; }

    int mouseX() const override { return mouse_x; }
    int mouseY() const override { return mouse_y; }
    int mouseButtons() const override { return mouse_b; }
    void positionMouse(int x, int y) override { position_mouse(x, y); }
    void setMouseRange(int x1, int y1, int x2, int y2) override { set_mouse_range(x1, y1, x2, y2); }
    void resetMouseCounters() override {}

    bool keyDown(int keyCode) const override { return key[keyCode] != 0; }
};

AllegroSystemDriver allegroDriver;
SystemDriver* activeDriver = &allegroDriver;

}  // namespace

SystemDriver& systemDriver() { return *activeDriver; }

void setSystemDriver(SystemDriver* driver) { activeDriver = driver ? driver : &allegroDriver; }

void fillEdges(BITMAP* target, int w, int h, int colour, int thickness) {
    if (!target || thickness <= 0) return;
    const int t = thickness;
    rectfill(target, 0, 0, w - 1, t - 1, colour);
    rectfill(target, 0, h - t, w - 1, h - 1, colour);
    rectfill(target, 0, t, t - 1, h - t - 1, colour);
    rectfill(target, w - t, t, w - 1, h - t - 1, colour);
}
