/*
 * Shows the options as a column of rows, one label and one value each, and lets the player step
 * through and change them. Each pass of the page loop either types into a text row or reads the
 * page moves and the mouse, then redraws the whole page from OptionsState and the live settings.
 * Volumes, the frame cap, the play options and the records options are saved the moment they
 * change. Display changes are only gathered in OptionsState and handed to the display once, when
 * the page is left. While a text row is being typed into, raw key states replace the page moves,
 * so the arrows and Esc edit the text rather than the page.
 */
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
#include "options/records_options.h"

namespace {

// The order here is the order the rows are drawn and stepped through, and ROW_COUNT is the
// wrap-around count for Up and Down.
enum Row {
    MUSIC, EFFECTS, DISPLAY, SCALING, WINDOW_SCALE, FRAME_CAP, BACKGROUND_PAUSE, FLASHES, RECORDS_SERVER, PLAYER_NAME,
    CONTROLS, ROW_COUNT
};

// Indexed by Row, so it must list the labels in the enum's order.
const char* const ROW_LABELS[ROW_COUNT] = {"Music volume", "Effects volume",      "Display",        "Scaling",
                                           "Window size",  "Frame cap",           "Pause in background",
                                           "Screen flashes", "Records server", "Player name", "Controls"};
// The window scale cycles 0 to 4, and 0 (any value below 1) is shown as the largest size that
// fits.
constexpr int MAX_WINDOW_SCALE = 4;
// A step a player hears: 16 steps from silence to full.
constexpr int VOLUME_STEP = 16;
// 0 means no cap; Left and Right walk this list and wrap at both ends.
constexpr int FRAME_CAPS[] = {0, 30, 60, 120, 144};
// Five caps, taken from the array itself so that adding one needs no other change.
constexpr int FRAME_CAP_COUNT = sizeof FRAME_CAPS / sizeof FRAME_CAPS[0];

// Layout: rows under the title, the label on the left and the value with its arrows on the right.
constexpr int FIRST_ROW_Y = 130;
// Row 10 (Controls) sits at 130 + 10 * 46 = 590.
constexpr int ROW_SPACING = 46;
constexpr int LABEL_X = 120;
constexpr int VALUE_X = 700;
constexpr int ARROW_REACH = 170;   // a click this far left or right of the value's middle

// State for one visit to the page, made fresh each time the page opens.
struct OptionsState {
    int row = MUSIC;
    DisplaySettings display;   // applied when the page is left
    // The cap shown and changed here; it is seeded from the engine's cap in use when there is an
    // engine, otherwise from the saved setting.
    int frameCap = 0;
    // Set by any display row, even if it is toggled back, and checked once on leaving.
    bool displayChanged = false;
    int editing = -1;          // the text row being typed into, or -1
    std::string text;          // what has been typed there
    // The previous pass's state of each Allegro key code, so a held key types once rather than on
    // every 10 ms pass.
    bool keyWasDown[KEY_MAX] = {};
};

// Characters beyond this are dropped without notice.
constexpr size_t MAX_TYPED = 60;

// The character a key types, with or without Shift; 0 for none. Addresses and names only need
// letters, digits and a little punctuation.
char typedChar(int k, bool shift) {
    // Allegro's codes for A to Z run in order, so KEY_C with Shift gives 'A' + 2 = 'C'.
    if (k >= KEY_A && k <= KEY_Z) return static_cast<char>((shift ? 'A' : 'a') + (k - KEY_A));
    // Shifted top-row digits type nothing, while the keypad's digits below ignore Shift.
    if (k >= KEY_0 && k <= KEY_9 && !shift) return static_cast<char>('0' + (k - KEY_0));
    if (k >= KEY_0_PAD && k <= KEY_9_PAD) return static_cast<char>('0' + (k - KEY_0_PAD));
    switch (k) {
    case KEY_STOP: return shift ? '>' : '.';
    case KEY_DEL_PAD: return '.';
    case KEY_MINUS: return shift ? '_' : '-';
    case KEY_MINUS_PAD: return '-';
    case KEY_SLASH: return shift ? '?' : '/';
    case KEY_SLASH_PAD: return '/';
    case KEY_SEMICOLON: return shift ? ':' : ';';
    case KEY_COLON: return ':';
    case KEY_SPACE: return ' ';
    default: return 0;
    }
}

// Any row other than the server row reads the player name.
std::string textValue(int row) { return row == RECORDS_SERVER ? recordsOptions().server : recordsOptions().player; }

// Starts from the stored value, so typing edits it rather than replacing it.
void startTyping(OptionsState& s, int row) {
    s.editing = row;
    s.text = textValue(row);
    // Keys already down (the Enter that began it) type nothing until they are let go.
    for (int k = 0; k < KEY_MAX; ++k) s.keyWasDown[k] = systemDriver().keyDown(k);
}

// Ends typing with Enter: the text is stored and saved, and the row goes back to showing its
// value.
void finishTyping(OptionsState& s) {
    RecordsOptions& o = recordsOptions();
    if (s.editing == RECORDS_SERVER) {
        const size_t first = s.text.find_first_not_of(' ');
        // Trims spaces at both ends: "  x " gives first 2 and last 2, so substr(2, 1) is "x"; all
        // spaces gives "".
        o.server = first == std::string::npos ? "" : s.text.substr(first, s.text.find_last_not_of(' ') - first + 1);
    } else {
        const std::string name = cleanPlayerName(s.text);
        // A name that cleans to nothing keeps the old name, though the options are still saved.
        if (!name.empty()) o.player = name;
    }
    saveRecordsOptions(o);
    s.editing = -1;
}

// One pass of typing: letters, digits and punctuation are added, Backspace takes the last one
// away, Enter keeps the text and Esc leaves it as it was.
void typeInto(OptionsState& s) {
    const SystemDriver& system = systemDriver();
    const bool shift = system.keyDown(KEY_LSHIFT) || system.keyDown(KEY_RSHIFT);
    // Code 0 is skipped. Every key's state is stored on every pass, even after Enter or Esc ends
    // typing partway through the loop.
    for (int k = 1; k < KEY_MAX; ++k) {
        const bool down = system.keyDown(k);
        const bool pressed = down && !s.keyWasDown[k];
        s.keyWasDown[k] = down;
        // Once typing has ended in this pass, later keys are only recorded, never typed.
        if (!pressed || s.editing < 0) continue;
        if (k == KEY_ENTER || k == KEY_ENTER_PAD) {
            finishTyping(s);
        } else if (k == KEY_ESC) {
            // Esc drops the typed text and leaves the stored option as it was; nothing is saved.
            s.editing = -1;
        } else if (k == KEY_BACKSPACE) {
            if (!s.text.empty()) s.text.pop_back();
        } else if (const char c = typedChar(k, shift)) {
            if (s.text.size() < MAX_TYPED) s.text += c;
        }
    }
}

// A cap that is not in the list, such as 75, maps to index 0, so the next Right press moves it to
// 30.
int frameCapIndex(int cap) {
    for (int i = 0; i < FRAME_CAP_COUNT; ++i) {
        if (FRAME_CAPS[i] == cap) return i;
    }
    return 0;
}

// Numeric rows are formatted into the local buffer and fall through to the return at the end; the
// other rows return their text directly.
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
        // A scale of 0 (automatic) is shown in words rather than as a number.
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
    case RECORDS_SERVER:
    case PLAYER_NAME: {
        // While the row is being typed into it shows the typed text with an underscore as a
        // cursor.
        if (s.editing == row) return s.text + "_";
        const std::string value = textValue(row);
        // An empty server or name reads as "Off".
        return value.empty() ? "Off" : value;
    }
    default:
        // Only Controls reaches here; its row has no value of its own.
        return "Keys and buttons";
    }
    return text;
}

// Left (-1) or right (+1) on a row.
void change(OptionsState& s, int row, int way) {
    CAudio& a = audio();
    switch (row) {
    case MUSIC:
        // The new volume is the current one plus or minus 16.
        setMusicVolume(a, a.settingsMusicVolume + way * VOLUME_STEP);
        saveVolumes(a);
        break;
    case EFFECTS:
        setEffectsVolume(a, a.settingsSoundVolume + way * VOLUME_STEP);
        saveVolumes(a);
        queueSound(a, "BUMP_SFX");   // heard at the new loudness
        break;
    case DISPLAY:
        // Two-way toggles ignore the direction.
        s.display.fullscreen = !s.display.fullscreen;
        s.displayChanged = true;
        break;
    case SCALING:
        s.display.filter = s.display.filter == ScaleFilter::Sharp ? ScaleFilter::Smooth : ScaleFilter::Sharp;
        s.displayChanged = true;
        break;
    case WINDOW_SCALE:
        // Adding 5 keeps the sum non-negative for Left: 0 - 1 + 5 = 4, so 0 goes to 4, and 4 + 1 +
        // 5 = 10 % 5 = 0, so 4 goes to 0.
        s.display.windowScale = (s.display.windowScale + way + MAX_WINDOW_SCALE + 1) % (MAX_WINDOW_SCALE + 1);
        s.displayChanged = true;
        break;
    case FRAME_CAP: {
        // Wraps like the window scale: index 0 with Left gives (0 - 1 + 5) % 5 = 4, which is 144.
        const int i = (frameCapIndex(s.frameCap) + way + FRAME_CAP_COUNT) % FRAME_CAP_COUNT;
        s.frameCap = FRAME_CAPS[i];
        // The cap takes effect in the running engine straight away and is also saved for later
        // starts.
        if (CEngine* engine = engineInstance()) engine->setFrameCap(s.frameCap);
        display().saveFrameCap(s.frameCap);
        break;
    }
    case BACKGROUND_PAUSE:
        playOptions().pauseInBackground = !playOptions().pauseInBackground;
        savePlayOptions(playOptions());
        break;
    case FLASHES: {
        // Cycles the style's integer value through 0, 1 and 2; adding 3 turns 0 with Left into 2
        // rather than -1.
        const int style = (static_cast<int>(playOptions().flashes) + way + 3) % 3;
        playOptions().flashes = static_cast<FlashStyle>(style);
        savePlayOptions(playOptions());
        break;
    }
    default:
        break;
    }
}

// What Enter or a click does: text rows start typing, Controls opens its own page, and every other
// row changes as Right would.
void act(OptionsState& s, int row) {
    if (row == RECORDS_SERVER || row == PLAYER_NAME) {
        startTyping(s, row);
    } else if (row == CONTROLS) {
        showControlsPage();
    } else {
        change(s, row, +1);
    }
}

// Each row's band starts 15 px (a third of the spacing) above its text: y = 170 gives (170 - 130 +
// 15) / 46 = 1.
int rowAt(int y) {
    const int row = (y - FIRST_ROW_Y + ROW_SPACING / 3) / ROW_SPACING;
    // The lower bound is needed because division truncates toward zero: y = 100 gives -15 / 46 =
    // 0, which would otherwise read as row 0.
    return y >= FIRST_ROW_Y - ROW_SPACING / 3 && row >= 0 && row < ROW_COUNT ? row : -1;
}

// Redraws the whole page each pass. The marked row is highlighted, only value rows get arrows, and
// the hint at the bottom changes while typing.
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
        if (row == CONTROLS || row == RECORDS_SERVER || row == PLAYER_NAME) {
            ttf_textprintf_centre_aa(buffer, body, VALUE_X, y, colour, "%s", value.c_str());
        } else {
            ttf_textprintf_centre_aa(buffer, body, VALUE_X, y, colour, "<   %s   >", value.c_str());
        }
    }
    ttf_textprintf_centre_aa(buffer, body, buffer->w / 2, PANEL_Y2 - 70, 0, "%s",
                             s.editing >= 0 ? "Type, then Enter keeps it and Esc leaves it as it was."
                                            : "Up and Down choose, Left and Right change, Enter acts. Esc returns.");
}

}  // namespace

void showOptionsPage() {
    CDisplay& screen = display();
    SystemDriver& system = systemDriver();
    CInput& in = input();
    OptionsState s;
    // Starts from the current display settings, so an untouched page leaves displayChanged false
    // and changes nothing.
    s.display = screen.displaySettings();
    s.frameCap = screen.maxFpsSetting;
    if (CEngine* engine = engineInstance()) s.frameCap = engine->frameCapInUse();

    runPage([&] {
        // A typing pass skips readPageMoves, so Esc ends the typing without closing the page, and
        // the arrows do not move rows.
        if (s.editing >= 0) {
            typeInto(s);
            drawPage(screen.backBuffer, s);
            screen.present();
            return PageStep::STAY;
        }
        const PageMoves moves = readPageMoves(in);
        if (moves.back) return moves.backByEsc ? PageStep::CLOSE_BY_ESC : PageStep::CLOSE;
        // Up from row 0 wraps to row 10, Controls.
        if (moves.up) s.row = (s.row + ROW_COUNT - 1) % ROW_COUNT;
        if (moves.down) s.row = (s.row + 1) % ROW_COUNT;
        // All of a pass's moves apply in order, so a Down and a Right pressed together change the
        // newly marked row.
        if (moves.left) change(s, s.row, -1);
        if (moves.right) change(s, s.row, +1);
        if (moves.act) act(s, s.row);

        // Only the pointer's height picks the row; its x is used below to pick the left arrow.
        const int pointed = rowAt(system.mouseY());
        if (queryAction(in, pagekeys::LEFT_PRESSED) && pointed >= 0) {
            s.row = pointed;
            const int offset = system.mouseX() - VALUE_X;
            // The left arrow is hit when the click is 85 to 170 px left of the value's middle:
            // mouseX 600 gives offset -100 and changes the row by -1. Anywhere else on the row,
            // including the right arrow, acts, which for a value row is +1.
            if (pointed != CONTROLS && pointed != RECORDS_SERVER && pointed != PLAYER_NAME && offset < -ARROW_REACH / 2 && offset > -ARROW_REACH) {
                change(s, pointed, -1);
            } else {
                act(s, pointed);
            }
        }
        drawPage(screen.backBuffer, s);
        screen.present();
        return PageStep::STAY;
    });

    // The display is rebuilt at most once per visit, and only if some display row was touched.
    if (s.displayChanged) screen.changeDisplay(s.display);
    // Polls again so the closing key now reads as held rather than just pressed, and the screen
    // below does not act on it.
    pollInput(in);
}
