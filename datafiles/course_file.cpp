/*
 * Reads and writes the stored-course format: one record per point, a little-endian height then
 * object. Reading overlays only the whole values the file holds and reports how far it reached.
 * Writing builds the full 16384-byte image and hands it to the atomic writer.
 */
#include "datafiles/course_file.h"

#include <allegro.h>

#include "base/atomic_file.h"
#include "base/paths.h"

namespace {

int32_t readLittleEndian(const unsigned char* p) {
    const uint32_t v = uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
    return static_cast<int32_t>(v);
}

void writeLittleEndian(std::string& out, int32_t value) {
    const uint32_t v = static_cast<uint32_t>(value);
    for (int b = 0; b < 4; ++b) out.push_back(static_cast<char>(v >> (8 * b)));
}

}  // namespace

std::string storedCoursePath(int courseNumber) {
    return nativePath("data\\states\\bin-" + std::to_string(courseNumber) + ".hmb");
}

StoredCourseCover overlayStoredCourse(const std::string& path, CourseArrays& course) {
    StoredCourseCover cover;
    PACKFILE* file = pack_fopen(path.c_str(), F_READ);
    if (!file) return cover;
    unsigned char bytes[COURSE_FILE_BYTES];
    long got = pack_fread(bytes, COURSE_FILE_BYTES, file);
    pack_fclose(file);
    // A negative count from pack_fread is treated as an empty read, so nothing is overlaid.
    if (got < 0) got = 0;
    for (int i = 0; i < COURSE_POINTS; ++i) {
        // Point i's height is at bytes 8i to 8i+3 and its object at 8i+4 to 8i+7. A 12-byte file
        // gives heights for points 0 and 1 but only point 0's object, so cover is {2, 1}.
        const long at = 8L * i;
        if (at + 4 <= got) {
            course.courseHeight[i] = readLittleEndian(bytes + at);
            cover.heights = i + 1;
        }
        if (at + 8 <= got) {
            course.courseObject[i] = readLittleEndian(bytes + at + 4);
            cover.objects = i + 1;
        }
    }
    return cover;
}

bool saveStoredCourse(const std::string& path, const CourseArrays& course, std::string& error) {
    std::string bytes;
    bytes.reserve(COURSE_FILE_BYTES);
    for (int i = 0; i < COURSE_POINTS; ++i) {
        writeLittleEndian(bytes, course.courseHeight[i]);
        writeLittleEndian(bytes, course.courseObject[i]);
    }
    const FileWriteResult result = writeFileAtomically(path, bytes);
    if (!result.ok()) error = failedSaveMessage(path, result);
    return result.ok();
}
