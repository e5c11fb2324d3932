// The display: graphics mode from settings.ini, the back buffer every state draws into,
// the rotating cursor and the presenting of a finished frame.
#pragma once

#include <allegro.h>

#include <cstdint>

class CDisplay {
public:
    BITMAP* backBuffer = nullptr;    // owned; the screen's size
    BITMAP* cursorSprite = nullptr;  // owned; 29 x 29
    int32_t cursorSize = 29;
    int32_t cursorHalf = 14;
    int32_t cursorVisible = 0;
    int32_t cursorAngle = 0;         // 0..255, turns by -4 with every presented frame

    int32_t maxFpsSetting = 0;       // "maxfps" of settings.ini as read by setup; 0 = no frame cap

    // 0, or 1 when no graphics mode could be set. fullscreenOverride 0 or 1 picks the mode for
    // this run only (settings.ini keeps its own value); -1 leaves it to the settings.
    int setup(const char* title, int fullscreenOverride = -1);
    int createBuffers();
    int releaseBuffers();
    void present();
    void setCursorVisible(int flag) { cursorVisible = flag; }
    void confineMouse();

    // The game's own choices as settings.ini keeps them ([game] fullscreen and maxfps), written
    // now. The options page sets them.
    bool fullscreenSetting() const { return fullscreenChosen; }
    void saveDisplaySettings(bool fullscreen, int maxFps);
    // Full screen or a window from now on, without a restart; false (and the old mode kept) when
    // the new mode cannot be set.
    bool switchFullscreen(bool fullscreen);

private:
    bool fullscreenChosen = true;
    const char* windowTitle = "";
};

CDisplay& display();

// Reads "fullscreen" from the current configuration file, normalises it to 0 or 1 and writes it back.
int readFullscreenSetting();
// Reads "maxfps" from the current configuration file (not written back: a missing key means no
// cap, as before the setting existed); negative values mean no cap.
int readFrameCapSetting();
