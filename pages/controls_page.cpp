/*
 * Runs the controls page as runPage passes over a small state: the lit row and column, and whether
 * a new binding is awaited. While it waits, each pass hands the input to takeBinding, which either
 * stores the key or pad button in the shared controlBindings and saves them, or refuses it with a
 * warning. Otherwise the pass reads page moves and clicks, and act either starts the wait or
 * resets every binding. Each pass then redraws the whole grid from the bindings.
 */
#include "pages/controls_page.h"

#include <allegro.h>

#include <cstdio>
#include <string>

#include "assets/asset_registry.h"
#include "assets/ttf.h"
#include "core/display.h"
#include "core/system_driver.h"
#include "input/input.h"
#include "input/ride_controls.h"
#include "pages/page_loop.h"

namespace {

// Rows: one per action, then "Reset to defaults". Columns: the keyboard's key, the pad's button.
constexpr int RESET_ROW = RIDE_ACTION_COUNT;
// There is one row per ride action plus the reset row, and moving up from row 0 wraps to the reset
// row.
constexpr int ROW_COUNT = RIDE_ACTION_COUNT + 1;
enum Column { KEYBOARD, PAD };

constexpr int FIRST_ROW_Y = 200;
constexpr int ROW_SPACING = 60;
constexpr int LABEL_X = 120;
constexpr int COLUMN_X[2] = {520, 780};
constexpr int COLUMN_HALF_WIDTH = 120;

// The page's whole state. The warning holds the last refusal until the next act clears it.
struct ControlsState {
    int row = 0;
    int column = KEYBOARD;
    bool waiting = false;   // for the new key or button of (row, column)
    std::string warning;
};

struct KeyName {
    int code;
    const char* name;
};
// Names for the keys that the ranges in keyName do not cover. A code found in neither shows as
// "Key <code>".
constexpr KeyName KEY_NAMES[] = {
    {KEY_LEFT, "Left"},     {KEY_RIGHT, "Right"},   {KEY_UP, "Up"},         {KEY_DOWN, "Down"},
    {KEY_SPACE, "Space"},   {KEY_ENTER, "Enter"},   {KEY_TAB, "Tab"},       {KEY_BACKSPACE, "Backspace"},
    {KEY_LSHIFT, "Left Shift"}, {KEY_RSHIFT, "Right Shift"}, {KEY_LCONTROL, "Left Ctrl"},
    {KEY_RCONTROL, "Right Ctrl"}, {KEY_ALT, "Alt"}, {KEY_ALTGR, "AltGr"},   {KEY_INSERT, "Insert"},
    {KEY_DEL, "Delete"},    {KEY_HOME, "Home"},     {KEY_END, "End"},       {KEY_PGUP, "Page Up"},
    {KEY_PGDN, "Page Down"}, {KEY_COMMA, ","},      {KEY_STOP, "."},        {KEY_SLASH, "/"},
    {KEY_SEMICOLON, ";"},   {KEY_QUOTE, "'"},       {KEY_OPENBRACE, "["},   {KEY_CLOSEBRACE, "]"},
    {KEY_MINUS, "-"},       {KEY_EQUALS, "="},      {KEY_BACKSLASH, "\\"},
};

}  // namespace

// A key as the page shows it.
std::string keyName(int code) {
    // Letters, digits, pad digits and F keys are worked out from contiguous code ranges. For
    // example, KEY_A + 2 shows as "C" and KEY_F1 + 2 shows as "F3".
    if (code >= KEY_A && code <= KEY_Z) return std::string(1, static_cast<char>('A' + code - KEY_A));
    if (code >= KEY_0 && code <= KEY_9) return std::string(1, static_cast<char>('0' + code - KEY_0));
    if (code >= KEY_0_PAD && code <= KEY_9_PAD) return "Pad " + std::to_string(code - KEY_0_PAD);
    if (code >= KEY_F1 && code <= KEY_F12) return "F" + std::to_string(code - KEY_F1 + 1);
    for (const KeyName& k : KEY_NAMES) {
        if (k.code == code) return k.name;
    }
    return "Key " + std::to_string(code);
}

namespace {

// Buttons are stored from zero and shown from one, so button 0 is "Button 1". NO_BUTTON shows as
// the stick.
std::string buttonName(int button) { return button == NO_BUTTON ? "Stick" : "Button " + std::to_string(button + 1); }

// The first key pressed this pass that can be bound (not Esc), or 0.
int keyJustPressed(const CInput& in) {
    // Slots are scanned in order, so when two keys go down in the same pass the lower slot wins.
    // Esc is left out because it ends the wait.
    for (int slot = 0; slot < KEY_SLOT_COUNT; ++slot) {
        if (slot == SLOT_ESC) continue;
        if (queryAction(in, {DEVICE_KEYBOARD, slot, CONTROL_JUST_PRESSED})) return keyCodeOfSlot(slot);
    }
    return 0;
}

int buttonJustPressed(const CInput& in) {
    // Only the first MAX_POLLED_JOYSTICKS pads are looked at, and only the button number is
    // returned, so the same button on any of them binds alike.
    for (int j = 0; j < in.joystickCount && j < MAX_POLLED_JOYSTICKS; ++j) {
        for (int b = 0; b < JOYSTICK_BUTTON_COUNT; ++b) {
            if (queryAction(in, {DEVICE_JOYSTICK_FIRST + j, b, CONTROL_JUST_PRESSED})) return b;
        }
    }
    return NO_BUTTON;
}

// Binds what was pressed to the waited-for action; a key or button another action holds is
// refused. True once the wait is over.
bool takeBinding(ControlsState& s, const CInput& in) {
    ControlBindings& b = controlBindings();
    // Esc ends the wait with the binding unchanged. Returning true is what clears waiting in
    // showControlsPage.
    if (queryAction(in, pagekeys::ESC_PRESSED)) return true;
    if (s.column == KEYBOARD) {
        const int key = keyJustPressed(in);
        if (!key) return false;
        // A holder of 0 or more is the action already bound to that key. The wait then ends with
        // the warning and nothing changed.
        const int holder = actionHoldingKey(b, key, s.row);
        if (holder >= 0) {
            s.warning = keyName(key) + " is already " + rideActionName(holder);
            return true;
        }
        b.key[s.row] = key;
    } else {
        const int button = buttonJustPressed(in);
        if (button == NO_BUTTON) return false;
        const int holder = actionHoldingButton(b, button, s.row);
        if (holder >= 0) {
            s.warning = buttonName(button) + " is already " + rideActionName(holder);
            return true;
        }
        b.padButton[s.row] = button;
    }
    // Saving happens only after a binding actually changes. The refused and nothing-pressed cases
    // return before this.
    saveBindings(b);
    return true;
}

void act(ControlsState& s) {
    // Clearing the warning on each act keeps an old refusal from standing under a new choice.
    s.warning.clear();
    if (s.row == RESET_ROW) {
        // Reset replaces the whole bindings object with the defaults and saves them at once, with
        // no wait.
        controlBindings() = defaultBindings();
        saveBindings(controlBindings());
    } else {
        s.waiting = true;
    }
}

void drawPage(BITMAP* buffer, const ControlsState& s) {
    drawPagePanel(buffer, "Controls");
    ALFONT_FONT* body = fontRegistry().get("ANKLE_LG_TTF");
    const ControlBindings& b = controlBindings();
    const int lit = makecol(40, 110, 200);
    ttf_textprintf_centre_aa(buffer, body, COLUMN_X[KEYBOARD], FIRST_ROW_Y - 60, 0, "Keyboard");
    ttf_textprintf_centre_aa(buffer, body, COLUMN_X[PAD], FIRST_ROW_Y - 60, 0, "Pad");
    for (int row = 0; row < ROW_COUNT; ++row) {
        const int y = FIRST_ROW_Y + row * ROW_SPACING;
        if (row == RESET_ROW) {
            ttf_textprintf_aa(buffer, body, LABEL_X, y, row == s.row ? lit : 0, "Reset to defaults");
            continue;
        }
        ttf_textprintf_aa(buffer, body, LABEL_X, y, 0, "%s", rideActionName(row));
        for (int column : {KEYBOARD, PAD}) {
            const bool chosen = row == s.row && column == s.column;
            if (chosen) {
                // The chosen cell gets a pale box 240 pixels wide, the same span that cellAt takes
                // clicks in.
                rectfill(buffer, COLUMN_X[column] - COLUMN_HALF_WIDTH, y - 8, COLUMN_X[column] + COLUMN_HALF_WIDTH, y + 34,
                         makecol(225, 235, 250));
            }
            const std::string text = chosen && s.waiting ? "Press..."
                                     : column == KEYBOARD ? keyName(b.key[row])
                                                          : buttonName(b.padButton[row]);
            ttf_textprintf_centre_aa(buffer, body, COLUMN_X[column], y, chosen ? lit : 0, "%s", text.c_str());
        }
    }
    const char* hint = s.waiting ? "Press the new key or button; Esc leaves it as it was."
                                 : "Enter changes the one chosen. Esc returns.";
    // The warning line is drawn on every pass, and when it is empty it shows nothing.
    ttf_textprintf_centre_aa(buffer, body, buffer->w / 2, PANEL_Y2 - 110, makecol(200, 30, 30), "%s", s.warning.c_str());
    ttf_textprintf_centre_aa(buffer, body, buffer->w / 2, PANEL_Y2 - 70, 0, "%s", hint);
}

// The row and column under the pointer, or false.
bool cellAt(int x, int y, int& row, int& column) {
    // Adding a third of the spacing before dividing lets a point up to 20 pixels above a row's
    // text count for that row. With rows at 200 and 260, y 185 gives (185-200+20)/60 = 0 and y 245
    // gives 65/60 = 1.
    row = (y - FIRST_ROW_Y + ROW_SPACING / 3) / ROW_SPACING;
    // Integer division truncates toward zero, so points a little above 180 would also come out as
    // row 0; this test drops everything above 180.
    if (y < FIRST_ROW_Y - ROW_SPACING / 3 || row < 0 || row >= ROW_COUNT) return false;
    // The reset row has no columns: only its label area, from x 100 to the keyboard column's
    // centre, takes a click.
    if (row == RESET_ROW) return x > LABEL_X - 20 && x < COLUMN_X[KEYBOARD];
    for (int c : {KEYBOARD, PAD}) {
        // A click between the two cell spans matches no column and is ignored.
        if (x > COLUMN_X[c] - COLUMN_HALF_WIDTH && x < COLUMN_X[c] + COLUMN_HALF_WIDTH) {
            column = c;
            return true;
        }
    }
    return false;
}

}  // namespace

void showControlsPage() {
    CDisplay& screen = display();
    SystemDriver& system = systemDriver();
    CInput& in = input();
    ControlsState s;
    runPage([&] {
        if (s.waiting) {
            if (takeBinding(s, in)) {
                s.waiting = false;
                // Esc that ended the wait is still down: the page must not take it as its own.
                if (queryAction(in, pagekeys::ESC_PRESSED)) waitForEscRelease();
            }
        } else {
            const PageMoves moves = readPageMoves(in);
            // backByEsc tells runPage that the page closed on Esc rather than on another back
            // move.
            if (moves.back) return moves.backByEsc ? PageStep::CLOSE_BY_ESC : PageStep::CLOSE;
            if (moves.up) s.row = (s.row + ROW_COUNT - 1) % ROW_COUNT;
            if (moves.down) s.row = (s.row + 1) % ROW_COUNT;
            // With only two columns, left and right both toggle between them.
            if (moves.left || moves.right) s.column = s.column == KEYBOARD ? PAD : KEYBOARD;
            if (moves.act) act(s);
            // Column starts as the lit one, so a click on the reset row, where cellAt leaves it
            // alone, keeps that column lit.
            int row = 0, column = s.column;
            // A click lights the cell and acts at once, the same as moving there and pressing
            // Enter.
            if (queryAction(in, pagekeys::LEFT_PRESSED) && cellAt(system.mouseX(), system.mouseY(), row, column)) {
                s.row = row;
                s.column = column;
                act(s);
            }
        }
        drawPage(screen.backBuffer, s);
        screen.present();
        return PageStep::STAY;
    });
}
