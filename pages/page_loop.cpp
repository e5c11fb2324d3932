#include "pages/page_loop.h"


#include <cstdlib>

#include "assets/asset_registry.h"
#include "assets/ttf.h"
#include "audio/audio.h"
#include "core/close_button.h"
#include "engine/engine.h"
#include "core/system_driver.h"
#include "input/input.h"

namespace {

// The pages are static apart from a swaying hint, so a pass every 10 ms is plenty; it keeps the
// loop off a whole core and still samples the controls far faster than anyone presses.
constexpr unsigned int PASS_MILLISECONDS = 10;

}  // namespace

PageStep runPage(const std::function<PageStep()>& step) {
    SystemDriver& system = systemDriver();
    CInput& in = input();
    for (;;) {
        pollInput(in);
        serviceAudio(audio());
        quitIfCloseRequested();
        const PageStep outcome = step();
        if (outcome == PageStep::CLOSE_BY_ESC) waitForEscRelease();
        if (outcome != PageStep::STAY) return outcome;
        system.rest(PASS_MILLISECONDS);
    }
}

void quitGame() {
    if (CEngine* engine = engineInstance()) engine->shutdown();
    std::exit(0);
}

void quitIfCloseRequested() {
    if (closeRequested()) quitGame();
}

void waitForEscRelease() {
    SystemDriver& system = systemDriver();
    CInput& in = input();
    do {
        system.rest(PASS_MILLISECONDS);
        pollInput(in);
        serviceAudio(audio());
    } while (queryAction(in, pagekeys::ESC_HELD) && !closeRequested());
}

void drawPagePanel(BITMAP* buffer, const char* title) {
    blitByTag(buffer, "LEV_SEL_IMG", 0, 0, 0, 0, buffer->w, buffer->h);
    rectfill(buffer, PANEL_X1, PANEL_Y1, PANEL_X2, PANEL_Y2, makecol(255, 255, 255));
    for (int i = 0; i < 3; ++i) rect(buffer, PANEL_X1 + i, PANEL_Y1 + i, PANEL_X2 - i, PANEL_Y2 - i, makecol(0, 0, 0));
    ttf_textprintf_centre_aa(buffer, fontRegistry().get("ANKLE_HG_TTF"), buffer->w / 2, 60, 0, "%s", title);
}

namespace {

bool keyPressed(const CInput& in, int slot) { return queryAction(in, {DEVICE_KEYBOARD, slot, CONTROL_JUST_PRESSED}) != 0; }

bool padButtonPressed(const CInput& in, int button) {
    for (int j = 0; j < in.joystickCount && j < MAX_POLLED_JOYSTICKS; ++j) {
        if (queryAction(in, {DEVICE_JOYSTICK_FIRST + j, button, CONTROL_JUST_PRESSED})) return true;
    }
    return false;
}

// The pad's stick or pad pushed this pass: its direction flags, in the order left, up, right,
// down (the first flags of the two axes, then the second ones).
bool padPushed(const CInput& in, int direction) {
    for (int j = 0; j < in.joystickCount && j < MAX_POLLED_JOYSTICKS; ++j) {
        if (in.joystickAxes[j][direction] == CONTROL_JUST_PRESSED) return true;
    }
    return false;
}

constexpr int PAD_SOUTH = 0, PAD_EAST = 1, PAD_BACK = 6;

}  // namespace

PageMoves readPageMoves(const CInput& in) {
    PageMoves m;
    m.left = keyPressed(in, slotOfKeyCode(KEY_LEFT)) || padPushed(in, 0);
    m.up = keyPressed(in, slotOfKeyCode(KEY_UP)) || padPushed(in, 1);
    m.right = keyPressed(in, slotOfKeyCode(KEY_RIGHT)) || padPushed(in, 2);
    m.down = keyPressed(in, slotOfKeyCode(KEY_DOWN)) || padPushed(in, 3);
    m.act = keyPressed(in, SLOT_ENTER) || keyPressed(in, SLOT_SPACE) || padButtonPressed(in, PAD_SOUTH);
    m.backByEsc = keyPressed(in, SLOT_ESC);
    m.back = m.backByEsc || padButtonPressed(in, PAD_EAST) || padButtonPressed(in, PAD_BACK);
    return m;
}
