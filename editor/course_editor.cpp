/*
 * Holds the course editor's edits and its undo history. Each edit first calls remember() to push
 * the current course onto the undo steps, then changes `current` and calls changed() to give it a
 * new serial. A stroke is the exception to one-call edits: beginStroke pushes the undo step,
 * strokeTo draws freely, and endStroke smooths the drawn stretch and holds its steps in bounds.
 * limitSteps and smoothStretch are the shared repairs that stroke, raise and flatten run after
 * changing heights.
 */
#include "editor/course_editor.h"

#include <algorithm>
#include <cstdlib>

#include "course/course_generation.h"

namespace editor {

namespace {

int clampPoint(int point) { return std::clamp(point, 0, COURSE_POINTS - 1); }

int32_t clampHeight(int64_t height) {
    return static_cast<int32_t>(std::clamp<int64_t>(height, -OWN_COURSE_MAX_GROUND, OWN_COURSE_MAX_GROUND));
}

int32_t within(int32_t height, int32_t neighbour) {
    return std::clamp(height, neighbour - MAX_GROUND_STEP, neighbour + MAX_GROUND_STEP);
}

}  // namespace

void limitSteps(CourseArrays& course, int anchor, int first, int last) {
    int32_t* h = course.courseHeight;
    anchor = clampPoint(anchor);
    h[anchor] = clampHeight(h[anchor]);
    // A move up to the edited stretch's end is always kept. Past it, the first unmoved point ends
    // the walk. Example: with the anchor at 100 and the next point at 150, that point becomes 120.
    for (int i = anchor + 1; i < COURSE_POINTS; ++i) {
        const int32_t moved = clampHeight(within(h[i], h[i - 1]));
        if (moved == h[i] && i > last) break;
        h[i] = moved;
    }
    for (int i = anchor - 1; i >= 0; --i) {
        const int32_t moved = clampHeight(within(h[i], h[i + 1]));
        if (moved == h[i] && i < first) break;
        h[i] = moved;
    }
}

void smoothStretch(CourseArrays& course, int first, int last) {
    first = clampPoint(std::min(first, last));
    last = clampPoint(std::max(first, last));
    int32_t* h = course.courseHeight;
    int32_t previous = h[first];
    // Endpoints 0 and COURSE_POINTS-1 never change. `previous` holds the unsmoothed height before
    // j, so each point is averaged from original neighbours: 0, 40, 0 gives 20 in the middle.
    for (int j = std::max(first, 1); j <= last && j < COURSE_POINTS - 1; ++j) {
        const int32_t here = h[j];
        h[j] = static_cast<int32_t>((int64_t{previous} + 2 * int64_t{here} + h[j + 1]) >> 2);
        previous = here;
    }
}

OwnCourse drawnCourse(const TuningVars& tuning, int base) {
    OwnCourse c;
    c.baseCourse = base;
    c.name = "Course " + std::to_string(base) + " redrawn";
    // Works on a copy, so the caller's const tuning is left as it was.
    TuningVars t = tuning;
    drawCourse(t, c.course);
    levelAfterFinish(t, c.course);
    // The generator's ground and objects as they are: only the bounds a file holds are enforced.
    for (int32_t& h : c.course.courseHeight) h = clampHeight(h);
    bool checkpoint = false;
    for (int32_t o : c.course.courseObject) checkpoint = checkpoint || o == OBJECT_CHECKPOINT;
    // A drawn course with no checkpoint gets one at the last point.
    if (!checkpoint) c.course.courseObject[COURSE_POINTS - 1] = OBJECT_CHECKPOINT;
    return c;
}

OwnCourse flatSlope(int base) {
    OwnCourse c;
    c.baseCourse = base;
    c.name = "Plain slope";
    for (int i = 0; i < COURSE_POINTS; ++i) {
        // Each point is 8 above the one before, well within MAX_GROUND_STEP.
        c.course.courseHeight[i] = 1000 + i * 8;
        c.course.courseObject[i] = i == FLAT_SLOPE_FINISH ? OBJECT_CHECKPOINT : OBJECT_NONE;
    }
    return c;
}

CourseEditor::CourseEditor() : current(flatSlope(1)) {}

CourseEditor::CourseEditor(const OwnCourse& course) : current(course) {}

void CourseEditor::reset(const OwnCourse& course) {
    current = course;
    undoSteps.clear();
    redoSteps.clear();
    inStroke = false;
    // A serial never used before, shared by `serial` and `savedSerial`, makes unsaved() false. No
    // undone state can share it.
    serial = savedSerial = nextSerial++;
}

void CourseEditor::remember() {
    undoSteps.push_back({current, serial});
    // A new edit starts a new branch, so the redo steps no longer apply.
    if (undoSteps.size() > MAX_UNDO) undoSteps.pop_front();
    redoSteps.clear();
}

void CourseEditor::changed() { serial = nextSerial++; }

void CourseEditor::beginStroke() {
    remember();
    inStroke = true;
    // -1 marks a stroke with no position yet; endStroke reads it.
    lastPoint = -1;
}

void CourseEditor::strokeTo(int point, int32_t height) {
    if (!inStroke) return;
    point = clampPoint(point);
    height = clampHeight(height);
    int32_t* h = current.course.courseHeight;
    if (lastPoint < 0) {
        h[point] = height;
        strokeFirst = strokeLast = point;
    } else {
        // The points between the last position and this one follow a straight line.
        const int step = point >= lastPoint ? 1 : -1;
        const int64_t span = std::abs(point - lastPoint);
        // Runs from lastPoint to point inclusive. From point 10 at 100 to point 14 at 140, this
        // gives 100, 110, 120, 130, 140.
        for (int i = lastPoint; i != point + step; i += step) {
            const int64_t along = std::abs(i - lastPoint);
            h[i] = span == 0 ? height : static_cast<int32_t>(lastHeight + (int64_t{height} - lastHeight) * along / span);
        }
        strokeFirst = std::min(strokeFirst, point);
        strokeLast = std::max(strokeLast, point);
    }
    lastPoint = point;
    lastHeight = height;
    // No remember() here: the whole drag stays the one undo step that beginStroke pushed.
    changed();
}

void CourseEditor::endStroke() {
    if (!inStroke) return;
    inStroke = false;
    if (lastPoint < 0) {
        // A press without a position changed nothing: no undo step for it.
        undoSteps.pop_back();
        return;
    }
    // The drawn stretch is smoothed where the hand shook, then joined to the ground around it.
    smoothStretch(current.course, strokeFirst - 2, strokeLast + 2);
    // Smoothing and step limits reach two points past the drawn stretch, anchored at its middle.
    limitSteps(current.course, (strokeFirst + strokeLast) / 2, strokeFirst - 2, strokeLast + 2);
    changed();
}

void CourseEditor::raise(int point, int radius, int32_t amount) {
    remember();
    point = clampPoint(point);
    // A radius of at least 1 keeps the division below from dividing by zero.
    radius = std::max(radius, 1);
    for (int i = std::max(0, point - radius); i <= std::min(COURSE_POINTS - 1, point + radius); ++i) {
        // A triangle: the whole amount at the point, nothing at the radius.
        const int64_t weight = radius - std::abs(i - point);
        current.course.courseHeight[i] =
            clampHeight(int64_t{current.course.courseHeight[i]} - int64_t{amount} * weight / radius);
    }
    limitSteps(current.course, point, point - radius, point + radius);
    changed();
}

void CourseEditor::flatten(int first, int last) {
    remember();
    first = clampPoint(first);
    last = clampPoint(last);
    if (first > last) std::swap(first, last);
    int32_t* h = current.course.courseHeight;
    const int64_t a = h[first], b = h[last];
    // The end heights stay as they are. From 100 at `first` to 140 four points on, the points
    // between become 110, 120, 130. When first equals last, nothing runs.
    for (int i = first + 1; i < last; ++i) h[i] = static_cast<int32_t>(a + (b - a) * (i - first) / (last - first));
    limitSteps(current.course, first, first, last);
    changed();
}

bool CourseEditor::setObject(int point, int32_t kind) {
    // Any kind outside OBJECT_NONE..OBJECT_CHECKPOINT is refused.
    if (point < 0 || point >= COURSE_POINTS || kind < OBJECT_NONE || kind > OBJECT_CHECKPOINT) return false;
    if (current.course.courseObject[point] == kind) return false;
    remember();
    current.course.courseObject[point] = kind;
    changed();
    return true;
}

void CourseEditor::setBase(int base) {
    if (base < 1 || base > 4 || base == current.baseCourse) return;
    remember();
    current.baseCourse = base;
    changed();
}

bool CourseEditor::setName(const std::string& name) {
    if (!isValidCourseText(name, OWN_COURSE_MAX_NAME, false)) return false;
    // An unchanged name counts as accepted but adds no undo step.
    if (name == current.name) return true;
    remember();
    current.name = name;
    changed();
    return true;
}

bool CourseEditor::setAuthor(const std::string& author) {
    if (!isValidCourseText(author, OWN_COURSE_MAX_AUTHOR, true)) return false;
    if (author == current.author) return true;
    remember();
    current.author = author;
    changed();
    return true;
}

bool CourseEditor::undo() {
    // Refused mid-stroke, because the stroke's undo step is already pushed. Restoring the step's
    // serial makes unsaved() false again when the saved state comes back.
    if (undoSteps.empty() || inStroke) return false;
    redoSteps.push_back({current, serial});
    current = undoSteps.back().course;
    serial = undoSteps.back().serial;
    undoSteps.pop_back();
    return true;
}

bool CourseEditor::redo() {
    if (redoSteps.empty() || inStroke) return false;
    undoSteps.push_back({current, serial});
    current = redoSteps.back().course;
    serial = redoSteps.back().serial;
    redoSteps.pop_back();
    return true;
}

}  // namespace editor
