#include "pages/selection_page.h"

#include "assets/asset_registry.h"
#include "assets/ttf.h"
#include "audio/audio.h"
#include "core/display.h"
#include "core/play_clock.h"
#include "core/system_driver.h"
#include "input/input.h"
#include "pages/help_page.h"
#include "pages/page_keys.h"
#include "pages/page_loop.h"
#include "pages/records_page.h"
#include "ride/ride.h"

namespace {

using namespace pagekeys;

// Buttons are hit strictly inside their bounds.
struct Box {
    int x1, y1, x2, y2;
    bool contains(int x, int y) const { return x1 < x && x < x2 && y1 < y && y < y2; }
};

constexpr Box DOZIVAR_BUTTON{17, 15, 192, 76};
constexpr Box PRACTICE_BUTTON{17, 93, 192, 155};
constexpr Box QUIT_BUTTON{831, 14, 1006, 76};
constexpr Box JUNO_BUTTON{320, 14, 496, 193};
constexpr Box TALI_BUTTON{525, 14, 700, 193};

// The buttons that set a choice of the run, the mode and the rider; a click on one sounds a bump.
// No two buttons overlap.
struct ChoiceButton {
    Box box;
    uint8_t PlayWorld::*field;
    uint8_t value;
};
const ChoiceButton CHOICE_BUTTONS[] = {
    {DOZIVAR_BUTTON, &PlayWorld::practiceMode, 0},
    {PRACTICE_BUTTON, &PlayWorld::practiceMode, 1},
    {JUNO_BUTTON, &PlayWorld::characterIsJuno, 1},
    {TALI_BUTTON, &PlayWorld::characterIsJuno, 0},
};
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
constexpr Rect COURSE_LIT[4] = {{102, 234, 205, 481}, {307, 234, 203, 481}, {510, 234, 204, 481}, {714, 234, 206, 481}};

void lightUp(BITMAP* dest, const Rect& r) { blitByTag(dest, "LEV_SEL_G_IMG", r.x, r.y, r.x, r.y, r.w, r.h); }

// The course column under the pointer, or -1.
int courseUnderPointer(int x, int y) {
    if (!COURSE_AREA.contains(x, y)) return -1;
    const int course = (x - COURSE_LEFT) / COURSE_SPACING + 1;
    return course < 1 ? 1 : (course > 4 ? 4 : course);
}

}  // namespace

void runSelectionPage(Ride& ride) {
    PlayWorld& world = ride.world;
    CDisplay& screen = display();
    SystemDriver& system = systemDriver();
    CInput& in = input();
    CAudio& sound = audio();
    const int w = system.screenWidth();
    const int h = system.screenHeight();

    world.leaveRequested = 0;
    blitByTag(screen.backBuffer, "LEV_SEL_IMG", 0, 0, 0, 0, w, h);

    runPage([&] {
        bool done = false;
        const int x = system.mouseX();
        const int y = system.mouseY();

        if (queryAction(in, LEFT_PRESSED)) {
            for (const ChoiceButton& choice : CHOICE_BUTTONS) {
                if (!choice.box.contains(x, y)) continue;
                world.*choice.field = choice.value;
                queueSound(sound, "BUMP_SFX");
            }
            if (QUIT_BUTTON.contains(x, y)) quitGame();
        }
        const bool quitHovered = QUIT_BUTTON.contains(x, y);
        world.courseNumber = courseUnderPointer(x, y);

        if (queryAction(in, ESC_RELEASED)) {
            done = true;
            world.leaveRequested = 1;
        }
        if (queryAction(in, F1_PRESSED)) showHelpPage();
        if (queryAction(in, F2_PRESSED)) showRecordsPage(ride);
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
        const int sway = 16 - ((PlayClock::now() >> 1) & 31);
        ttf_textprintf_centre_aa(buffer, fontRegistry().get("ANKLE_HG_TTF"), w / 2 - 16 + (sway < 0 ? -sway : sway),
                                 h - 50, 0, "Press F1 for Help!");
        screen.present();
        return done ? PageStep::CLOSE : PageStep::STAY;
    });
}
