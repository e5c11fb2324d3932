/*
 * Runs the course editor page around one EditorScreen kept for the session, so the course and its
 * edits survive leaving to ride and coming back. Each pass either answers an open prompt (leaving
 * with unsaved changes, a new course, or a name) or steps the editor and handles what it requests:
 * save, help, rating or a ride. A ride is handed to the caller through awaitingRide and rideStart,
 * and the practice mode changed for it is put back on the next runEditorPage. Saving picks a fresh
 * file name in the own-courses folder for a course that has none.
 */
#include "pages/editor_page.h"

#include <allegro.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "assets/asset_registry.h"
#include "assets/ttf.h"
#include "audio/audio.h"
#include "core/display.h"
#include "core/system_driver.h"
#include "datafiles/own_course_file.h"
#include "editor/editor_screen.h"
#include "input/input.h"
#include "pages/page_loop.h"
#include "ride/ride.h"
#include "view/play_assets.h"

namespace {

using editor::EditorScreen;
using editor::Request;

// The one editor of the session: it keeps its course, undo steps and place across rides.
std::unique_ptr<EditorScreen> session;
// These three carry a ride the editor asked for out to the caller and back. They are set when the
// page closes for a ride, read through editorAwaitsRide and editorRideStart, and undone at the
// start of the next runEditorPage.
bool awaitingRide = false;
int rideStart = 0;
uint8_t modeBeforeRide = 0;

// What the page waits for besides editing.
enum class Prompt { NONE, LEAVE, NEW_COURSE, NAME };

bool keyPressed(const CInput& in, int keyCode) {
    // Keys are read through their input slots, and a key with no slot counts as never pressed.
    const int slot = slotOfKeyCode(keyCode);
    return slot >= 0 && queryAction(in, {DEVICE_KEYBOARD, slot, CONTROL_JUST_PRESSED}) != 0;
}
bool keyHeld(const CInput& in, int keyCode) {
    const int slot = slotOfKeyCode(keyCode);
    return slot >= 0 && queryAction(in, {DEVICE_KEYBOARD, slot, CONTROL_HELD}) != 0;
}

// The letter a key types into a name, or 0.
char typedLetter(const CInput& in) {
    // Shift only changes letters; digits, space and minus come out the same. When several keys go
    // down in one pass, the first found wins, in the order letters, digits, space, minus.
    const bool upper = keyHeld(in, KEY_LSHIFT) || keyHeld(in, KEY_RSHIFT);
    for (int k = KEY_A; k <= KEY_Z; ++k) {
        if (keyPressed(in, k)) return static_cast<char>((upper ? 'A' : 'a') + (k - KEY_A));
    }
    for (int k = KEY_0; k <= KEY_9; ++k) {
        if (keyPressed(in, k)) return static_cast<char>('0' + (k - KEY_0));
    }
    if (keyPressed(in, KEY_SPACE)) return ' ';
    if (keyPressed(in, KEY_MINUS)) return '-';
    return 0;
}

// A file name for a new course from its name: letters and digits kept, the rest a dash, and a
// number added while the name is taken.
std::string newCoursePath(const std::string& name) {
    std::string stem;
    for (char c : name) {
        // Letters are lowercased and each run of other characters becomes one dash, with dashes at
        // the end dropped. For example, "My Hill #2!" becomes "my-hill-2".
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (keep) stem += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        else if (!stem.empty() && stem.back() != '-') stem += '-';
    }
    while (!stem.empty() && stem.back() == '-') stem.pop_back();
    // A name with no letter or digit gives the stem "course".
    if (stem.empty()) stem = "course";
    const std::string folder = ownCoursesFolder() + "/";
    std::string path = folder + stem + OWN_COURSE_SUFFIX;
    std::error_code ec;
    // The number starts at 2 and goes up while the file exists, so a second "my-hill" becomes
    // "my-hill-2". The search gives up after 9999, and an error from exists counts as no file.
    for (int n = 2; std::filesystem::exists(path, ec) && n < 10000; ++n) {
        path = folder + stem + "-" + std::to_string(n) + OWN_COURSE_SUFFIX;
    }
    return path;
}

bool save(EditorScreen& e) {
    // Only a course with no path gets a new name; later saves write to the same file even after a
    // rename.
    if (e.path.empty()) e.path = newCoursePath(e.model.course().name);
    std::string error;
    // On failure the error goes both to the editor's message line and to stderr, and the course
    // stays marked unsaved.
    if (!saveOwnCourse(e.path, e.model.course(), error)) {
        e.message = error;
        std::fprintf(stderr, "grand-descent: %s\n", error.c_str());
        return false;
    }
    e.model.markSaved();
    e.message = "Saved " + e.path;
    return true;
}

void drawBox(BITMAP* buffer, const std::vector<std::string>& lines) {
    ALFONT_FONT* body = fontRegistry().get("ANKLE_LG_TTF");
    // The box is 20 pixels plus 30 per line high, centred on y 300. Three lines give 110 pixels,
    // from 245 to 355.
    const int height = 20 + 30 * static_cast<int>(lines.size());
    const int top = 300 - height / 2;
    rectfill(buffer, 150, top, 874, top + height, makecol(255, 255, 255));
    // Three nested one-pixel rectangles make a 3-pixel border.
    for (int i = 0; i < 3; ++i) rect(buffer, 150 + i, top + i, 874 - i, top + height - i, makecol(0, 0, 0));
    for (size_t i = 0; i < lines.size(); ++i) {
        ttf_textprintf_centre_aa(buffer, body, 512, top + 12 + 30 * static_cast<int>(i), 0, "%s", lines[i].c_str());
    }
}

const char* const HELP_LINES[] = {
    "Mouse: the left button uses the tool, the right button removes an object",
    "(with the Hill tool it lowers the ground). Drag the strip at the bottom to move.",
    "D  Draw the ground: drag along the course",
    "H  Hill: click to raise, right-click to lower the ground",
    "L  Level: drag from one point to another for a straight slope",
    "1 Rock   2 Bush   3 Tree   4 Checkpoint: click to place",
    "X  Erase: click an object to remove it",
    "Keyboard: Up / Down raise / lower, Space uses the tool, Delete removes, at the middle",
    "Left / Right (Shift: faster), Page Up / Down, Home / End, the wheel: scroll",
    "Ctrl+Z undo   Ctrl+Y redo   Ctrl+S save   E name   B base course",
    "N  new course: a fresh draw of course 1 to 4, or a plain slope",
    "Enter  ride from the start      T  ride from the middle of the screen",
    "G  rate the course: the bot's four riders, 20 rides each; marks on the strip",
    "Esc  leave the editor (asks when there are unsaved changes)",
};

void showEditorHelp() {
    CDisplay& screen = display();
    CInput& in = input();
    ALFONT_FONT* body = fontRegistry().get("ANKLE_LG_TTF");
    ALFONT_FONT* title = fontRegistry().get("ANKLE_HG_TTF");
    runPage([&] {
        // Esc closes with CLOSE_BY_ESC, while F1, Enter, Space or a click close with CLOSE.
        if (queryAction(in, pagekeys::ESC_PRESSED)) return PageStep::CLOSE_BY_ESC;
        if (queryAction(in, pagekeys::F1_PRESSED) || queryAction(in, pagekeys::LEFT_PRESSED) ||
            queryAction(in, pagekeys::ENTER_PRESSED) || queryAction(in, pagekeys::SPACE_PRESSED)) {
            return PageStep::CLOSE;
        }
        BITMAP* buffer = screen.backBuffer;
        rectfill(buffer, PANEL_X1, PANEL_Y1, PANEL_X2, PANEL_Y2, makecol(255, 255, 255));
        for (int i = 0; i < 3; ++i) rect(buffer, PANEL_X1 + i, PANEL_Y1 + i, PANEL_X2 - i, PANEL_Y2 - i, makecol(0, 0, 0));
        ttf_textprintf_centre_aa(buffer, title, buffer->w / 2, 60, 0, "Course Editor");
        int y = 150;
        for (const char* line : HELP_LINES) {
            ttf_textprintf_aa(buffer, body, 70, y, 0, "%s", line);
            y += 40;
        }
        ttf_textprintf_centre_aa(buffer, body, buffer->w / 2, PANEL_Y2 - 40, 0, "F1, Enter or a click: back to the editor");
        screen.present();
        return PageStep::STAY;
    });
    pollInput(in);
}

}  // namespace

std::string openEditor(const std::string& path) {
    // The session is made on first use with a plain slope of course 1, so runEditorPage always
    // finds a course.
    if (!session) {
        session = std::make_unique<EditorScreen>();
        session->model.reset(editor::flatSlope(1));
    }
    // An empty path only makes sure the session exists and leaves its course as it is.
    if (path.empty()) return "";
    std::error_code ec;
    // A path with no file behind it starts a plain slope that will be saved under that path.
    if (!std::filesystem::exists(path, ec)) {
        session->model.reset(editor::flatSlope(1));
        session->path = path;
        session->scroll = 0;
        return "";
    }
    auto course = std::make_unique<OwnCourse>();
    std::string detail;
    const OwnCourseStatus status = loadOwnCourse(path, *course, detail);
    // A failed load leaves the session's course untouched and returns the path, status and detail
    // as text. An empty return means the course was opened.
    if (status != OwnCourseStatus::OK) return path + " " + ownCourseStatusText(status) + " (" + detail + ")";
    session->model.reset(*course);
    session->path = path;
    session->scroll = 0;
    return "";
}

bool editorAwaitsRide() { return awaitingRide; }
int editorRideStart() { return rideStart; }

bool runEditorPage(Ride& ride) {
    openEditor("");
    EditorScreen& e = *session;
    // Coming back from a ride the editor asked for, the practice mode changed for that ride is put
    // back.
    if (awaitingRide) ride.world.practiceMode = modeBeforeRide;
    awaitingRide = false;
    rideStart = 0;
    ride.own.active = false;

    CDisplay& screen = display();
    SystemDriver& system = systemDriver();
    CInput& in = input();
    screen.setCursorVisible(1);
    setMouseCapture(in, 0);
    audio().selectSong(4);

    Prompt prompt = Prompt::NONE;
    std::string typed;
    int askedStart = -1;   // where the asked-for ride starts; -1 none asked for
    // The editor draws with its base course's tuning and pictures, loaded afresh: the selection
    // or a ride may have left others.
    e.forgetPictures();
    e.prepareRide(ride);

    runPage([&] {
        BITMAP* buffer = screen.backBuffer;
        std::vector<std::string> box;
        switch (prompt) {
        case Prompt::LEAVE:
            // S leaves only if the save works. A failed save returns to editing with the error
            // shown.
            if (keyPressed(in, KEY_S)) {
                if (save(e)) return PageStep::CLOSE;
                prompt = Prompt::NONE;
            } else if (keyPressed(in, KEY_D)) {
                return PageStep::CLOSE;
            } else if (keyPressed(in, KEY_ESC)) {
                // Waiting for Esc to be released keeps the same press from reaching the editor,
                // where Esc asks to leave.
                waitForEscRelease();
                prompt = Prompt::NONE;
            }
            box = {"This course has unsaved changes.", "S: save and leave    D: leave without saving    Esc: stay"};
            break;
        case Prompt::NEW_COURSE:
            // Keys 1 to 4 draw a fresh course from that course's play-<n> tuning, or give a plain
            // slope of n when the tuning does not load. Key 5 gives a plain slope on the current
            // base course.
            for (int n = 1; n <= 5; ++n) {
                if (!keyPressed(in, KEY_0 + n)) continue;
                OwnCourse fresh = editor::flatSlope(n == 5 ? e.model.course().baseCourse : n);
                if (n < 5) {
                    TuningVars tuning;
                    const std::string name = "play-" + std::to_string(n);
                    if (loadTuningFile(tuning, name.c_str(), ConfigAfterLoad::DESELECT) == 0) fresh = editor::drawnCourse(tuning, n);
                }
                e.model.reset(fresh);
                // The new course has no file, so its first save picks a name. The old course's
                // marks and rating lines are dropped with it.
                e.path.clear();
                e.scroll = 0;
                e.marks.clear();
                e.ratingLines.clear();
                e.message = "New course: " + fresh.name;
                e.prepareRide(ride);
                prompt = Prompt::NONE;
            }
            if (keyPressed(in, KEY_ESC)) {
                waitForEscRelease();
                prompt = Prompt::NONE;
            }
            box = {"New course from:", "1 2 3 4: a fresh draw of that course    5: a plain slope",
                   e.model.unsaved() ? "(the unsaved changes of this course are lost)    Esc: keep this one" : "Esc: keep this one"};
            break;
        case Prompt::NAME: {
            const char letter = typedLetter(in);
            // Typing stops at OWN_COURSE_MAX_NAME characters, while Backspace still works.
            if (letter && typed.size() < OWN_COURSE_MAX_NAME) typed += letter;
            if (keyPressed(in, KEY_BACKSPACE) && !typed.empty()) typed.pop_back();
            if (keyPressed(in, KEY_ENTER)) {
                // The name is kept only when setName accepts it. A refusal is shown as a name
                // needing a letter.
                e.message = e.model.setName(typed) ? "Named " + typed : "A name needs a letter or more";
                prompt = Prompt::NONE;
            } else if (keyPressed(in, KEY_ESC)) {
                waitForEscRelease();
                prompt = Prompt::NONE;
            }
            box = {"Name of the course:", typed + "_", "Enter: keep    Esc: cancel"};
            break;
        }
        case Prompt::NONE: {
            const Request request = e.step(in, system);
            switch (request) {
            case Request::LEAVE:
                waitForEscRelease();
                // With nothing unsaved, Esc leaves at once; otherwise the leave prompt asks first.
                if (!e.model.unsaved()) return PageStep::CLOSE;
                prompt = Prompt::LEAVE;
                break;
            case Request::SAVE: save(e); break;
            case Request::HELP:
                showEditorHelp();
                break;
            case Request::NEW_COURSE: prompt = Prompt::NEW_COURSE; break;
            case Request::RATE: {
                std::string detail;
                // A course is rated only if checkOwnCourse accepts it, the same check that a ride
                // needs.
                const OwnCourseStatus status = checkOwnCourse(e.model.course(), detail);
                if (status != OwnCourseStatus::OK) {
                    e.message = "Cannot rate: the course " + ownCourseStatusText(status);
                    break;
                }
                // The rides take a few seconds: say so before they start.
                e.draw(buffer, ride);
                drawBox(buffer, {"The bot's four riders ride the course, 20 rides each...", "(a few seconds)"});
                screen.present();
                e.rate();
                // The rides loaded the course's tuning and pictures afresh; the keys held before
                // the rating are as the rating found them.
                break;
            }
            case Request::RENAME:
                typed = e.model.course().name;
                prompt = Prompt::NAME;
                break;
            case Request::RIDE_FROM_START:
            case Request::RIDE_FROM_HERE: {
                std::string detail;
                const OwnCourseStatus status = checkOwnCourse(e.model.course(), detail);
                if (status != OwnCourseStatus::OK) {
                    e.message = "Cannot ride: the course " + ownCourseStatusText(status);
                    break;
                }
                // A best time counts only for the course as saved.
                ride.chooseOwnCourse(e.model.course(), e.model.unsaved() ? "" : e.path);
                // A ride from here starts at the course point under the middle of the screen, and
                // a ride from the start uses 0. Any value of 0 or more tells the code after
                // runPage that a ride was asked for.
                askedStart = request == Request::RIDE_FROM_HERE ? e.middlePoint() : 0;
                return PageStep::CLOSE;
            }
            default: break;
            }
            break;
        }
        }
        // Each pass ends by drawing the editor, then any prompt box over it.
        e.prepareRide(ride);
        e.draw(buffer, ride);
        if (!box.empty()) drawBox(buffer, box);
        screen.present();
        return PageStep::STAY;
    });
    // askedStart stays -1 unless a ride was asked for, so this test is the page's answer to the
    // caller.
    const bool riding = askedStart >= 0;
    if (riding) {
        awaitingRide = true;
        rideStart = askedStart;
        // The practice mode in force is kept so that the next runEditorPage can put it back.
        modeBeforeRide = ride.world.practiceMode;
        // A ride from the middle of the course is a practice: no lives, no best time.
        if (rideStart > 0) ride.world.practiceMode = 1;
    } else {
        // Leaving without a ride puts back the play pictures that the editor replaced with its
        // base course's.
        restorePlayPictures();
    }
    pollInput(in);
    return riding;
}
