/*
 * Turns each pass of keyboard and mouse input into edits on the CourseEditor model, requests to
 * the surrounding page, and scrolling, then draws the course through a Ride with the tool bar, the
 * whole-course strip and any bot rating. Screen x maps to course points through scroll and shift
 * (2^shift pixels per point), and screen y maps to heights through cameraY; step updates these and
 * draw reads them. prepareRide must run before draw whenever the base course may have changed,
 * since shift comes from the base course's tuning. rate stores marks and lines tagged with the
 * course's id, and draw shows them only while that id still matches.
 */
#include "editor/editor_screen.h"

#include <allegro.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "assets/asset_registry.h"
#include "assets/ttf.h"
#include "bot/course_rating.h"
#include "core/system_driver.h"
#include "input/input.h"
#include "ride/ride.h"
#include "view/ride_view.h"

namespace editor {

namespace {

// Pointer rows down to this one belong to the tool bar; course work needs a row strictly between
// it and STRIP_TOP.
constexpr int BAR_BOTTOM = 58;          // the tool bar across the top
constexpr int HILL_RADIUS = 12;         // points either side a raise reaches
constexpr int32_t HILL_STEP = 16;       // pixels a click raises or lowers
constexpr int WHEEL_POINTS = 8;         // points one notch of the wheel scrolls
// Points Page Up and Page Down move the view by; at shift 5 that is one 1024-pixel screen.
constexpr int PAGE_POINTS = 32;

struct ToolKey {
    Tool tool;
    int key;
    const char* label;
};
// The order here sets both the left-to-right order of the tool bar labels and the order step
// checks the keys in.
const ToolKey TOOLS[] = {
    {Tool::DRAW, KEY_D, "D Draw"},   {Tool::HILL, KEY_H, "H Hill"},       {Tool::FLATTEN, KEY_L, "L Level"},
    {Tool::ROCK, KEY_1, "1 Rock"},   {Tool::BUSH, KEY_2, "2 Bush"},       {Tool::TREE, KEY_3, "3 Tree"},
    {Tool::CHECKPOINT, KEY_4, "4 Checkpoint"}, {Tool::ERASE, KEY_X, "X Erase"},
};

// Maps an object tool to the object it places; tools that place nothing give -1.
int32_t objectOf(Tool tool) {
    switch (tool) {
    case Tool::ROCK: return OBJECT_ROCK;
    case Tool::BUSH: return OBJECT_BUSH;
    case Tool::TREE: return OBJECT_TREE;
    case Tool::CHECKPOINT: return OBJECT_CHECKPOINT;
    default: return -1;
    }
}

// Keys with no input slot never count as pressed or held.
bool keyQuery(const CInput& in, int keyCode, int32_t state) {
    const int slot = slotOfKeyCode(keyCode);
    return slot >= 0 && queryAction(in, {DEVICE_KEYBOARD, slot, state}) != 0;
}
bool pressed(const CInput& in, int keyCode) { return keyQuery(in, keyCode, CONTROL_JUST_PRESSED); }
// A key counts as held in the pass it goes down too, so holding acts at once.
bool held(const CInput& in, int keyCode) {
    return keyQuery(in, keyCode, CONTROL_HELD) || keyQuery(in, keyCode, CONTROL_JUST_PRESSED);
}
bool mouse(const CInput& in, int entry, int32_t state) { return queryAction(in, {DEVICE_MOUSE, entry, state}) != 0; }

}  // namespace

// Widened to 64 bits so point times width cannot overflow int before the division.
int stripX(int point, int width) { return static_cast<int>(int64_t{point} * width / COURSE_POINTS); }
// The inverse of stripX, clamped to a valid point; a width below 1 is taken as 1 so the division
// never sees zero.
int pointAtStripX(int x, int width) {
    return std::clamp(static_cast<int>(int64_t{x} * COURSE_POINTS / std::max(width, 1)), 0, COURSE_POINTS - 1);
}

// Half a 1024-pixel screen in points past scroll: with shift 5 that is 512 >> 5 = 16, so scroll
// 100 gives point 116.
int EditorScreen::middlePoint() const { return std::clamp(scroll + (512 >> shift), 0, COURSE_POINTS - 1); }

// Keeps a full 1024-pixel screen of points inside the course: with shift 5 the highest scroll is
// COURSE_POINTS minus 32.
void EditorScreen::scrollTo(int point) { scroll = std::clamp(point, 0, COURSE_POINTS - 1 - (1024 >> shift) + 1); }

int EditorScreen::pointAtX(int x) const {
    // Rounds to the nearest point rather than down: with shift 5, x = 47 gives (47 + 16) >> 5 = 1
    // and x = 48 gives 2, each added to scroll.
    return std::clamp(scroll + ((x + (1 << shift) / 2) >> shift), 0, COURSE_POINTS - 1);
}

// cameraY is the course height shown at screen row 0, so greater heights lie further down the
// screen.
int32_t EditorScreen::heightAtY(int y) const { return cameraY + y; }

void EditorScreen::prepareRide(Ride& ride) {
    const int base = model.course().baseCourse;
    // Reloading is skipped while the same base course is loaded; forgetPictures sets loadedBase to
    // 0 to force the next load.
    if (loadedBase == base) return;
    ride.world.courseNumber = base;
    ride.loadCourseTuning(ConfigAfterLoad::DESELECT);
    // shift comes from the loaded tuning and is kept within 1 to 10, so the shifts in this file
    // stay in range.
    shift = std::clamp(ride.tuning.sectionShift(), 1, 10);
    loadedBase = base;
}

Request EditorScreen::step(const CInput& in, const SystemDriver& system) {
    pointerX = system.mouseX();
    pointerY = system.mouseY();
    const bool ctrl = held(in, KEY_LCONTROL) || held(in, KEY_RCONTROL);
    const bool shiftKey = held(in, KEY_LSHIFT) || held(in, KEY_RSHIFT);
    const bool leftPressed = mouse(in, MOUSE_LEFT, CONTROL_JUST_PRESSED);
    const bool leftHeld = mouse(in, MOUSE_LEFT, CONTROL_HELD) || leftPressed;
    const bool leftReleased = mouse(in, MOUSE_LEFT, CONTROL_JUST_RELEASED);
    const bool rightPressed = mouse(in, MOUSE_RIGHT, CONTROL_JUST_PRESSED);

    // A drag ends whatever else the pass holds.
    if (model.stroking() && (leftReleased || !leftHeld)) {
        // Ending the stroke before the keys are read lets this same pass take commands again;
        // holdCamera is released so the camera follows the course once more.
        model.endStroke();
        holdCamera = false;
    }

    // While a stroke is in progress, every command key, undo, keyboard edit and tool change is
    // ignored, so the stroke cannot be interrupted halfway.
    if (!model.stroking()) {
        if (pressed(in, KEY_ESC)) return Request::LEAVE;
        if (pressed(in, KEY_F1)) return Request::HELP;
        if (ctrl && pressed(in, KEY_S)) return Request::SAVE;
        // Undo and redo do not return, so both may run in one pass, undo first.
        if (ctrl && pressed(in, KEY_Z)) message = model.undo() ? "Undone" : "Nothing to undo";
        if (ctrl && pressed(in, KEY_Y)) message = model.redo() ? "Redone" : "Nothing to redo";
        // Plain letter keys act only without Ctrl held.
        if (!ctrl) {
            if (pressed(in, KEY_N)) return Request::NEW_COURSE;
            if (pressed(in, KEY_E)) return Request::RENAME;
            if (pressed(in, KEY_ENTER)) return Request::RIDE_FROM_START;
            if (pressed(in, KEY_T)) return Request::RIDE_FROM_HERE;
            if (pressed(in, KEY_G)) return Request::RATE;
            if (pressed(in, KEY_B)) {
                // Cycles the base course 1, 2, 3, 4, 1: base 4 gives 4 % 4 + 1 = 1. The old rating
                // is dropped because it belonged to the other base.
                model.setBase(model.course().baseCourse % 4 + 1);
                marks.clear();
                ratingLines.clear();
            }
            for (const ToolKey& t : TOOLS) {
                // If several tool keys go down in one pass, the later one in TOOLS wins.
                if (pressed(in, t.key)) tool = t.tool;
            }
            // Without the mouse the middle of the screen is the place: Up and Down raise and
            // lower the ground there, Space uses an object tool there, Delete removes the object.
            const int middle = middlePoint();
            if (pressed(in, KEY_UP)) model.raise(middle, HILL_RADIUS, HILL_STEP);
            if (pressed(in, KEY_DOWN)) model.raise(middle, HILL_RADIUS, -HILL_STEP);
            if (pressed(in, KEY_DEL)) model.setObject(middle, OBJECT_NONE);
            if (pressed(in, KEY_SPACE)) model.setObject(middle, tool == Tool::ERASE ? OBJECT_NONE : objectOf(tool));
        }
    }

    // Scrolling: the arrows while held, a screen at a time with Page Up and Down, the ends with
    // Home and End, and the wheel.
    const int arrowStep = shiftKey ? 4 : 1;
    // Shift makes each held pass move 4 points instead of 1; scrollTo keeps every result in range.
    if (held(in, KEY_LEFT)) scrollTo(scroll - arrowStep);
    if (held(in, KEY_RIGHT)) scrollTo(scroll + arrowStep);
    if (pressed(in, KEY_PGUP)) scrollTo(scroll - PAGE_POINTS);
    if (pressed(in, KEY_PGDN)) scrollTo(scroll + PAGE_POINTS);
    if (pressed(in, KEY_HOME)) scrollTo(0);
    // COURSE_POINTS is past the end; scrollTo clamps it to the last full screen.
    if (pressed(in, KEY_END)) scrollTo(COURSE_POINTS);
    const int wheel = system.mouseWheel();
    // The first pass only records the wheel's count, so its starting value causes no jump. Later,
    // the count going from 3 to 5 scrolls 2 × 8 = 16 points towards the start.
    if (wheelKnown && wheel != wheelBefore) scrollTo(scroll - (wheel - wheelBefore) * WHEEL_POINTS);
    wheelBefore = wheel;
    wheelKnown = true;

    // The strip test includes both edges, while the course area excludes the bar's bottom row and
    // the strip's top row, so no row counts as both.
    const bool inStrip = pointerY >= STRIP_TOP && pointerY <= STRIP_BOTTOM;
    const bool onCourse = pointerY > BAR_BOTTOM && pointerY < STRIP_TOP;
    // A strip drag starts only inside the strip but follows the pointer anywhere until the button
    // is let go.
    if (leftPressed && inStrip) draggingStrip = true;
    if (draggingStrip) {
        if (!leftHeld) {
            draggingStrip = false;
        } else {
            // Centres the view on the pointed point by taking off half a screen; the strip is
            // mapped as 1024 pixels wide here.
            scrollTo(pointAtStripX(pointerX, 1024) - (512 >> shift));
        }
    }

    const int point = pointAtX(pointerX);
    const int32_t height = heightAtY(pointerY);
    // No tool acts while the strip is being dragged.
    if (!draggingStrip) {
        switch (tool) {
        case Tool::DRAW:
            // A stroke must start on the course; holdCamera keeps cameraY, and with it heightAtY,
            // steady while the stroke changes the ground the camera would otherwise follow.
            if (leftPressed && onCourse) {
                model.beginStroke();
                holdCamera = true;
            }
            // Once begun, the stroke follows the pointer even off the course, until the release
            // check above ends it.
            if (model.stroking() && leftHeld) model.strokeTo(point, height);
            break;
        case Tool::HILL:
            if (onCourse && leftPressed) model.raise(point, HILL_RADIUS, HILL_STEP);
            if (onCourse && rightPressed) model.raise(point, HILL_RADIUS, -HILL_STEP);
            break;
        case Tool::FLATTEN:
            if (onCourse && leftPressed) {
                flattenFrom = point;
                holdCamera = true;
            }
            // The level runs from the press point to the point under the pointer when the button
            // goes up, wherever that is; a release on the same point changes nothing.
            if (flattenFrom >= 0 && !leftHeld) {
                if (flattenFrom != point) model.flatten(flattenFrom, point);
                flattenFrom = -1;
                holdCamera = false;
            }
            break;
        case Tool::ERASE:
            // Either button removes the object at the point.
            if (onCourse && (leftPressed || rightPressed)) model.setObject(point, OBJECT_NONE);
            break;
        default:
            // Object tools: the left button places, the right clears the point.
            if (onCourse && leftPressed) model.setObject(point, objectOf(tool));
            if (onCourse && rightPressed) model.setObject(point, OBJECT_NONE);
            break;
        }
    }

    // The ground at the middle of the screen sits a little below its middle, unless the mouse is
    // working on the course: then the picture holds still under it.
    if (!holdCamera) cameraY = model.course().course.courseHeight[middlePoint()] - 420;
    return Request::NONE;
}

void EditorScreen::rate() {
    // A steady clock, so the shown duration is unaffected by changes to the wall clock.
    const auto start = std::chrono::steady_clock::now();
    const CourseRating rating = rateCourse(model.course());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    marks.clear();
    // One strip mark per trouble spot, keeping only its point and whether the rider was caught.
    for (const TroubleSpot& spot : rating.trouble) marks.push_back({spot.point, spot.caught});
    ratingLines.clear();
    char line[128];
    std::snprintf(line, sizeof line, "Bot rating: %d rides each", RATING_SEEDS);
    ratingLines.push_back(line);
    for (const SkillRating& s : rating.skills) {
        // A median time is shown only when at least one ride finished.
        if (s.finished > 0) {
            std::snprintf(line, sizeof line, "%s: %d/%d finish, median %.1f s", s.skill.c_str(), s.finished, s.rides,
                          s.medianSeconds);
        } else {
            std::snprintf(line, sizeof line, "%s: %d/%d finish", s.skill.c_str(), s.finished, s.rides);
        }
        ratingLines.push_back(line);
    }
    ratingLines.push_back("Strip: crashes orange, caught purple");
    std::snprintf(line, sizeof line, "(rated in %.1f s)", seconds);
    ratingLines.push_back(line);
    // The id of the course as rated; draw compares it with the current course's id and hides the
    // rating after any change.
    ratedId = ownCourseId(model.course());
    message = "Rated";
}

void EditorScreen::draw(BITMAP* buffer, Ride& ride) const {
    const int w = buffer->w;
    // The ride draws a copy of the edited course, and its camera x is in pixels: scroll 100 at
    // shift 5 gives 3200.
    ride.course = model.course().course;
    ride.world.cameraXi = scroll << shift;
    ride.world.cameraYi = cameraY;
    ride.world.restartPoint = -1;   // every checkpoint drawn as not yet passed
    drawCourseBackdrop(buffer, ride);

    const int black = makecol(0, 0, 0);
    const int white = makecol(255, 255, 255);
    const int marked = makecol(255, 210, 120);
    ALFONT_FONT* body = fontRegistry().get("ANKLE_LG_TTF");

    // Where the pointer works on the course, and the stretch being levelled.
    if (pointerY > BAR_BOTTOM && pointerY < STRIP_TOP) {
        // Snapped the same way as pointAtX, so the line marks the point an edit would touch.
        const int x = (pointAtX(pointerX) - scroll) << shift;
        vline(buffer, x, BAR_BOTTOM, STRIP_TOP, makecol(90, 90, 200));
    }
    if (flattenFrom >= 0) {
        const int x = (flattenFrom - scroll) << shift;
        vline(buffer, x, BAR_BOTTOM, STRIP_TOP, makecol(200, 90, 90));
    }

    // The tool bar.
    rectfill(buffer, 0, 0, w - 1, BAR_BOTTOM, white);
    hline(buffer, 0, BAR_BOTTOM, w - 1, black);
    int x = 8;
    for (const ToolKey& t : TOOLS) {
        // Each label takes its text width plus 22 pixels; the chosen tool's highlight spans from 4
        // pixels before its label to 8 short of the next.
        const int width = ttf_text_length(body, t.label) + 22;
        if (t.tool == tool) rectfill(buffer, x - 4, 2, x + width - 8, 26, marked);
        ttf_textprintf_aa(buffer, body, x, 2, black, "%s", t.label);
        x += width;
    }
    const OwnCourse& c = model.course();
    // A " *" after the name marks unsaved changes.
    ttf_textprintf_aa(buffer, body, 8, 30, black, "%s%s  (course %i)  point %i", c.name.c_str(), model.unsaved() ? " *" : "",
                      c.baseCourse, middlePoint());
    // The last message, or a hint to the help page when there is none.
    ttf_textprintf_right_aa(buffer, body, w - 8, 30, black, "%s", message.empty() ? "F1 Help" : message.c_str());

    // The strip: the whole course's ground, its objects, the screen's stretch and the bot's marks.
    rectfill(buffer, 0, STRIP_TOP, w - 1, STRIP_BOTTOM, makecol(40, 50, 80));
    int32_t low = c.course.courseHeight[0], high = low;
    for (int32_t hgt : c.course.courseHeight) low = std::min(low, hgt), high = std::max(high, hgt);
    // At least 1, so a flat course does not divide by zero.
    const int64_t range = std::max<int64_t>(int64_t{high} - low, 1);
    const int top = STRIP_TOP + 6, depth = STRIP_BOTTOM - STRIP_TOP - 12;
    for (int px = 0; px < w; ++px) {
        const int p = pointAtStripX(px, w);
        // The lowest height maps to row top and the highest to top plus depth (706 and 754); as on
        // the course, greater heights sit lower.
        const int y = top + static_cast<int>((int64_t{c.course.courseHeight[p]} - low) * depth / range);
        vline(buffer, px, y, STRIP_BOTTOM, makecol(235, 240, 250));
    }
    for (int p = 0; p < COURSE_POINTS; ++p) {
        const int32_t o = c.course.courseObject[p];
        if (o == OBJECT_NONE) continue;
        // The colour is indexed by the object's value; checkpoints run the full height from
        // STRIP_TOP, other objects only from 30 to 40 below it.
        const int colours[5] = {0, makecol(120, 120, 120), makecol(60, 160, 60), makecol(20, 90, 40), makecol(220, 30, 30)};
        const int sx = stripX(p, w);
        vline(buffer, sx, STRIP_TOP + (o == OBJECT_CHECKPOINT ? 0 : 30), STRIP_TOP + 40, colours[o]);
    }
    // The rating belongs to the course as it was rated.
    const bool rated = !ratedId.empty() && ratedId == ownCourseId(c);
    // Marks are drawn only while the rating matches; otherwise the loop runs over an empty list.
    for (const TroubleMark& m : rated ? marks : std::vector<TroubleMark>{}) {
        const int sx = stripX(m.point, w);
        const int colour = m.caught ? makecol(160, 40, 200) : makecol(255, 120, 0);
        rectfill(buffer, sx - 1, STRIP_TOP, sx + 1, STRIP_TOP + 5, colour);
    }
    const int from = stripX(scroll, w), to = stripX(scroll + (w >> shift), w);
    // The screen's stretch, widened to at least 2 pixels so it stays visible on a long course.
    rect(buffer, from, STRIP_TOP, std::max(to, from + 2), STRIP_BOTTOM, makecol(255, 200, 0));

    if (rated && !ratingLines.empty()) {
        // 12 pixels of border plus 26 per line.
        const int boxTop = 70, boxBottom = boxTop + 12 + 26 * static_cast<int>(ratingLines.size());
        rectfill(buffer, 560, boxTop, w - 10, boxBottom, white);
        rect(buffer, 560, boxTop, w - 10, boxBottom, black);
        for (size_t i = 0; i < ratingLines.size(); ++i) {
            ttf_textprintf_aa(buffer, body, 572, boxTop + 6 + 26 * static_cast<int>(i), black, "%s", ratingLines[i].c_str());
        }
    }
}

}  // namespace editor
