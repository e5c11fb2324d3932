// Reading and writing a player's own course. Every number is little-endian; every length is
// checked against its bound and against the bytes left before it is read.
#include "datafiles/own_course_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "base/atomic_file.h"
#include "datafiles/byte_stream.h"
#include "base/paths.h"

namespace {

// The 8-byte signature every course file begins with; it is compared with memcmp, so it has no
// terminating null.
constexpr char MAGIC[8] = {'G', 'D', 'C', 'O', 'U', 'R', 'S', 'E'};

// Bitwise CRC-32 in reflected form: the register starts at all ones, each byte is folded in low
// bit first, and the result is inverted. The same function stamps the trailer in encodeOwnCourse
// and checks it in decodeOwnCourse.
uint32_t crc32(const uint8_t* data, size_t size) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is XORed in without a branch.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Little-endian, the order ByteReader::u32 reads back.
void putU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Stores a short reason in detail and passes the status through, so each refusal below fits in one
// return statement.
OwnCourseStatus fail(std::string& detail, OwnCourseStatus status, const char* what) {
    detail = what;
    return status;
}

// The code point of the UTF-8 sequence at text[i], or -1 when it is not well formed (overlong,
// a surrogate, past U+10FFFF, cut short); `length` gets its bytes.
int32_t decodeUtf8(const std::string& text, size_t i, size_t& length) {
    // Bytes are read as unsigned, so a lead of 0x80 or above compares as a large value rather than
    // a negative char.
    const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
    const uint8_t lead = byte(i);
    int32_t cp;
    int32_t minimum;
    // A single byte returns at once. The branches below take the length from the lead byte's high
    // bits, keep its payload bits, and set the smallest code point that length may encode. A
    // continuation byte (10xxxxxx) or a lead of 0xF8 or above falls to the last branch and fails.
    if (lead < 0x80) {
        length = 1;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, cp = lead & 0x07, minimum = 0x10000;
    } else {
        return -1;
    }
    // A sequence cut short by the end of the text fails before any byte past the end is read.
    if (i + length > text.size()) return -1;
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return -1;
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // Example: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9, which is at least 0x80 and passes. C0 80
    // decodes to 0, below its minimum of 0x80, so it is an overlong form and fails.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
    return cp;
}

}  // namespace

// Each phrase is written to follow a subject; saveOwnCourse puts it after "the course".
std::string ownCourseStatusText(OwnCourseStatus status) {
    switch (status) {
    case OwnCourseStatus::OK: return "a course";
    case OwnCourseStatus::CANNOT_OPEN: return "cannot be read";
    case OwnCourseStatus::NOT_A_COURSE: return "is not a course file";
    case OwnCourseStatus::WRONG_VERSION: return "is a course file of another format version";
    case OwnCourseStatus::DAMAGED: return "is a damaged course file";
    case OwnCourseStatus::NO_CHECKPOINT: return "has no checkpoint to ride to";
    case OwnCourseStatus::GROUND_OUT_OF_RANGE: return "has ground out of the range the ride holds";
    }
    // Reached only for a value outside the listed enumerators, which is then reported as not a
    // course.
    return "is not a course file";
}

// Tests the length in bytes, not characters, against maxBytes, then walks the text one decoded
// sequence at a time. A malformed sequence decodes to -1, which is below 0x20, so the
// control-character test below rejects it as well.
bool isValidCourseText(const std::string& text, size_t maxBytes, bool emptyAllowed) {
    if (text.size() > maxBytes || (text.empty() && !emptyAllowed)) return false;
    for (size_t i = 0; i < text.size();) {
        size_t length = 1;
        const int32_t cp = decodeUtf8(text, i, length);
        // Control characters, C0 and C1, and DEL would draw as nothing or break a line.
        if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0)) return false;
        i += length;
    }
    return true;
}

// Checks a course in memory: base course 1 to 4, a non-empty name, an author that may be empty,
// every object a known kind, every height within plus or minus OWN_COURSE_MAX_GROUND, and at least
// one checkpoint. decodeOwnCourse runs it after parsing and saveOwnCourse runs it before writing,
// so a course that fails here is neither loaded nor saved by them.
OwnCourseStatus checkOwnCourse(const OwnCourse& c, std::string& detail) {
    detail.clear();
    if (c.baseCourse < 1 || c.baseCourse > 4) return fail(detail, OwnCourseStatus::DAMAGED, "base course out of range");
    if (!isValidCourseText(c.name, OWN_COURSE_MAX_NAME, false)) return fail(detail, OwnCourseStatus::DAMAGED, "name not valid");
    if (!isValidCourseText(c.author, OWN_COURSE_MAX_AUTHOR, true)) {
        return fail(detail, OwnCourseStatus::DAMAGED, "author not valid");
    }
    bool checkpoint = false;
    // At each point the object is tested before the height, so the first point with either fault
    // decides the status. Only a height fault puts its value and point into detail.
    for (int i = 0; i < COURSE_POINTS; ++i) {
        const int32_t o = c.course.courseObject[i];
        if (o < OBJECT_NONE || o > OBJECT_CHECKPOINT) return fail(detail, OwnCourseStatus::DAMAGED, "unknown object");
        checkpoint = checkpoint || o == OBJECT_CHECKPOINT;
        const int32_t h = c.course.courseHeight[i];
        if (h < -OWN_COURSE_MAX_GROUND || h > OWN_COURSE_MAX_GROUND) {
            detail = "ground " + std::to_string(h) + " at point " + std::to_string(i);
            return OwnCourseStatus::GROUND_OUT_OF_RANGE;
        }
    }
    if (!checkpoint) return fail(detail, OwnCourseStatus::NO_CHECKPOINT, "no checkpoint");
    return OwnCourseStatus::OK;
}

// Layout: 8-byte signature, u32 format version, base course byte, name length byte and name,
// author length byte and author, u32 point count, 2048 u32 heights, 2048 object bytes, and a u32
// CRC of every byte before it. Each length and object is written as one byte; saveOwnCourse runs
// checkOwnCourse first, which keeps objects in 0 to 4.
std::vector<uint8_t> encodeOwnCourse(const OwnCourse& c) {
    std::vector<uint8_t> out;
    out.reserve(OWN_COURSE_MAX_BYTES);
    out.insert(out.end(), MAGIC, MAGIC + sizeof MAGIC);
    putU32(out, OWN_COURSE_FORMAT_VERSION);
    out.push_back(static_cast<uint8_t>(c.baseCourse));
    out.push_back(static_cast<uint8_t>(c.name.size()));
    out.insert(out.end(), c.name.begin(), c.name.end());
    out.push_back(static_cast<uint8_t>(c.author.size()));
    out.insert(out.end(), c.author.begin(), c.author.end());
    putU32(out, COURSE_POINTS);
    for (int32_t h : c.course.courseHeight) putU32(out, static_cast<uint32_t>(h));
    for (int32_t o : c.course.courseObject) out.push_back(static_cast<uint8_t>(o));
    // The checksum covers the bytes already in out, signature included, and is appended last;
    // decodeOwnCourse recomputes it over size - 4 bytes.
    putU32(out, crc32(out.data(), out.size()));
    return out;
}

// Parses in the order encodeOwnCourse writes and stops at the first fault, returning a status and
// a detail. out is assigned only at the very end, so any failure leaves the caller's course as it
// was.
OwnCourseStatus decodeOwnCourse(const uint8_t* data, size_t size, OwnCourse& out, std::string& detail) {
    detail.clear();
    if (size < sizeof MAGIC || std::memcmp(data, MAGIC, sizeof MAGIC) != 0) {
        return fail(detail, OwnCourseStatus::NOT_A_COURSE, "no course signature");
    }
    // The reader starts after the signature; every later read is bounded by the bytes left.
    ByteReader in(data + sizeof MAGIC, size - sizeof MAGIC);
    uint32_t version = 0;
    if (!in.u32(version)) return fail(detail, OwnCourseStatus::DAMAGED, "cut short in the header");
    // The version is checked before any other field, so a file of another format reports
    // WRONG_VERSION rather than the damage its different layout would seem to show.
    if (version != OWN_COURSE_FORMAT_VERSION) {
        detail = "format version " + std::to_string(version) + ", this game reads version " +
                 std::to_string(OWN_COURSE_FORMAT_VERSION);
        return OwnCourseStatus::WRONG_VERSION;
    }
    OwnCourse c;
    uint8_t base = 0, length = 0;
    if (!in.u8(base) || !in.u8(length)) return fail(detail, OwnCourseStatus::DAMAGED, "cut short in the header");
    if (base < 1 || base > 4) return fail(detail, OwnCourseStatus::DAMAGED, "base course out of range");
    c.baseCourse = base;
    // The name needs 1 to OWN_COURSE_MAX_NAME bytes; the author's length below may be zero.
    if (length == 0 || length > OWN_COURSE_MAX_NAME) return fail(detail, OwnCourseStatus::DAMAGED, "name length out of range");
    if (!in.text(length, c.name)) return fail(detail, OwnCourseStatus::DAMAGED, "cut short in the name");
    if (!isValidCourseText(c.name, OWN_COURSE_MAX_NAME, false)) return fail(detail, OwnCourseStatus::DAMAGED, "name not valid");
    if (!in.u8(length)) return fail(detail, OwnCourseStatus::DAMAGED, "cut short before the author");
    if (length > OWN_COURSE_MAX_AUTHOR) return fail(detail, OwnCourseStatus::DAMAGED, "author length out of range");
    if (!in.text(length, c.author)) return fail(detail, OwnCourseStatus::DAMAGED, "cut short in the author");
    if (!isValidCourseText(c.author, OWN_COURSE_MAX_AUTHOR, true)) {
        return fail(detail, OwnCourseStatus::DAMAGED, "author not valid");
    }
    uint32_t points = 0;
    if (!in.u32(points)) return fail(detail, OwnCourseStatus::DAMAGED, "cut short before the course");
    if (points != COURSE_POINTS) return fail(detail, OwnCourseStatus::DAMAGED, "wrong number of course points");
    // One size test covers the whole fixed tail: 4-byte heights and 1-byte objects make 5 bytes a
    // point, 10240 in all, plus the 4-byte checksum, 10244. The reads below therefore cannot run
    // short, and their results are not tested.
    if (in.left() < size_t{points} * 5 + 4) return fail(detail, OwnCourseStatus::DAMAGED, "cut short in the course");
    for (int32_t& h : c.course.courseHeight) {
        uint32_t v = 0;
        in.u32(v);
        h = static_cast<int32_t>(v);
    }
    for (int32_t& o : c.course.courseObject) {
        uint8_t v = 0;
        in.u8(v);
        o = v;
    }
    // Field checks come before the checksum, so a truncated file names where it was cut rather
    // than reporting a checksum mismatch.
    uint32_t stored = 0;
    in.u32(stored);
    // The tail must end exactly at the checksum; trailing bytes are refused even if the checksum
    // would match.
    if (in.left() != 0) return fail(detail, OwnCourseStatus::DAMAGED, "bytes after the checksum");
    // The checksum covers every byte before it: a changed byte that still reads as a valid field
    // is found here.
    if (stored != crc32(data, size - 4)) return fail(detail, OwnCourseStatus::DAMAGED, "checksum does not match");

    // checkOwnCourse repeats the name and author tests and adds the object, ground and checkpoint
    // rules; its detail replaces the cleared one.
    const OwnCourseStatus status = checkOwnCourse(c, detail);
    if (status != OwnCourseStatus::OK) return status;
    out = std::move(c);
    return OwnCourseStatus::OK;
}

// Reads at most OWN_COURSE_MAX_BYTES + 1 bytes with stdio and hands them to decodeOwnCourse. When
// fopen fails, detail carries the strerror text.
OwnCourseStatus loadOwnCourse(const std::string& path, OwnCourse& out, std::string& detail) {
    std::error_code error;
    // A folder is refused before fopen. If is_directory itself fails, error is set and the path is
    // then tried as a file.
    if (std::filesystem::is_directory(path, error)) return fail(detail, OwnCourseStatus::CANNOT_OPEN, "a folder");
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        detail = std::strerror(errno);
        return OwnCourseStatus::CANNOT_OPEN;
    }
    // At most one byte past the largest course: a huge file is refused, not read whole.
    std::vector<uint8_t> bytes(OWN_COURSE_MAX_BYTES + 1);
    const size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
    const bool readError = std::ferror(file) != 0;
    std::fclose(file);
    if (readError) return fail(detail, OwnCourseStatus::CANNOT_OPEN, "read error");
    // got can pass the maximum only when the file holds at least one byte more than the largest
    // course, which is why the buffer has one spare byte.
    if (got > OWN_COURSE_MAX_BYTES) return fail(detail, OwnCourseStatus::DAMAGED, "larger than any course file");
    return decodeOwnCourse(bytes.data(), got, out, detail);
}

// Validates, encodes, makes the parent folders, then writes through the atomic writer. On either
// failure, error gets a message that starts with the path.
bool saveOwnCourse(const std::string& path, const OwnCourse& course, std::string& error) {
    std::string detail;
    const OwnCourseStatus status = checkOwnCourse(course, detail);
    if (status != OwnCourseStatus::OK) {
        error = path + ": not saved, the course " + ownCourseStatusText(status) + " (" + detail + ")";
        return false;
    }
    const std::vector<uint8_t> bytes = encodeOwnCourse(course);
    const std::filesystem::path target(path);
    std::error_code ec;
    // Parent folders are created first, so a course can be saved into a folder that does not exist
    // yet.
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
    const FileWriteResult result = writeFileAtomically(path, std::string(bytes.begin(), bytes.end()));
    if (!result.ok()) {
        error = failedSaveMessage(path, result);
        return false;
    }
    return true;
}

// An identity for a course's content: 64-bit FNV-1a over the base course byte, each height as four
// little-endian bytes, and each object's low byte. Name and author are left out, so renaming a
// course keeps its id, its best-time line and its best-replay path.
std::string ownCourseId(const OwnCourse& c) {
    uint64_t hash = 1469598103934665603ull;
    const auto mix = [&hash](uint8_t byte) {
        hash ^= byte;
        hash *= 1099511628211ull;
    };
    mix(static_cast<uint8_t>(c.baseCourse));
    for (int32_t h : c.course.courseHeight) {
        for (int i = 0; i < 4; ++i) mix(static_cast<uint8_t>(static_cast<uint32_t>(h) >> (8 * i)));
    }
    for (int32_t o : c.course.courseObject) mix(static_cast<uint8_t>(o));
    // 16 hex digits plus the terminating null; %016llx pads with zeros, so every id has the same
    // length.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

const char* const OWN_COURSE_SUFFIX = ".gdcourse";

namespace {
// The first line of every best-time file; loadOwnBest refuses a file without it.
constexpr const char* BEST_HEADER = "grand-descent best 1\n";
// More than two hours of hundredths is no best time a replay could prove.
constexpr int32_t MAX_BEST_TIME = 2 * 60 * 60 * 100;

bool endsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}
}  // namespace

// The courses subfolder of the records folder, the one listOwnCourses scans.
std::string ownCoursesFolder() { return recordsFolderPath("courses"); }

// Collects the regular files in the courses folder whose names end in the suffix with something
// before it, sorts their full paths, and keeps the first limit of them. An iterator error ends the
// loop, so a missing or unreadable folder gives an empty or partial list.
std::vector<std::string> listOwnCourses(size_t limit) {
    std::vector<std::string> found;
    std::error_code ec;
    std::filesystem::directory_iterator it(ownCoursesFolder(), ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // A file named only ".gdcourse" is skipped, since it has no name before the suffix.
        if (name.size() <= std::strlen(OWN_COURSE_SUFFIX) || !endsWith(name, OWN_COURSE_SUFFIX)) continue;
        std::error_code typeError;
        // An entry whose type cannot be read is treated as not a regular file.
        if (!it->is_regular_file(typeError)) continue;
        found.push_back(it->path().string());
    }
    std::sort(found.begin(), found.end());
    // The list is cut after sorting, so the same folder always yields the same first limit paths.
    if (found.size() > limit) found.resize(limit);
    return found;
}

std::string ownBestPath(const std::string& coursePath) {
    if (endsWith(coursePath, OWN_COURSE_SUFFIX)) {
        return coursePath.substr(0, coursePath.size() - std::strlen(OWN_COURSE_SUFFIX)) + ".best";
    }
    return coursePath + ".best";
}

// Best replays are keyed by the content id, so a renamed course keeps its replay.
std::string ownBestReplayPath(const std::string& id) { return recordsFolderPath("replays/course-" + id + "-best.gdr"); }

// Returns the stored best time in hundredths, or -1 for anything that does not match exactly. That
// covers a missing file, one over 128 bytes, a wrong header, another course's id, a missing
// newline, non-digits and a time above two hours. Example: the header, then "00ab12cd34ef5678
// 4512\n", read for that id, gives 4512.
int32_t loadOwnBest(const std::string& bestPath, const std::string& id) {
    std::string text;
    if (!readWholeFile(bestPath, text) || text.size() > 128) return -1;
    const std::string header = BEST_HEADER;
    if (text.compare(0, header.size(), header) != 0) return -1;
    const std::string line = text.substr(header.size());
    // The line is the id, a space, digits and a newline; requiring id.size() + 3 bytes leaves room
    // for at least one digit.
    if (line.size() < id.size() + 3 || line.compare(0, id.size(), id) != 0 || line[id.size()] != ' ' || line.back() != '\n') {
        return -1;
    }
    int64_t time = 0;
    const std::string digits = line.substr(id.size() + 1, line.size() - id.size() - 2);
    // Nine digits at most keep the running total far inside 64 bits before the range test.
    if (digits.empty() || digits.size() > 9) return -1;
    for (char c : digits) {
        if (c < '0' || c > '9') return -1;
        time = time * 10 + (c - '0');
    }
    // MAX_BEST_TIME is 720000 hundredths; anything larger reads as no best time.
    return time <= MAX_BEST_TIME ? static_cast<int32_t>(time) : -1;
}

// Writes the exact text loadOwnBest accepts: the header, then the id, a space, the time and a
// newline.
bool saveOwnBest(const std::string& bestPath, const std::string& id, int32_t time, std::string& error) {
    const FileWriteResult result = writeFileAtomically(bestPath, BEST_HEADER + id + " " + std::to_string(time) + "\n");
    if (!result.ok()) error = failedSaveMessage(bestPath, result);
    return result.ok();
}
