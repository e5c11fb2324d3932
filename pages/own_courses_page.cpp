/*
 * Lists the player's own course files and lets one be chosen for the run. The list is read once
 * when the page opens: each file is loaded for its name, base course and best time, or for the
 * text of what went wrong. Each pass then moves a marked row with the keys or the moving pointer
 * and scrolls a 12-row window to keep it in view. Enter or a click hands the marked path to the
 * ride. A refusal is shown as a message and the page stays up; success closes it.
 */
#include "pages/own_courses_page.h"

#include <memory>
#include <string>
#include <vector>

#include "assets/asset_registry.h"
#include "assets/ttf.h"
#include "audio/audio.h"
#include "core/display.h"
#include "core/system_driver.h"
#include "datafiles/own_course_file.h"
#include "input/input.h"
#include "pages/page_loop.h"
#include "ride/ride.h"

namespace {

using namespace pagekeys;

// Passed on to listOwnCourses as the most course files listed.
constexpr size_t MAX_LISTED = 200;
constexpr int ROWS_SHOWN = 12;
constexpr int FIRST_ROW_Y = 150;
constexpr int ROW_SPACING = 40;
constexpr int NAME_X = 80, BASE_X = 640, BEST_X = 900;

// One row of the list, filled when the page opens and not changed afterwards.
struct Listed {
    std::string path;
    std::string name;       // the course's name, or the file's when it does not read
    std::string problem;    // "" when the course reads
    int base = 0;
    // In hundredths of a second, or -1 when the course has no best time.
    int32_t best = -1;
};

std::vector<Listed> listCourses() {
    std::vector<Listed> out;
    for (const std::string& path : listOwnCourses(MAX_LISTED)) {
        Listed row;
        row.path = path;
        auto course = std::make_unique<OwnCourse>();
        std::string detail;
        const OwnCourseStatus status = loadOwnCourse(path, *course, detail);
        if (status == OwnCourseStatus::OK) {
            row.name = course->name;
            row.base = course->baseCourse;
            // Looked up in the best-times file for this path under the course's id.
            row.best = loadOwnBest(ownBestPath(path), ownCourseId(*course));
        } else {
            const size_t slash = path.find_last_of('/');
            // Shows the part after the last '/', or the whole path when there is no slash.
            row.name = slash == std::string::npos ? path : path.substr(slash + 1);
            row.problem = ownCourseStatusText(status);
        }
        out.push_back(row);
    }
    return out;
}

// The row under the pointer, counted in the list; -1 when none.
int rowUnderPointer(int x, int y, int top, int count) {
    if (x < PANEL_X1 || x > PANEL_X2 || y < FIRST_ROW_Y - ROW_SPACING / 2) return -1;
    const int row = (y - (FIRST_ROW_Y - ROW_SPACING / 2)) / ROW_SPACING;
    return row < ROWS_SHOWN && top + row < count ? top + row : -1;
}

}  // namespace

bool showOwnCoursesPage(Ride& ride) {
    CDisplay& screen = display();
    SystemDriver& system = systemDriver();
    CInput& in = input();
    const std::vector<Listed> courses = listCourses();
    const int count = static_cast<int>(courses.size());
    int marked = 0, top = 0;
    bool chosen = false;
    std::string message;
    ALFONT_FONT* body = fontRegistry().get("ANKLE_LG_TTF");

    runPage([&] {
        const PageMoves moves = readPageMoves(in);
        // No wrap-around, and an empty list leaves marked at 0.
        if (moves.up && marked > 0) --marked;
        if (moves.down && marked + 1 < count) ++marked;
        const int hovered = rowUnderPointer(system.mouseX(), system.mouseY(), top, count);
        // The pointer marks a row only when the mouse has moved, so a resting pointer does not
        // undo the arrow keys.
        if (hovered >= 0 && (in.mouseDX != 0 || in.mouseDY != 0)) marked = hovered;
        // Keeps the marked row inside the 12 shown: marked 15 with top 0 gives top 4.
        if (marked < top) top = marked;
        if (marked >= top + ROWS_SHOWN) top = marked - ROWS_SHOWN + 1;

        const bool clicked = queryAction(in, LEFT_PRESSED) && hovered >= 0;
        if (clicked) marked = hovered;
        // The bound check stops Enter on an empty list from indexing courses.
        if ((clicked || moves.act) && marked < count) {
            // An empty result means the ride took the course; any other text stays on screen as
            // the message while the page remains open.
            const std::string failure = ride.chooseOwnCourse(courses[marked].path);
            if (failure.empty()) {
                chosen = true;
                queueSound(audio(), "BUMP_SFX");
                return PageStep::CLOSE;
            }
            message = failure;
        }
        // Esc is checked after a choice, so a choice and Esc in the same pass favour the choice.
        if (queryAction(in, ESC_PRESSED)) return PageStep::CLOSE_BY_ESC;

        BITMAP* buffer = screen.backBuffer;
        drawPagePanel(buffer, "Your Courses");
        if (count == 0) {
            ttf_textprintf_centre_aa(buffer, body, buffer->w / 2, 300, 0, "No courses yet: make one in the editor (F4).");
            ttf_textprintf_centre_aa(buffer, body, buffer->w / 2, 340, 0, "%s", ownCoursesFolder().c_str());
        } else {
            ttf_textprintf_aa(buffer, body, NAME_X, FIRST_ROW_Y - 45, 0, "Course");
            ttf_textprintf_centre_aa(buffer, body, BASE_X, FIRST_ROW_Y - 45, 0, "Ridden as");
            ttf_textprintf_centre_aa(buffer, body, BEST_X, FIRST_ROW_Y - 45, 0, "Best Time");
        }
        for (int i = top; i < count && i < top + ROWS_SHOWN; ++i) {
            const Listed& row = courses[i];
            const int y = FIRST_ROW_Y + (i - top) * ROW_SPACING;
            if (i == marked) rectfill(buffer, PANEL_X1 + 10, y - 16, PANEL_X2 - 10, y + 20, makecol(200, 225, 255));
            ttf_textprintf_aa(buffer, body, NAME_X, y - 12, 0, "%s", row.name.c_str());
            if (!row.problem.empty()) {
                // A course that did not read shows its problem across both value columns instead
                // of a base course and a time.
                ttf_textprintf_centre_aa(buffer, body, (BASE_X + BEST_X) / 2, y - 12, 0, "%s", row.problem.c_str());
                continue;
            }
            ttf_textprintf_centre_aa(buffer, body, BASE_X, y - 12, 0, "Course %i", row.base);
            if (row.best < 0) {
                ttf_textprintf_centre_aa(buffer, body, BEST_X, y - 12, 0, "-");
            } else {
                // Hundredths shown in seconds: 4210 shows as "42.1 sec".
                ttf_textprintf_centre_aa(buffer, body, BEST_X, y - 12, 0, "%.1f sec", row.best / 100.0);
            }
        }
        if (!message.empty()) ttf_textprintf_centre_aa(buffer, body, buffer->w / 2, PANEL_Y2 - 70, 0, "%s", message.c_str());
        ttf_textprintf_centre_aa(buffer, body, buffer->w / 2, PANEL_Y2 - 35, 0,
                                 "Up/Down and Enter, or click a course, to ride it  -  Esc: back");
        screen.present();
        return PageStep::STAY;
    });
    // The closing key or click is held now rather than just pressed: the selection must not act on it.
    pollInput(in);
    // chosen is set only on a successful choice; Esc leaves it false.
    return chosen;
}
