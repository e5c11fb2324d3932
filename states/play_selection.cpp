// The course selection screen and its help page: mode, rider and course are picked here.
#include <cstdlib>

#include "assets/asset_registry.h"
#include "assets/ttf.h"
#include "audio/audio.h"
#include "core/close_button.h"
#include "core/display.h"
#include "core/engine.h"
#include "core/system_driver.h"
#include "core/timer.h"
#include "input/input.h"
#include "states/play_state.h"

namespace {

constexpr ActionQuery LEFT_PRESSED{DEVICE_MOUSE, MOUSE_LEFT, CONTROL_JUST_PRESSED};
constexpr ActionQuery F1_PRESSED{DEVICE_KEYBOARD, SLOT_F1, CONTROL_JUST_PRESSED};
constexpr ActionQuery F2_PRESSED{DEVICE_KEYBOARD, SLOT_F2, CONTROL_JUST_PRESSED};
constexpr ActionQuery ESC_PRESSED{DEVICE_KEYBOARD, SLOT_ESC, CONTROL_JUST_PRESSED};
constexpr ActionQuery ESC_RELEASED{DEVICE_KEYBOARD, SLOT_ESC, CONTROL_JUST_RELEASED};
constexpr ActionQuery ESC_HELD{DEVICE_KEYBOARD, SLOT_ESC, CONTROL_HELD};
constexpr ActionQuery ENTER_PRESSED{DEVICE_KEYBOARD, SLOT_ENTER, CONTROL_JUST_PRESSED};
constexpr ActionQuery SPACE_PRESSED{DEVICE_KEYBOARD, SLOT_SPACE, CONTROL_JUST_PRESSED};

// The screen is static apart from the swaying hint, so a pass every 10 ms is plenty; it keeps
// the loop off a whole core and still samples the controls far faster than anyone presses.
constexpr unsigned int PASS_MILLISECONDS = 10;

// Buttons are hit strictly inside their bounds.
struct Box {
    int x1, y1, x2, y2;
    // Bounds are exclusive: x 17 on DOZIVAR_BUTTON's left edge is a miss.
    bool contains(int x, int y) const { return x1 < x && x < x2 && y1 < y && y < y2; }
};

constexpr Box DOZIVAR_BUTTON{17, 15, 192, 76};
constexpr Box PRACTICE_BUTTON{17, 93, 192, 155};
constexpr Box QUIT_BUTTON{831, 14, 1006, 76};
constexpr Box JUNO_BUTTON{320, 14, 496, 193};
constexpr Box TALI_BUTTON{525, 14, 700, 193};
constexpr Box COURSE_AREA{103, 236, 919, 714};
constexpr int COURSE_LEFT = 103;
constexpr int COURSE_SPACING = 204;

// Lit rectangles copied from the highlighted screen: x, y, width, height.
struct Rect {
    int x, y, w, h;
};

constexpr Rect QUIT_LIT{830, 13, 177, 64};
constexpr Rect JUNO_LIT{320, 12, 177, 183};
constexpr Rect TALI_LIT{523, 12, 179, 183};
constexpr Rect DOZIVAR_LIT{16, 14, 177, 62};
constexpr Rect PRACTICE_LIT{16, 92, 177, 63};
// Indexed by course number minus one.
constexpr Rect COURSE_LIT[4] = {{102, 234, 205, 481}, {307, 234, 203, 481}, {510, 234, 204, 481}, {714, 234, 206, 481}};

// Copies the same rectangle from the highlighted screen image onto dest at the same place.
void lightUp(BITMAP* dest, const Rect& r) { blitByTag(dest, "LEV_SEL_G_IMG", r.x, r.y, r.x, r.y, r.w, r.h); }

// The course column under the pointer, or -1.
int courseUnderPointer(int x, int y) {
    if (!COURSE_AREA.contains(x, y)) return -1;
    // Columns are 204 pixels wide from x 103. For example, x 510 gives 407 / 204 = 1, which is
    // course 2, and x 918 gives course 4. The clamp keeps the result within 1 to 4.
    const int course = (x - COURSE_LEFT) / COURSE_SPACING + 1;
    return course < 1 ? 1 : (course > 4 ? 4 : course);
}

}  // namespace

// Shuts the engine down when one exists, then exits with status 0 and never returns.
void CStatePlay::quitGame() {
    if (CEngine* engine = engineInstance()) engine->shutdown();
    std::exit(0);
}

void CStatePlay::quitIfCloseRequested() {
    if (closeRequested()) quitGame();
}

// Polls until Esc is up or the window is closed, so that the release is used up here. Otherwise
// the selection screen would see ESC_RELEASED and leave.
void CStatePlay::waitForEscRelease() {
    SystemDriver& system = systemDriver();
    CInput& in = input();
    do {
        system.rest(PASS_MILLISECONDS);
        pollInput(in);
        serviceAudio(audio());
    } while (queryAction(in, ESC_HELD) && !closeRequested());
}

void CStatePlay::runSelectionScreen() {
    CDisplay& screen = display();
    SystemDriver& system = systemDriver();
    CInput& in = input();
    CAudio& sound = audio();
    const int w = system.screenWidth();
    const int h = system.screenHeight();

    // Cleared on every entry so that an earlier Esc does not carry over.
    world.leaveRequested = 0;
    bool done = false;
    blitByTag(screen.backBuffer, "LEV_SEL_IMG", 0, 0, 0, 0, w, h);

    while (!done) {
        pollInput(in);
        serviceAudio(sound);
        // The window's close button leaves the game from here as the quit button does.
        quitIfCloseRequested();
        const int x = system.mouseX();
        const int y = system.mouseY();

        // The buttons do not overlap one another or the course area, so a click changes at most
        // one setting.
        if (queryAction(in, LEFT_PRESSED)) {
            if (DOZIVAR_BUTTON.contains(x, y)) {
                world.practiceMode = 0;
                queueSound(sound, "BUMP_SFX");
            }
            if (PRACTICE_BUTTON.contains(x, y)) {
                world.practiceMode = 1;
                queueSound(sound, "BUMP_SFX");
            }
            if (QUIT_BUTTON.contains(x, y)) quitGame();
            if (JUNO_BUTTON.contains(x, y)) {
                world.characterIsJuno = 1;
                queueSound(sound, "BUMP_SFX");
            }
            if (TALI_BUTTON.contains(x, y)) {
                world.characterIsJuno = 0;
                queueSound(sound, "BUMP_SFX");
            }
        }
        const bool quitHovered = QUIT_BUTTON.contains(x, y);
        // Follows the pointer on every pass and is -1 outside the course area. Enter and Space
        // therefore start only the course under the pointer.
        world.courseNumber = courseUnderPointer(x, y);

        // Esc acts on release, which lets waitForEscRelease keep a Esc used to close the help page
        // from also leaving.
        if (queryAction(in, ESC_RELEASED)) {
            done = true;
            world.leaveRequested = 1;
        }
        if (queryAction(in, F1_PRESSED)) showHelpPage();
        if (queryAction(in, F2_PRESSED)) showRecordsPage();
        // A click on a course both picks it and ends the loop.
        if (world.courseNumber >= 1 && world.courseNumber <= 4 &&
            (queryAction(in, ENTER_PRESSED) || queryAction(in, SPACE_PRESSED) || queryAction(in, LEFT_PRESSED))) {
            done = true;
            queueSound(sound, "BUMP_SFX");
        }

        BITMAP* buffer = screen.backBuffer;
        blitByTag(buffer, "LEV_SEL_IMG", 0, 0, 0, 0, w, h);
        if (quitHovered) lightUp(buffer, QUIT_LIT);
        lightUp(buffer, world.characterIsJuno ? JUNO_LIT : TALI_LIT);
        lightUp(buffer, world.practiceMode ? PRACTICE_LIT : DOZIVAR_LIT);
        if (world.courseNumber >= 1 && world.courseNumber <= 4) lightUp(buffer, COURSE_LIT[world.courseNumber - 1]);
        // Over 64 ticks, (playClock >> 1) & 31 runs from 0 to 31, so sway goes from 16 down to
        // -15. Its absolute value moves the hint left and back; at clock 20 the value is 10, sway
        // is 6 and the offset is w/2 - 10.
        const int sway = 16 - ((playClock.load() >> 1) & 31);
        ttf_textprintf_centre_aa(buffer, fontRegistry().get("ANKLE_HG_TTF"), w / 2 - 16 + (sway < 0 ? -sway : sway),
                                 h - 50, 0, "Press F1 for Help!");
        screen.present();

        // No rest after the final pass, so the course build starts straight away.
        if (!done) system.rest(PASS_MILLISECONDS);
    }
}

void CStatePlay::showHelpPage() {
    CDisplay& screen = display();
    SystemDriver& system = systemDriver();
    CInput& in = input();
    CAudio& sound = audio();

    // The cursor is hidden and the mouse captured only while the page shows; both are restored on
    // the way out.
    screen.setCursorVisible(0);
    setMouseCapture(in, 1);
    blitByTag(screen.backBuffer, "HELP_IMG", 0, 0, 0, 0, system.screenWidth(), system.screenHeight());
    screen.present();
    bool closedByEsc = false;
    for (;;) {
        pollInput(in);
        serviceAudio(sound);
        quitIfCloseRequested();
        // F1 closes the page it opened, and so do a click, Space or Enter.
        if (queryAction(in, F1_PRESSED) || queryAction(in, LEFT_PRESSED)) break;
        if (queryAction(in, ESC_PRESSED)) {
            closedByEsc = true;
            break;
        }
        if (queryAction(in, SPACE_PRESSED) || queryAction(in, ENTER_PRESSED)) break;
        system.rest(PASS_MILLISECONDS);
    }
    // Only Esc needs waiting for, because only its release means something to the selection
    // screen.
    if (closedByEsc) waitForEscRelease();
    screen.setCursorVisible(1);
    setMouseCapture(in, 0);
    // The closing key is now held rather than just pressed, so the selection does not act on it.
    pollInput(in);
}
