// The display: graphics mode from settings.ini, the back buffer every state draws into,
// the rotating cursor and the presenting of a finished frame.
//
// The game always draws a 1024x768 picture. Full screen keeps the desktop's resolution and the
// system driver scales the picture into it (letterboxed); a window opens at a whole multiple of
// the picture. The classic mode switch to 1024x768 remains a setting.
#pragma once

#include <allegro.h>

#include <cstdint>
#include <vector>

#include "picture/viewport.h"

// The display's keys of settings.ini ([game]).
struct DisplaySettings {
    int fullscreen = 1;                        // fullscreen: 0 a window, 1 full screen
    bool switchMode = false;                   // fullscreen_mode: "desktop" (default) or "switch"
    ScaleFilter filter = ScaleFilter::Smooth;  // scaling: "smooth" (default) or "sharp"
    int windowScale = 0;                       // window_scale: N times 1024x768; 0 the largest that fits
};

// One graphics mode to try, in the order tried.
struct ModeAttempt {
    int card;    // GFX_AUTODETECT_FULLSCREEN, GFX_AUTODETECT or GFX_AUTODETECT_WINDOWED
    int width, height;
    int depth;   // 16: the picture's own depth, shown 1:1; 32: a scaled screen
    bool operator==(const ModeAttempt& o) const {
        return card == o.card && width == o.width && height == o.height && depth == o.depth;
    }
};

// The modes to try for these settings on a desktop of the given size (0 when unknown), best
// first. Every list ends in the classic 1024x768 chain: asked-for kind, any, a window.
std::vector<ModeAttempt> planGraphicsModes(const DisplaySettings& settings, int desktopW, int desktopH);

class CDisplay {
public:
    BITMAP* backBuffer = nullptr;    // owned; the picture's size
    BITMAP* cursorSprite = nullptr;  // owned; 29 x 29
    int32_t cursorSize = 29;
    int32_t cursorHalf = 14;
    int32_t cursorVisible = 0;
    int32_t cursorAngle = 0;         // 0..255, turns by -4 with every presented frame

    int32_t maxFpsSetting = 0;       // "maxfps" of settings.ini as read by setup; 0 = no frame cap

    // 0, or 1 when no graphics mode could be set. fullscreenOverride 0 or 1 picks the mode for
    // this run only (settings.ini keeps its own value); -1 leaves it to the settings.
    // windowScaleOverride N >= 1 opens the window at N times the picture for this run; -1
    // leaves it to the settings.
    int setup(const char* title, int fullscreenOverride = -1, int windowScaleOverride = -1);
    int createBuffers();
    int releaseBuffers();
    void present();
    void setCursorVisible(int flag) { cursorVisible = flag; }
    void confineMouse();

    // The display's settings as settings.ini keeps them (not this run's overrides).
    const DisplaySettings& displaySettings() const { return chosen; }
    // New display settings from the options page: written to settings.ini and applied now,
    // without a restart; false when no graphics mode could be set for them.
    bool changeDisplay(const DisplaySettings& settings);
    // The frame cap as settings.ini keeps it ([game] maxfps), written now.
    void saveFrameCap(int maxFps);

private:
    // Sets the first graphics mode of the plan that works, the picture's viewport on it and the
    // window's manners; false when none works.
    bool setMode(const DisplaySettings& settings);

    DisplaySettings chosen;
    const char* windowTitle = "";
};

CDisplay& display();

// Reads "fullscreen" from the current configuration file, normalises it to 0 or 1 and writes it back.
int readFullscreenSetting();
// Reads "maxfps" from the current configuration file (not written back: a missing key means no
// cap, as before the setting existed); negative values mean no cap.
int readFrameCapSetting();
// Reads the display's keys from the current configuration file ("fullscreen" normalised and
// written back as readFullscreenSetting does; the others only read, unknown values meaning the
// default).
DisplaySettings readDisplaySettings();
