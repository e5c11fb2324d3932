#include "pages/options_page.h"

#include <allegro.h>

#include <cstdio>
#include <string>

#include "assets/asset_registry.h"
#include "assets/ttf.h"
#include "audio/audio.h"
#include "core/display.h"
#include "core/system_driver.h"
#include "engine/engine.h"
#include "input/input.h"
#include "pages/controls_page.h"
#include "pages/page_loop.h"
#include "options/play_options.h"

namespace {

enum Row { MUSIC, EFFECTS, DISPLAY, SCALING, WINDOW_SCALE, FRAME_CAP, BACKGROUND_PAUSE, FLASHES, CONTROLS, ROW_COUNT };

const char* const ROW_LABELS[ROW_COUNT] = {"Music volume", "Effects volume",      "Display",        "Scaling",
                                           "Window size",  "Frame cap",           "Pause in background",
                                           "Screen flashes", "Controls"};
constexpr int MAX_WINDOW_SCALE = 4;
// A step a player hears: 16 steps from silence to full.
constexpr int VOLUME_STEP = 16;
constexpr int FRAME_CAPS[] = {0, 30, 60, 120, 144};
constexpr int FRAME_CAP_COUNT = sizeof FRAME_CAPS / sizeof FRAME_CAPS[0];

// Layout: rows under the title, the label on the left and the value with its arrows on the right.
constexpr int FIRST_ROW_Y = 130;
constexpr int ROW_SPACING = 54;
constexpr int LABEL_X = 120;
constexpr int VALUE_X = 700;
constexpr int ARROW_REACH = 170;   // a click this far left or right of the value's middle

struct OptionsState {
    int row = MUSIC;
    DisplaySettings display;   // applied when the page is left
    int frameCap = 0;
    bool displayChanged = false;
};

int frameCapIndex(int cap) {
    for (int i = 0; i < FRAME_CAP_COUNT; ++i) {
        if (FRAME_CAPS[i] == cap) return i;
    }
    return 0;
}

std::string valueText(const OptionsState& s, int row) {
    char text[64] = "";
    const CAudio& a = audio();
    switch (row) {
    case MUSIC:
        std::snprintf(text, sizeof text, "%d", static_cast<int>(a.settingsMusicVolume));
        break;
    case EFFECTS:
        std::snprintf(text, sizeof text, "%d", static_cast<int>(a.settingsSoundVolume));
        break;
    case DISPLAY:
        return s.display.fullscreen ? "Full screen" : "Window";
    case SCALING:
        return s.display.filter == ScaleFilter::Sharp ? "Sharp" : "Smooth";
    case WINDOW_SCALE:
        if (s.display.windowScale < 1) return "Largest that fits";
        std::snprintf(text, sizeof text, "%d times", s.display.windowScale);
        break;
    case FRAME_CAP:
        if (s.frameCap == 0) return "Off";
        std::snprintf(text, sizeof text, "%d a second", s.frameCap);
        break;
    case BACKGROUND_PAUSE:
        return playOptions().pauseInBackground ? "On" : "Off";
    case FLASHES: {
        const FlashStyle f = playOptions().flashes;
        return f == FlashStyle::ON ? "On" : (f == FlashStyle::SOFT ? "Soft" : "Off");
    }
    default:
        return "Keys and buttons";
    }
    return text;
}

// Left (-1) or right (+1) on a row.
void change(OptionsState& s, int row, int way) {
    CAudio& a = audio();
    switch (row) {
    case MUSIC:
        setMusicVolume(a, a.settingsMusicVolume + way * VOLUME_STEP);
        saveVolumes(a);
        break;
    case EFFECTS:
        setEffectsVolume(a, a.settingsSoundVolume + way * VOLUME_STEP);
        saveVolumes(a);
        queueSound(a, "BUMP_SFX");   // heard at the new loudness
        break;
    case DISPLAY:
        s.display.fullscreen = !s.display.fullscreen;
        s.displayChanged = true;
        break;
    case SCALING:
        s.display.filter = s.display.filter == ScaleFilter::Sharp ? ScaleFilter::Smooth : ScaleFilter::Sharp;
        s.displayChanged = true;
        break;
    case WINDOW_SCALE:
        s.display.windowScale = (s.display.windowScale + way + MAX_WINDOW_SCALE + 1) % (MAX_WINDOW_SCALE + 1);
        s.displayChanged = true;
        break;
    case FRAME_CAP: {
        const int i = (frameCapIndex(s.frameCap) + way + FRAME_CAP_COUNT) % FRAME_CAP_COUNT;
        s.frameCap = FRAME_CAPS[i];
        if (CEngine* engine = engineInstance()) engine->setFrameCap(s.frameCap);
        display().saveFrameCap(s.frameCap);
        break;
    }
    case BACKGROUND_PAUSE:
        playOptions().pauseInBackground = !playOptions().pauseInBackground;
        savePlayOptions(playOptions());
        break;
    case FLASHES: {
        const int style = (static_cast<int>(playOptions().flashes) + way + 3) % 3;
        playOptions().flashes = static_cast<FlashStyle>(style);
        savePlayOptions(playOptions());
        break;
    }
    default:
        break;
    }
}

void act(OptionsState& s, int row) {
    if (row == CONTROLS) {
        showControlsPage();
    } else {
        change(s, row, +1);
    }
}

int rowAt(int y) {
    const int row = (y - FIRST_ROW_Y + ROW_SPACING / 3) / ROW_SPACING;
    return y >= FIRST_ROW_Y - ROW_SPACING / 3 && row >= 0 && row < ROW_COUNT ? row : -1;
}

void drawPage(BITMAP* buffer, const OptionsState& s) {
    drawPagePanel(buffer, "Options");
    ALFONT_FONT* body = fontRegistry().get("ANKLE_LG_TTF");
    const int lit = makecol(40, 110, 200);
    for (int row = 0; row < ROW_COUNT; ++row) {
        const int y = FIRST_ROW_Y + row * ROW_SPACING;
        const int colour = row == s.row ? lit : 0;
        if (row == s.row) rectfill(buffer, PANEL_X1 + 30, y - 8, PANEL_X2 - 30, y + 34, makecol(225, 235, 250));
        ttf_textprintf_aa(buffer, body, LABEL_X, y, colour, "%s", ROW_LABELS[row]);
        const std::string value = valueText(s, row);
        if (row == CONTROLS) {
            ttf_textprintf_centre_aa(buffer, body, VALUE_X, y, colour, "%s", value.c_str());
        } else {
            ttf_textprintf_centre_aa(buffer, body, VALUE_X, y, colour, "<   %s   >", value.c_str());
        }
    }
    ttf_textprintf_centre_aa(buffer, body, buffer->w / 2, PANEL_Y2 - 70, 0,
                             "Up and Down choose, Left and Right change, Enter acts. Esc returns.");
}

}  // namespace

void showOptionsPage() {
    CDisplay& screen = display();
    SystemDriver& system = systemDriver();
    CInput& in = input();
    OptionsState s;
    s.display = screen.displaySettings();
    s.frameCap = screen.maxFpsSetting;
    if (CEngine* engine = engineInstance()) s.frameCap = engine->frameCapInUse();

    runPage([&] {
        const PageMoves moves = readPageMoves(in);
        if (moves.back) return moves.backByEsc ? PageStep::CLOSE_BY_ESC : PageStep::CLOSE;
        if (moves.up) s.row = (s.row + ROW_COUNT - 1) % ROW_COUNT;
        if (moves.down) s.row = (s.row + 1) % ROW_COUNT;
        if (moves.left) change(s, s.row, -1);
        if (moves.right) change(s, s.row, +1);
        if (moves.act) act(s, s.row);

        const int pointed = rowAt(system.mouseY());
        if (queryAction(in, pagekeys::LEFT_PRESSED) && pointed >= 0) {
            s.row = pointed;
            const int offset = system.mouseX() - VALUE_X;
            if (pointed != CONTROLS && offset < -ARROW_REACH / 2 && offset > -ARROW_REACH) {
                change(s, pointed, -1);
            } else {
                act(s, pointed);
            }
        }
        drawPage(screen.backBuffer, s);
        screen.present();
        return PageStep::STAY;
    });

    if (s.displayChanged) screen.changeDisplay(s.display);
    pollInput(in);
}
