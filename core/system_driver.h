// The game's window onto the machine: timers, the visible screen, pauses and the input devices.
// Everything that needs a real Allegro system driver goes through here, so tests can replace it
// with a fake that is fed ticks, key states and mouse positions.
#pragma once

#include <allegro.h>

#include "picture/viewport.h"

class SystemDriver {
public:
    virtual ~SystemDriver() = default;

    // Timers: registers a callback with the library's timer thread, period in hardware units.
    virtual void installTimerCallback(void (*callback)(), long period) = 0;
    virtual void removeTimerCallbacks() = 0;
    virtual void rest(unsigned int milliseconds) = 0;

    // The picture: what the game draws and where it is shown. screenWidth and screenHeight are
    // the picture's size whatever the screen's; on a screen of another size the picture is
    // scaled into the viewport's rectangle, and the mouse below reads in picture coordinates.
    virtual int screenWidth() const = 0;
    virtual int screenHeight() const = 0;
    virtual void copyToScreen(BITMAP* source) = 0;   // the whole picture onto the screen
    virtual void fillScreen(int colour) = 0;          // a flash of the whole picture straight to the screen
    // A softer flash: only a frame `thickness` pixels wide around the picture's edges.
    virtual void fillScreenEdges(int colour, int thickness) = 0;
    // Set by the display once the graphics mode is chosen; the identity until then.
    virtual void setViewport(const Viewport& viewport, ScaleFilter filter) = 0;
    virtual const Viewport& viewport() const = 0;

    // Devices. Install calls return 0 on success, as the library does.
    virtual int installMouse() = 0;
    virtual void removeMouse() = 0;
    virtual int installKeyboard() = 0;
    virtual void removeKeyboard() = 0;
    virtual int installJoysticks() = 0;
    virtual void calibrateJoystick(int index) = 0;
    virtual void removeJoysticks() = 0;
    virtual int joystickCount() const = 0;
    virtual void pollJoysticks() = 0;
    virtual const JOYSTICK_INFO& joystick(int index) const = 0;

    // The pointer in picture coordinates, held in the range; buttons count only over the picture.
    virtual int mouseX() const = 0;
    virtual int mouseY() const = 0;
    virtual int mouseButtons() const = 0;
    // The wheel's count of notches, growing as it turns away from the player; a driver without a
    // wheel keeps it at 0.
    virtual int mouseWheel() const { return 0; }
    virtual void positionMouse(int x, int y) = 0;
    virtual void setMouseRange(int x1, int y1, int x2, int y2) = 0;
    // Takes the pointer's current position as the resting point of the relative counters.
    virtual void resetMouseCounters() = 0;

    virtual bool keyDown(int keyCode) const = 0;
};

// A frame `thickness` pixels wide just inside the edges of the rectangle (x, y, w, h).
void fillEdges(BITMAP* target, int x, int y, int w, int h, int colour, int thickness);

// The driver in use: the Allegro one unless a test has put its own in place.
SystemDriver& systemDriver();
// Replaces the driver; nullptr puts the Allegro driver back.
void setSystemDriver(SystemDriver* driver);
