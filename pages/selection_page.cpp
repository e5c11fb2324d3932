/*
 * Runs the course selection as a per-frame loop over the ride's world. Each frame it moves the
 * pointer between fixed stops when arrows or a pad are used, writes clicked choices straight into
 * `world` through member pointers, and sets `world.courseNumber` from the column under the
 * pointer. Function keys open the other pages, which run inside this loop. The screen is redrawn
 * from the plain picture every frame, with chosen parts copied from the lit picture. Only a race
 * chosen on the records page fills the returned outcome; other endings are left in `world` or end
 * the loop through a CLOSE step.
 */
#include "pages/selection_page.h"

#include "assets/asset_registry.h"
#include "assets/ttf.h"
#include "audio/audio.h"
#include "core/display.h"
#include "core/play_clock.h"
#include "core/system_driver.h"
#include "input/input.h"
#include "pages/editor_page.h"
#include "options/play_options.h"
#include "pages/help_page.h"
#include "pages/options_page.h"
#include "pages/own_courses_page.h"
#include "pages/page_loop.h"
#include "pages/records_page.h"
#include "ride/ride.h"

namespace {

using namespace pagekeys;

// Buttons are hit strictly inside their bounds.
struct Box {
    int x1, y1, x2, y2;
    // The bounds are strict, so a point on an edge is outside: x == 17 misses the DoziVar button.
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
    // A pointer to member lets one loop set either `practiceMode` or `characterIsJuno`, depending
    // on the entry.
    uint8_t PlayWorld::*field;
    uint8_t value;
};
const ChoiceButton CHOICE_BUTTONS[] = {
    {DOZIVAR_BUTTON, &PlayWorld::practiceMode, 0},
    {PRACTICE_BUTTON, &PlayWorld::practiceMode, 1},
    {JUNO_BUTTON, &PlayWorld::characterIsJuno, 1},
    {TALI_BUTTON, &PlayWorld::characterIsJuno, 0},
};
// The area starts at COURSE_LEFT and is 816 wide, which is four columns of COURSE_SPACING.
constexpr Box COURSE_AREA{103, 236, 919, 714};
constexpr int COURSE_LEFT = 103;
constexpr ActionQuery G_PRESSED{DEVICE_KEYBOARD, KEY_G - 1, CONTROL_JUST_PRESSED};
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
// Each lit rectangle is copied from the same place in the lit picture, so it lands over the
// matching part of the plain picture.
constexpr Rect COURSE_LIT[4] = {{102, 234, 205, 481}, {307, 234, 203, 481}, {510, 234, 204, 481}, {714, 234, 206, 481}};

void lightUp(BITMAP* dest, const Rect& r) { blitByTag(dest, "LEV_SEL_G_IMG", r.x, r.y, r.x, r.y, r.w, r.h); }

// The course column under the pointer, or -1.
int courseUnderPointer(int x, int y) {
    if (!COURSE_AREA.contains(x, y)) return -1;
    // Example: x = 500 gives (500 - 103) / 204 = 1, so course 2. The strict bounds let x run from
    // 104 to 918, which gives quotients 0 to 3, and the clamp holds the result to 1..4.
    const int course = (x - COURSE_LEFT) / COURSE_SPACING + 1;
    return course < 1 ? 1 : (course > 4 ? 4 : course);
}

// Without a mouse the arrow keys or a pad move the pointer from stop to stop: along the buttons
// at the top, along the courses below, and between the two rows.
struct Stop {
    int x, y;
};
constexpr Stop BUTTON_STOPS[] = {{104, 45}, {104, 124}, {408, 103}, {612, 103}, {918, 45}};
constexpr Stop COURSE_STOPS[] = {{205, 475}, {409, 475}, {613, 475}, {817, 475}};

template <size_t N>
int nearestStop(const Stop (&stops)[N], int x, int y) {
    // Squared distances are compared, so no square root is needed. Ties keep the earlier stop
    // because the test is strictly less.
    int best = 0;
    long bestDistance = -1;
    for (size_t i = 0; i < N; ++i) {
        const long dx = stops[i].x - x, dy = stops[i].y - y;
        const long d = dx * dx + dy * dy;
        if (bestDistance < 0 || d < bestDistance) bestDistance = d, best = static_cast<int>(i);
    }
    return best;
}

void moveBetweenStops(const PageMoves& moves, SystemDriver& system) {
    if (!moves.left && !moves.right && !moves.up && !moves.down) return;
    const int x = system.mouseX(), y = system.mouseY();
    // The row is chosen by the midpoint between the two rows' y values: (103 + 475) / 2 = 289. A
    // pointer below 289 counts as on the courses.
    const bool onCourses = y > (BUTTON_STOPS[2].y + COURSE_STOPS[0].y) / 2;
    const Stop* row = onCourses ? COURSE_STOPS : BUTTON_STOPS;
    const int count = onCourses ? 4 : 5;
    int at = onCourses ? nearestStop(COURSE_STOPS, x, y) : nearestStop(BUTTON_STOPS, x, y);
    Stop next = row[at];
    // Moves wrap around: left from stop 0 of the five buttons goes to (0 + 4) % 5 = 4, the quit
    // stop.
    if (moves.left) next = row[at = (at + count - 1) % count];
    if (moves.right) next = row[at = (at + 1) % count];
    // Up or down overrides any left or right in the same frame. It jumps to the other row's stop
    // nearest in x, measured at that row's own y. Example: from the course stop (817, 475), up
    // measures from (817, 103). The quit stop (918, 45) scores 101² + 58² = 13565 and beats (612,
    // 103) at 205² = 42025.
    if (moves.up || moves.down) {
        next = onCourses ? BUTTON_STOPS[nearestStop(BUTTON_STOPS, x, BUTTON_STOPS[2].y)]
                         : COURSE_STOPS[nearestStop(COURSE_STOPS, x, COURSE_STOPS[0].y)];
    }
    system.positionMouse(next.x, next.y);
}

}  // namespace

SelectionOutcome runSelectionPage(Ride& ride) {
    SelectionOutcome outcome;
    PlayWorld& world = ride.world;
    CDisplay& screen = display();
    SystemDriver& system = systemDriver();
    CInput& in = input();
    CAudio& sound = audio();
    const int w = system.screenWidth();
    const int h = system.screenHeight();

    // Both are reset on entry, so only an Esc on this page can set `leaveRequested`.
    world.leaveRequested = 0;
    ride.own.active = false;
    blitByTag(screen.backBuffer, "LEV_SEL_IMG", 0, 0, 0, 0, w, h);

    runPage([&] {
        bool done = false;
        const PageMoves moves = readPageMoves(in);
        moveBetweenStops(moves, system);
        const int x = system.mouseX();
        const int y = system.mouseY();
        // A click, or acting from the keyboard or a pad where the pointer is.
        const bool clicked = queryAction(in, LEFT_PRESSED) || moves.act;

        // A click tests every choice button independently. The buttons sit above y = 193 and the
        // course area starts at y = 236, so a click cannot both set a choice and pick a course.
        if (clicked) {
            for (const ChoiceButton& choice : CHOICE_BUTTONS) {
                if (!choice.box.contains(x, y)) continue;
                world.*choice.field = choice.value;
                queueSound(sound, "BUMP_SFX");
            }
            if (QUIT_BUTTON.contains(x, y)) quitGame();
        }
        const bool quitHovered = QUIT_BUTTON.contains(x, y);
        // This is overwritten every frame, with -1 when the pointer is off the courses. The F2
        // branch below can replace it with the raced course.
        world.courseNumber = courseUnderPointer(x, y);

        // Esc leaves on its release; a pad's back button on its press.
        if (queryAction(in, ESC_RELEASED) || (moves.back && !moves.backByEsc)) {
            done = true;
            world.leaveRequested = 1;
        }
        if (queryAction(in, F1_PRESSED)) showHelpPage();
        if (queryAction(in, F2_PRESSED)) {
            RecordsPageChoice raced = showRecordsPage(ride);
            // A nonzero course means a race was chosen. A null `run` means the course's kept best
            // run is raced.
            if (raced.course) {
                // A best run chosen to race: its course, in "DoziVar mode", whatever is lit here.
                world.courseNumber = raced.course;
                world.practiceMode = 0;
                outcome.raceBestRun = true;
                outcome.raceRun = std::move(raced.run);
                done = true;
            }
        }
        if (queryAction(in, F3_PRESSED)) showOptionsPage();
        if (queryAction(in, F4_PRESSED)) {
            // When the editor asks for a ride, this page closes at once without drawing, and the
            // outcome stays at its defaults.
            if (runEditorPage(ride)) return PageStep::CLOSE;
            // The cursor is turned on and mouse capture off again before the selection continues.
            screen.setCursorVisible(1);
            setMouseCapture(in, 0);
        }
        if (queryAction(in, F5_PRESSED) && showOwnCoursesPage(ride)) return PageStep::CLOSE;
        if (queryAction(in, G_PRESSED)) {
            PlayOptions& options = playOptions();
            // The toggle is written to the settings right away, so it holds even if the game quits
            // from this page.
            options.ghosts = !options.ghosts;
            savePlayOptions(options);
            queueSound(sound, "BUMP_SFX");
        }
        // A course click ends the page only if nothing has already ended it. After an F2 race,
        // `done` is already true, so no bump sounds.
        if (!done && world.courseNumber >= 1 && world.courseNumber <= 4 && clicked) {
            done = true;
            queueSound(sound, "BUMP_SFX");
        }

        BITMAP* buffer = screen.backBuffer;
        // The whole screen is redrawn every frame from the plain picture, so lights from the last
        // frame never linger.
        blitByTag(buffer, "LEV_SEL_IMG", 0, 0, 0, 0, w, h);
        if (quitHovered) lightUp(buffer, QUIT_LIT);
        lightUp(buffer, world.characterIsJuno ? JUNO_LIT : TALI_LIT);
        lightUp(buffer, world.practiceMode ? PRACTICE_LIT : DOZIVAR_LIT);
        if (world.courseNumber >= 1 && world.courseNumber <= 4) lightUp(buffer, COURSE_LIT[world.courseNumber - 1]);
        // `(now >> 1) & 31` runs from 0 to 31, so sway runs from 16 down to -15. Its absolute
        // value moves the text between w/2 - 16 and w/2. Example: now = 40 gives 20, so sway is -4
        // and x is w/2 - 12.
        const int sway = 16 - ((PlayClock::now() >> 1) & 31);
        ttf_textprintf_centre_aa(buffer, fontRegistry().get("ANKLE_HG_TTF"), w / 2 - 16 + (sway < 0 ? -sway : sway),
                                 h - 50, 0, "Press F1 for Help!");
        ALFONT_FONT* keysFont = fontRegistry().get("ANKLE_LG_TTF");
        ttf_textprintf_aa(buffer, keysFont, 24, h - 34, 0, "G Ghosts: %s", playOptions().ghosts ? "on" : "off");
        ttf_textprintf_right_aa(buffer, keysFont, w - 24, h - 34, 0, "F2 Records   F3 Options");
        // The player's own courses under the title, clear of the cards and the hints below.
        ttf_textprintf_right_aa(buffer, keysFont, w - 24, 188, 0, "F4 Editor   F5 Your Courses");
        screen.present();
        return done ? PageStep::CLOSE : PageStep::STAY;
    });
    // The outcome changes from its defaults only when the records page chose a race.
    return outcome;
}
