// The course editor's model: the course being edited, every edit the editor offers, undo and
// redo. It draws nothing and reads no input, so each edit can be tested on its own.
//
// Every edit keeps the course rideable: ground steps between neighbouring points are held
// within MAX_GROUND_STEP, heights within the file's bounds, and only the first and last points of
// an edited stretch meet the ground around it through a smoothing pass.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

#include "datafiles/own_course_file.h"
#include "datafiles/tuning_vars.h"

namespace editor {

// The steepest step between two neighbouring points (32 pixels apart on every shipped course):
// about 32 degrees, a little more than the steepest shipped course ever gets.
constexpr int32_t MAX_GROUND_STEP = 20;
// The undo steps kept; the oldest goes first.
constexpr size_t MAX_UNDO = 200;

// After an edit of points first..last: going out from `anchor` (which keeps its height), each point
// is moved as little as it takes to be within MAX_GROUND_STEP of the one before it, and within the
// file's bounds. Past the edited stretch this stops at the first point that needs no move, so the
// ground farther away stays as it was, steep or not.
void limitSteps(CourseArrays& course, int anchor, int first, int last);
// One [1 2 1] pass over points first..last (clamped into the course).
void smoothStretch(CourseArrays& course, int first, int last);

// A new course: a fresh draw of a shipped course from its tuning (rand() must be seeded) with the
// ground levelled after its finish, or a plain slope with nothing on it but the finishing
// checkpoint at point FLAT_SLOPE_FINISH.
constexpr int FLAT_SLOPE_FINISH = 2040;
OwnCourse drawnCourse(const TuningVars& tuning, int base);
OwnCourse flatSlope(int base);

class CourseEditor {
public:
    CourseEditor();
    explicit CourseEditor(const OwnCourse& course);

    const OwnCourse& course() const { return current; }
    // Starts anew on `course`: no undo history, nothing unsaved.
    void reset(const OwnCourse& course);

    // ---- edits: each is one undo step ----

    // A drag of the drawing tool: begin, then each pointer position (point, height), then end.
    // The ground between successive positions follows a straight line; at the end the drawn
    // stretch is joined to the ground around it and every step held within bounds.
    void beginStroke();
    void strokeTo(int point, int32_t height);
    void endStroke();
    bool stroking() const { return inStroke; }

    // Raises the ground around `point` by `amount` pixels (a negative amount lowers it), fully at
    // the point and tapering to nothing `radius` points either side.
    void raise(int point, int radius, int32_t amount);
    // The ground from `first` to `last` becomes a straight line between their heights.
    void flatten(int first, int last);
    // Puts `kind` at the point (OBJECT_NONE removes what is there). False when nothing changed.
    bool setObject(int point, int32_t kind);
    void setBase(int base);
    // A name or author that a course file could not hold is refused (false).
    bool setName(const std::string& name);
    bool setAuthor(const std::string& author);

    bool undo();
    bool redo();
    bool canUndo() const { return !undoSteps.empty(); }
    bool canRedo() const { return !redoSteps.empty(); }

    // True when the course differs from what was last saved (or started with).
    bool unsaved() const { return serial != savedSerial; }
    void markSaved() { savedSerial = serial; }

private:
    void remember();   // the course as it is, onto the undo steps
    void changed();

    struct Step {
        OwnCourse course;
        uint64_t serial;
    };

    OwnCourse current;
    // Every state of the course has a serial of its own: the saved one is unsaved no more when an
    // undo or redo comes back to it.
    uint64_t serial = 0, savedSerial = 0, nextSerial = 1;
    std::deque<Step> undoSteps, redoSteps;
    bool inStroke = false;
    int strokeFirst = 0, strokeLast = 0, lastPoint = -1;
    int32_t lastHeight = 0;
};

}  // namespace editor
