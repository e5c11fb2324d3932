// A player's own course (.gdcourse): a name, an author, the shipped course whose tuning it is
// ridden under (its look, music, monster and lives), and its own ground and objects. The byte
// layout is in docs/course-file.md. Every field is bounded and checked when read; the file is
// written whole through the atomic writer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "datafiles/course_file.h"

constexpr uint32_t OWN_COURSE_FORMAT_VERSION = 1;
// Names and authors in bytes of UTF-8.
constexpr size_t OWN_COURSE_MAX_NAME = 48;
constexpr size_t OWN_COURSE_MAX_AUTHOR = 48;
// The ground a course may hold, in world pixels either side of 0. The rider's and the camera's
// positions are floats: every whole number up to 2^24 is exact in one, so ground within 2^22
// leaves four times its own range for jumps, the camera and the screen before a position loses
// whole pixels. The shipped courses stay within about 30 000.
constexpr int32_t OWN_COURSE_MAX_GROUND = 1 << 22;
// Bytes of a whole file with the longest name and author; a larger file is refused unread.
constexpr size_t OWN_COURSE_MAX_BYTES = 8 + 4 + 1 + 1 + OWN_COURSE_MAX_NAME + 1 + OWN_COURSE_MAX_AUTHOR + 4 +
                                        COURSE_POINTS * 5 + 4;

struct OwnCourse {
    std::string name = "My course";
    std::string author;
    int32_t baseCourse = 1;   // 1..4
    CourseArrays course;
};

enum class OwnCourseStatus {
    OK,
    CANNOT_OPEN,       // no such file, or unreadable
    NOT_A_COURSE,      // wrong signature
    WRONG_VERSION,     // a course of another format version
    DAMAGED,           // cut short, trailing bytes, a checksum that does not match, a field out of range
    NO_CHECKPOINT,     // nothing to ride to
    GROUND_OUT_OF_RANGE,
};

// One line for the player: what is wrong with the file ("is a damaged course file").
std::string ownCourseStatusText(OwnCourseStatus status);

// True for 1..max bytes (0..max when empty is allowed) of valid UTF-8 with no control character.
bool isValidCourseText(const std::string& text, size_t maxBytes, bool emptyAllowed);

// Checks a course in memory as the reader does: base course, name, author, objects, ground and
// at least one checkpoint. `detail` names the first field found wrong.
OwnCourseStatus checkOwnCourse(const OwnCourse& course, std::string& detail);

std::vector<uint8_t> encodeOwnCourse(const OwnCourse& course);
OwnCourseStatus decodeOwnCourse(const uint8_t* data, size_t size, OwnCourse& out, std::string& detail);

OwnCourseStatus loadOwnCourse(const std::string& path, OwnCourse& out, std::string& detail);
// Checks the course, then writes it whole through the atomic writer (making its folder first);
// false with one line naming the file and the reason in `error`.
bool saveOwnCourse(const std::string& path, const OwnCourse& course, std::string& error);

// Sixteen hex digits that name the course's ground, objects and base course: a best time or a
// replay set on one course never counts for an edited one.
std::string ownCourseId(const OwnCourse& course);

// ---- where own courses live, and their best times ----

// The file name ending of an own course.
extern const char* const OWN_COURSE_SUFFIX;   // ".gdcourse"
// The player's courses: "courses/" beside the records file (recordsFolderPath).
std::string ownCoursesFolder();
// The course files in that folder (only regular files ending in .gdcourse), sorted by name; at
// most `limit` of them.
std::vector<std::string> listOwnCourses(size_t limit);
// "<folder>/<stem>.best" for "<folder>/<stem>.gdcourse" (any other name: the name + ".best").
std::string ownBestPath(const std::string& coursePath);
// The best run's replay: "replays/course-<id>-best.gdr" beside the records.
std::string ownBestReplayPath(const std::string& id);
// The best time in hundredths kept in `bestPath` for the course `id`; -1 when there is none, the
// file is damaged, or it holds the best of another version of the course.
int32_t loadOwnBest(const std::string& bestPath, const std::string& id);
bool saveOwnBest(const std::string& bestPath, const std::string& id, int32_t time, std::string& error);
