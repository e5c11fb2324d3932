// A course drawn afresh from its tuning, and the level ground after the checkpoint that finishes it.
//
// Both read numbers a player can edit. Whatever they hold, drawing finishes in bounded time and
// leaves heights and objects that the ride can use: the obstacle spacing never divides by zero
// and smoothing passes are bounded.
#pragma once

#include "datafiles/course_file.h"
#include "datafiles/tuning_vars.h"

#include <cstdint>

// Where drawCourse can place objects: the first at a point in [firstLow, firstHigh], each later
// one [stepLow, stepHigh] points after the one before. A placement may draw "no object".
struct ObstacleSpacing {
    int64_t firstLow, firstHigh;
    int64_t stepLow, stepHigh;
};
ObstacleSpacing obstacleSpacing(const TuningVars& tuning);

// The roughness drawCourse adds to the slope's straight line, before smoothing: from `low` to
// `high` (smoothing averages, so every smoothed point stays within it too).
struct RoughnessBand {
    int32_t low, high;
};
RoughnessBand roughnessBand(const TuningVars& tuning);

// Fills the whole course from rand(): objects at random gaps, heights down the slope with a
// random roughness, then smoothed.
void drawCourse(const TuningVars& tuning, CourseArrays& course);

// Past the checkpoint that completes the course (the checkpoints needed, counted from the start)
// the ground is level at that checkpoint's height and holds nothing.
void levelAfterFinish(const TuningVars& tuning, CourseArrays& course);

// A player's own course laid for a run under its base course's tuning: its ground and objects,
// the checkpoints needed lowered to the ones it holds (a course with fewer than its base course
// asks for finishes at its last), then the level ground after the finish.
void layOwnCourse(TuningVars& tuning, const CourseArrays& own, CourseArrays& course);
