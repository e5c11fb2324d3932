// Whether a course handed over whole (in a replay) is one that this game's course build could
// have made from a tuning: the stored course where it has one, and elsewhere every rule of the
// generator (course_generation.h) and the finish pass.
//
// What it proves is limited by what the generator leaves: its random draws are not stored, so a
// course is accepted when each of its points could have come from some draw. A chosen course made
// by hand within those rules (say, the smoothest ground the roughness allows) passes; ground
// outside the band the slope and roughness give, objects the generator never places, objects
// closer or farther apart than any run of draws puts them, a stretch cleared of obstacles that the
// draws leave empty less than once in 10^9, and anything after the finish that the finish pass
// would have levelled do not.
#pragma once

#include <string>

#include "datafiles/course_file.h"
#include "datafiles/tuning_vars.h"

// "" when `course` could have been built from `tuning` with the stored course `stored` laid over
// the points `cover` names; otherwise one line naming the first point and rule that fail.
std::string courseRuleBreach(const TuningVars& tuning, const CourseArrays& course, const CourseArrays& stored,
                             const StoredCourseCover& cover);
