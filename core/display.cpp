#include "core/display.h"

#include <jpgalleg.h>

#include "core/close_button.h"
#include "core/window_focus.h"
#include "base/config_text.h"
#include "base/paths.h"
#include "core/system_driver.h"

namespace {
CDisplay displayInstance;
}

CDisplay& display() { return displayInstance; }

int readFullscreenSetting() {
    int fullscreen = get_config_int("game", "fullscreen", 1) != 0 ? 1 : 0;
    set_config_int("game", "fullscreen", fullscreen);
    return fullscreen;
}

int readFrameCapSetting() {
    const int cap = get_config_int("game", "maxfps", 0);
    return cap > 0 ? cap : 0;
}

int CDisplay::setup(const char* title, int fullscreenOverride) {
    selectConfigForWriting(nativePath("settings.ini"));
    cursorVisible = 0;
    const int fullscreenSetting = readFullscreenSetting();
    fullscreenChosen = fullscreenSetting != 0;
    windowTitle = title;
    const int fullscreen = fullscreenOverride >= 0 ? fullscreenOverride : fullscreenSetting;
    maxFpsSetting = readFrameCapSetting();
    set_color_depth(16);

    const int first = fullscreen ? GFX_AUTODETECT_FULLSCREEN : GFX_AUTODETECT_WINDOWED;
    if (set_gfx_mode(first, 1024, 768, 0, 0) != 0 &&
        set_gfx_mode(GFX_AUTODETECT, 1024, 768, 0, 0) != 0 &&
        set_gfx_mode(GFX_AUTODETECT_WINDOWED, 1024, 768, 0, 0) != 0) {
        allegro_message("Error setting graphics mode\n%s\n", allegro_error);
        return 1;
    }
    backBuffer = nullptr;
    cursorSprite = nullptr;
    // Asked-for full screen may have fallen back to a window: the window still gets its title.
    if (is_windowed_mode()) {
        set_window_title(title);
        set_display_switch_mode(SWITCH_BACKGROUND);
    }
    installCloseButton();
    watchWindowFocus();
    jpgalleg_init();
    releaseConfig("release");
    return 0;
}

int CDisplay::createBuffers() {
    SystemDriver& system = systemDriver();
    backBuffer = create_bitmap(system.screenWidth(), system.screenHeight());
    cursorSize = 29;
    cursorHalf = cursorSize / 2;
    cursorSprite = create_bitmap(cursorSize, cursorSize);
    rectfill(cursorSprite, 0, 0, cursorSize, cursorSize, makecol(255, 0, 255));
    const int white = makecol(255, 255, 255);
    for (int inset = 2; inset <= 5; ++inset) {
        circle(cursorSprite, cursorHalf, cursorHalf, cursorHalf - inset, white);
    }
    const int red = makecol(255, 0, 0);
    for (int offset = -1; offset <= 1; ++offset) {
        vline(cursorSprite, cursorHalf - offset, 0, cursorSize, red);
        hline(cursorSprite, 0, cursorHalf - offset, cursorSize, red);
    }
    confineMouse();
    return 0;
}

int CDisplay::releaseBuffers() {
    if (backBuffer) destroy_bitmap(backBuffer);
    if (cursorSprite) destroy_bitmap(cursorSprite);
    backBuffer = nullptr;
    cursorSprite = nullptr;
    return 0;
}

void CDisplay::confineMouse() {
    SystemDriver& system = systemDriver();
    const int margin = cursorHalf + 1;
    system.setMouseRange(margin, margin, system.screenWidth() - margin, system.screenHeight() - margin);
}

void CDisplay::present() {
    SystemDriver& system = systemDriver();
    const int x = system.mouseX();
    const int y = system.mouseY();
    cursorAngle = (cursorAngle - 4) & 255;
    if (cursorVisible && backBuffer && cursorSprite) {
        rotate_sprite(backBuffer, cursorSprite, x - cursorHalf, y - cursorHalf, itofix(cursorAngle));
    }
    system.copyToScreen(backBuffer);
}

void CDisplay::saveDisplaySettings(bool fullscreen, int maxFps) {
    fullscreenChosen = fullscreen;
    maxFpsSetting = maxFps > 0 ? maxFps : 0;
    selectConfigForWriting(nativePath("settings.ini"));
    set_config_int("game", "fullscreen", fullscreen ? 1 : 0);
    set_config_int("game", "maxfps", maxFpsSetting);
    releaseConfig("release");
}

bool CDisplay::switchFullscreen(bool fullscreen) {
    if ((is_windowed_mode() == 0) == fullscreen) return true;
    const int wanted = fullscreen ? GFX_AUTODETECT_FULLSCREEN : GFX_AUTODETECT_WINDOWED;
    const int previous = fullscreen ? GFX_AUTODETECT_WINDOWED : GFX_AUTODETECT_FULLSCREEN;
    const bool switched = set_gfx_mode(wanted, 1024, 768, 0, 0) == 0;
    if (!switched && set_gfx_mode(previous, 1024, 768, 0, 0) != 0) return false;
    if (is_windowed_mode()) {
        set_window_title(windowTitle);
        set_display_switch_mode(SWITCH_BACKGROUND);
    }
    installCloseButton();
    watchWindowFocus();
    confineMouse();
    return switched;
}
