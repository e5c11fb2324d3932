// A course: ground heights and objects at 2048 evenly spaced points, and the stored-course file
// ("data\\states\\bin-<n>.hmb") that replaces a drawn course's values with its own: 8 bytes a
// point, the height and then the object, each a little-endian 32-bit integer. A file may be
// shorter than a whole course; it then replaces only the values it holds whole.
#pragma once

#include <cstdint>
#include <string>

constexpr int COURSE_POINTS = 2048;
constexpr int COURSE_FILE_BYTES = COURSE_POINTS * 8;

enum ObjectKind : int32_t {
    OBJECT_NONE = 0,
    OBJECT_ROCK = 1,
    OBJECT_BUSH = 2,
    OBJECT_TREE = 3,
    OBJECT_CHECKPOINT = 4,
};

struct CourseArrays {
    int32_t courseHeight[COURSE_POINTS] = {};   // world y of the ground (y grows downwards)
    int32_t courseObject[COURSE_POINTS] = {};   // ObjectKind; other values draw nothing
};

// The stored course of course n, as the game names it ("data\\states\\bin-<n>.hmb", native).
std::string storedCoursePath(int courseNumber);

// How much of a course a stored course file replaced: the first `heights` ground heights and the
// first `objects` objects.
struct StoredCourseCover {
    int heights = 0;
    int objects = 0;
};

// Puts every whole value the file at `path` holds over `course`; no file changes nothing.
StoredCourseCover overlayStoredCourse(const std::string& path, CourseArrays& course);

// Writes the whole course in the stored format through the atomic writer; false with the reason
// in `error`.
bool saveStoredCourse(const std::string& path, const CourseArrays& course, std::string& error);
