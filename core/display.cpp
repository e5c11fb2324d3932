/*
 * Reads the display settings from settings.ini and sets a graphics mode by trying a planned list,
 * from the preferred mode down to plain 1024x768. It then tells the system driver whether the
 * picture is scaled. setup reads and applies the settings; changeDisplay writes them back and sets
 * the mode again. createBuffers must follow a successful mode, since it sizes the back buffer from
 * the driver. present draws the turning cursor onto the back buffer and hands the buffer to the
 * driver.
 */
#include "core/display.h"

#include <jpgalleg.h>

#include "core/close_button.h"
#include "picture/sprite_turn.h"
#include "core/window_focus.h"
#include "base/config_text.h"
#include "base/paths.h"
#include "core/system_driver.h"

namespace {
CDisplay displayInstance;
}

CDisplay& display() { return displayInstance; }

int readFullscreenSetting() {
    // Normalised to 0 or 1 and written back, so the file holds the value in use.
    int fullscreen = get_config_int("game", "fullscreen", 1) != 0 ? 1 : 0;
    set_config_int("game", "fullscreen", fullscreen);
    return fullscreen;
}

int readFrameCapSetting() {
    const int cap = get_config_int("game", "maxfps", 0);
    // Zero or a negative value means no cap.
    return cap > 0 ? cap : 0;
}

DisplaySettings readDisplaySettings() {
    DisplaySettings settings;
    settings.fullscreen = readFullscreenSetting();
    const char* mode = get_config_string("game", "fullscreen_mode", "desktop");
    settings.switchMode = mode && ustricmp(mode, "switch") == 0;
    const char* scaling = get_config_string("game", "scaling", "smooth");
    settings.filter = scaling && ustricmp(scaling, "sharp") == 0 ? ScaleFilter::Sharp : ScaleFilter::Smooth;
    const int scale = get_config_int("game", "window_scale", 0);
    // Outside 1..16 becomes 0, which lets planGraphicsModes pick a scale from the desktop.
    settings.windowScale = scale >= 1 && scale <= 16 ? scale : 0;
    return settings;
}

// For example, full screen on a 1920x1080 desktop in desktop mode tries 1920x1080 at 32 bits, then
// 1024x768 at 16 bits full screen, autodetected and windowed. A window at scale 2 tries 2048x1536
// at 32 bits first; a scale of 1 adds no extra attempt.
std::vector<ModeAttempt> planGraphicsModes(const DisplaySettings& settings, int desktopW, int desktopH) {
    std::vector<ModeAttempt> plan;
    const bool knownDesktop = desktopW > 0 && desktopH > 0;
    if (settings.fullscreen) {
        // The desktop's own size: no mode change. A 1024x768 desktop needs no scaling at all and
        // takes the classic path, so its every pixel is what it always was.
        if (!settings.switchMode && knownDesktop && (desktopW != PICTURE_W || desktopH != PICTURE_H)) {
            plan.push_back({GFX_AUTODETECT_FULLSCREEN, desktopW, desktopH, 32});
        }
    } else {
        const int scale = settings.windowScale >= 1 ? settings.windowScale : defaultWindowScale(desktopW, desktopH);
        if (scale > 1) plan.push_back({GFX_AUTODETECT_WINDOWED, scale * PICTURE_W, scale * PICTURE_H, 32});
    }
    plan.push_back({settings.fullscreen ? GFX_AUTODETECT_FULLSCREEN : GFX_AUTODETECT_WINDOWED, PICTURE_W, PICTURE_H, 16});
    plan.push_back({GFX_AUTODETECT, PICTURE_W, PICTURE_H, 16});
    plan.push_back({GFX_AUTODETECT_WINDOWED, PICTURE_W, PICTURE_H, 16});
    return plan;
}

int CDisplay::setup(const char* title, int fullscreenOverride, int windowScaleOverride) {
    selectConfigForWriting(nativePath("settings.ini"));
    cursorVisible = 0;
    DisplaySettings settings = readDisplaySettings();
    // chosen records the settings as read from the file, before the overrides below.
    chosen = settings;
    windowTitle = title;
    if (fullscreenOverride >= 0) settings.fullscreen = fullscreenOverride;
    if (windowScaleOverride >= 1) settings.windowScale = windowScaleOverride;
    maxFpsSetting = readFrameCapSetting();
    if (!setMode(settings)) {
        allegro_message("Error setting graphics mode\n%s\n", allegro_error);
        return 1;
    }
    // The buffers are made later by createBuffers, once the driver knows the screen size.
    backBuffer = nullptr;
    cursorSprite = nullptr;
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
    // Magenta is the library's mask colour, so the square around the ring draws as transparent.
    rectfill(cursorSprite, 0, 0, cursorSize, cursorSize, makecol(255, 0, 255));
    const int white = makecol(255, 255, 255);
    // Four circles with insets 2 to 5 make a ring four pixels thick; the loop below draws a red
    // cross three pixels thick.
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
    // With the 29-pixel cursor the margin is 15, so on a 1024-wide screen x runs from 15 to 1009
    // and the whole sprite stays on screen.
    const int margin = cursorHalf + 1;
    system.setMouseRange(margin, margin, system.screenWidth() - margin, system.screenHeight() - margin);
}

void CDisplay::present() {
    SystemDriver& system = systemDriver();
    const int x = system.mouseX();
    const int y = system.mouseY();
    // Moves back 4 of 256 each frame, so the cursor turns once every 64 presents.
    cursorAngle = (cursorAngle - 4) & 255;
    if (cursorVisible && backBuffer && cursorSprite) {
        turnSpriteAboutMiddle(backBuffer, cursorSprite, x - cursorHalf, y - cursorHalf, itofix(cursorAngle));
    }
    system.copyToScreen(backBuffer);
}

void CDisplay::saveFrameCap(int maxFps) {
    maxFpsSetting = maxFps > 0 ? maxFps : 0;
    selectConfigForWriting(nativePath("settings.ini"));
    set_config_int("game", "maxfps", maxFpsSetting);
    releaseConfig("release");
}

bool CDisplay::changeDisplay(const DisplaySettings& settings) {
    chosen = settings;
    // The settings are saved before the mode is tried, so they are written even if setMode then
    // fails.
    selectConfigForWriting(nativePath("settings.ini"));
    set_config_int("game", "fullscreen", settings.fullscreen ? 1 : 0);
    set_config_string("game", "scaling", settings.filter == ScaleFilter::Sharp ? "sharp" : "smooth");
    set_config_int("game", "window_scale", settings.windowScale);
    releaseConfig("release");
    if (!setMode(settings)) return false;
    confineMouse();
    return true;
}

bool CDisplay::setMode(const DisplaySettings& settings) {
    int desktopW = 0, desktopH = 0;
    // An unknown desktop size becomes 0x0, which makes the plan skip the desktop-size attempt.
    if (get_desktop_resolution(&desktopW, &desktopH) != 0) desktopW = desktopH = 0;
    bool modeSet = false;
    for (const ModeAttempt& attempt : planGraphicsModes(settings, desktopW, desktopH)) {
        set_color_depth(attempt.depth);
        if (set_gfx_mode(attempt.card, attempt.width, attempt.height, 0, 0) == 0) {
            modeSet = true;
            break;
        }
    }
    // Whatever the screen's depth, the game draws, loads and picks its colours at 16 bits.
    set_color_depth(16);
    if (!modeSet) return false;
    // A 1024x768 screen shows the picture as it is; a larger 32-bit one gets it scaled.
    Viewport viewport;
    // Only a 32-bit screen of another size gets scaled; a 16-bit fallback keeps the default
    // Viewport.
    if ((SCREEN_W != PICTURE_W || SCREEN_H != PICTURE_H) && bitmap_color_depth(screen) == 32) {
        viewport = fitPicture(SCREEN_W, SCREEN_H, settings.filter);
    }
    systemDriver().setViewport(viewport, settings.filter);
    // Asked-for full screen may have fallen back to a window: the window still gets its title.
    if (is_windowed_mode()) {
        set_window_title(windowTitle);
        // SWITCH_BACKGROUND keeps the game running while the window is not in front.
        set_display_switch_mode(SWITCH_BACKGROUND);
    }
    // Installed only after a mode is set, as the close button requires.
    installCloseButton();
    watchWindowFocus();
    return true;
}
