// The real system driver: Allegro's timers, screen, mouse, keyboard and joysticks.
#include "picture/picture_scaler.h"
#include "picture/screen_update.h"
#include "core/system_driver.h"

namespace {

class AllegroSystemDriver final : public SystemDriver {
public:
    void installTimerCallback(void (*callback)(), long period) override { install_int_ex(callback, period); }
    void removeTimerCallbacks() override {}
    void rest(unsigned int milliseconds) override { ::rest(milliseconds); }

    // A 1024x768 screen is the picture itself: copies, flashes and the mouse go straight through
    // to the library, as they always have. Any other screen goes through the scaler and the map.
    int screenWidth() const override { return scaled ? PICTURE_W : SCREEN_W; }
    int screenHeight() const override { return scaled ? PICTURE_H : SCREEN_H; }
    void copyToScreen(BITMAP* source) override {
        if (!screen || !source) return;
        if (!scaled) {
            blit(source, screen, 0, 0, 0, 0, SCREEN_W, SCREEN_H);
            return;
        }
        if (!marginsCleared) {
            scaler.clearMargins(screen);
            marginsCleared = true;
        }
        // On X the scaler writes the screen's memory and the rectangle goes to the server in
        // one request; elsewhere line by line through the library.
        if (screenTakesDirectWrites()) {
            scaler.present(source, screen, true);
            const Viewport& v = pointer.viewport;
            sendScreenRect(v.x, v.y, v.w, v.h);
        } else {
            scaler.present(source, screen, false);
        }
    }
    void fillScreen(int colour) override {
        if (!screen) return;
        if (scaled) {
            scaler.fill(screen, colour);
        } else {
            rectfill(screen, 0, 0, SCREEN_W, SCREEN_H, colour);
        }
    }
    void fillScreenEdges(int colour, int thickness) override {
        if (!screen) return;
        const Viewport& v = pointer.viewport;
        // The band is the picture's: as wide on screen as the picture is scaled.
        const int band = scaled ? thickness * v.h / PICTURE_H : thickness;
        if (scaled) {
            fillEdges(screen, v.x, v.y, v.w, v.h, colour, band);
        } else {
            fillEdges(screen, 0, 0, SCREEN_W, SCREEN_H, colour, band);
        }
    }
    void setViewport(const Viewport& viewport, ScaleFilter filter) override {
        pointer.viewport = viewport;
        scaled = !viewport.isIdentity();
        marginsCleared = false;
        if (scaled) {
            scaler.configure(viewport, filter);
            // The library's own range is the whole screen, so the pointer can reach the margins
            // (where clicks are dropped); the game's range is held in picture coordinates.
            set_mouse_range(0, 0, viewport.screenW - 1, viewport.screenH - 1);
        }
    }
    const Viewport& viewport() const override { return pointer.viewport; }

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

    int mouseX() const override { return scaled ? pointer.x(mouse_x) : mouse_x; }
    int mouseY() const override { return scaled ? pointer.y(mouse_y) : mouse_y; }
    int mouseWheel() const override { return mouse_z; }
    int mouseButtons() const override { return scaled ? pointer.buttons(mouse_x, mouse_y, mouse_b) : mouse_b; }
    void positionMouse(int x, int y) override {
        if (scaled) {
            position_mouse(pointer.rawX(x), pointer.rawY(y));
        } else {
            position_mouse(x, y);
        }
    }
    void setMouseRange(int x1, int y1, int x2, int y2) override {
        if (scaled) {
            pointer.setRange(x1, y1, x2, y2);
            set_mouse_range(0, 0, pointer.viewport.screenW - 1, pointer.viewport.screenH - 1);
        } else {
            set_mouse_range(x1, y1, x2, y2);
        }
    }
    void resetMouseCounters() override {}

    bool keyDown(int keyCode) const override { return key[keyCode] != 0; }

private:
    PointerMap pointer;
    PictureScaler scaler;
    bool scaled = false;
    bool marginsCleared = false;
};

AllegroSystemDriver allegroDriver;
SystemDriver* activeDriver = &allegroDriver;

}  // namespace

SystemDriver& systemDriver() { return *activeDriver; }

void setSystemDriver(SystemDriver* driver) { activeDriver = driver ? driver : &allegroDriver; }

void fillEdges(BITMAP* target, int x, int y, int w, int h, int colour, int thickness) {
    if (!target || thickness <= 0) return;
    const int t = thickness;
    rectfill(target, x, y, x + w - 1, y + t - 1, colour);
    rectfill(target, x, y + h - t, x + w - 1, y + h - 1, colour);
    rectfill(target, x, y + t, x + t - 1, y + h - t - 1, colour);
    rectfill(target, x + w - t, y + t, x + w - 1, y + h - t - 1, colour);
}
