// Own course files: a round trip keeps every field; a file with a bad field, cut anywhere, with
// bytes after its end or a changed byte is refused with the right kind of error; every bound is
// met exactly at its edge.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "base/paths.h"
#include "datafiles/own_course_file.h"
#include "support/temp_dir.h"

namespace {

// Offsets of the layout in docs/course-file.md for the sample's name "Test" and author "Ann".
constexpr size_t VERSION_AT = 8;
// Each field follows the one before: the four-byte version at 8 puts the one-byte base course at
// 12; the name's length byte at 13 puts "Test" at 14 to 17; the author's length byte at 18 puts
// "Ann" at 19 to 21; the four-byte point count at 22 puts the first height at 26. Any change to
// the sample's name or author shifts every offset after it.
constexpr size_t BASE_AT = 12;
constexpr size_t NAME_LENGTH_AT = 13;
constexpr size_t NAME_AT = 14;
constexpr size_t AUTHOR_LENGTH_AT = 18;
constexpr size_t AUTHOR_AT = 19;
constexpr size_t POINTS_AT = 22;
constexpr size_t HEIGHTS_AT = 26;
// The heights take four bytes for each of the 2048 points, so the objects start at 26 + 8192 =
// 8218, one byte each.
constexpr size_t OBJECTS_AT = HEIGHTS_AT + COURSE_POINTS * 4;

// Heights climb by 9 from -500, and every 40th point holds kind i / 40 % 5, so the kinds cycle
// through 0 to 4: point 120 gets 3 and point 200 gets 0. All other points are empty, which leaves
// room for one-byte changes that break a single rule.
std::unique_ptr<OwnCourse> sampleCourse() {
    auto c = std::make_unique<OwnCourse>();
    c->name = "Test";
    c->author = "Ann";
    c->baseCourse = 3;
    for (int i = 0; i < COURSE_POINTS; ++i) {
        c->course.courseHeight[i] = i * 9 - 500;
        c->course.courseObject[i] = i % 40 == 0 ? i / 40 % 5 : OBJECT_NONE;
    }
    return c;
}

// Little-endian: the lowest byte goes first, matching how the reader takes four-byte fields.
void putU32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// The checksum made right again, so that the field itself is what the reader must refuse.
void reseal(std::vector<uint8_t>& b) {
    // The reflected CRC-32 with polynomial 0xEDB88320, started at all ones and inverted at the
    // end, covers every byte except the last four. The result is stored little-endian in those
    // four, so the loop stops four short of the end. The mask 0u - (crc & 1u) is all ones when the
    // low bit is set and zero otherwise, so the polynomial is XORed in only on a set bit.
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i + 4 < b.size(); ++i) {
        crc ^= b[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    putU32(b, b.size() - 4, ~crc);
}

// Each call decodes into a fresh output, so no row sees what an earlier row left behind.
OwnCourseStatus decode(const std::vector<uint8_t>& bytes, std::string& detail) {
    auto out = std::make_unique<OwnCourse>();
    return decodeOwnCourse(bytes.data(), bytes.size(), *out, detail);
}

// A sample with one field changed in its encoded bytes, sealed again.
std::vector<uint8_t> withBytes(const std::function<void(std::vector<uint8_t>&)>& change) {
    // Resealing after the change means the checksum check passes, and the status reflects the
    // changed field alone.
    std::vector<uint8_t> b = encodeOwnCourse(*sampleCourse());
    change(b);
    reseal(b);
    return b;
}

// A sample with one field changed before encoding.
std::vector<uint8_t> withCourse(const std::function<void(OwnCourse&)>& change) {
    // Going through the encoder keeps the length bytes and the checksum consistent with the
    // changed name, author or objects.
    auto c = sampleCourse();
    change(*c);
    return encodeOwnCourse(*c);
}

TEST(OwnCourseFile, RoundTripKeepsEveryField) {
    const auto c = sampleCourse();
    const std::vector<uint8_t> bytes = encodeOwnCourse(*c);
    // The header, heights and objects are followed by a four-byte checksum: 8218 + 2048 + 4 =
    // 10270 bytes.
    EXPECT_EQ(bytes.size(), OBJECTS_AT + COURSE_POINTS + 4);
    auto back = std::make_unique<OwnCourse>();
    std::string detail;
    ASSERT_EQ(decodeOwnCourse(bytes.data(), bytes.size(), *back, detail), OwnCourseStatus::OK) << detail;
    EXPECT_EQ(back->name, "Test");
    EXPECT_EQ(back->author, "Ann");
    EXPECT_EQ(back->baseCourse, 3);
    for (int i = 0; i < COURSE_POINTS; ++i) {
        ASSERT_EQ(back->course.courseHeight[i], c->course.courseHeight[i]) << i;
        ASSERT_EQ(back->course.courseObject[i], c->course.courseObject[i]) << i;
    }
    // Re-encoding the decoded course gives the same bytes, so decoding loses nothing that the
    // encoder writes.
    EXPECT_EQ(encodeOwnCourse(*back), bytes);
}

struct BadFile {
    const char* what;
    std::vector<uint8_t> bytes;
    OwnCourseStatus expected;
};

TEST(OwnCourseFile, RefusesEveryBadFieldAndAcceptsEveryEdge) {
    // The accepted ground lies from -top to top inclusive; the rows below probe both edges and one
    // step past each.
    const uint32_t top = OWN_COURSE_MAX_GROUND;
    const std::vector<BadFile> table = {
        {"signature", withBytes([](auto& b) { b[2] = 'X'; }), OwnCourseStatus::NOT_A_COURSE},
        {"empty file", {}, OwnCourseStatus::NOT_A_COURSE},
        {"version 2", withBytes([](auto& b) { putU32(b, VERSION_AT, 2); }), OwnCourseStatus::WRONG_VERSION},
        {"version 0", withBytes([](auto& b) { putU32(b, VERSION_AT, 0); }), OwnCourseStatus::WRONG_VERSION},
        {"base course 0", withBytes([](auto& b) { b[BASE_AT] = 0; }), OwnCourseStatus::DAMAGED},
        {"base course 5", withBytes([](auto& b) { b[BASE_AT] = 5; }), OwnCourseStatus::DAMAGED},
        {"base course 1", withBytes([](auto& b) { b[BASE_AT] = 1; }), OwnCourseStatus::OK},
        {"base course 4", withBytes([](auto& b) { b[BASE_AT] = 4; }), OwnCourseStatus::OK},
        {"name length 0", withBytes([](auto& b) { b[NAME_LENGTH_AT] = 0; }), OwnCourseStatus::DAMAGED},
        {"name length past the file", withBytes([](auto& b) { b[NAME_LENGTH_AT] = 48; }), OwnCourseStatus::DAMAGED},
        {"name length 49", withCourse([](auto& c) { c.name = std::string(49, 'a'); }), OwnCourseStatus::DAMAGED},
        {"name of 48 bytes", withCourse([](auto& c) { c.name = std::string(48, 'a'); }), OwnCourseStatus::OK},
        {"name of 24 two-byte letters", withCourse([](auto& c) {
             // Twenty-four two-byte UTF-8 letters make 48 bytes, the same length as the accepted
             // 48-byte ASCII name.
             c.name.clear();
             for (int i = 0; i < 24; ++i) c.name += "\xC3\xA9";
         }), OwnCourseStatus::OK},
        {"name with a control character", withBytes([](auto& b) { b[NAME_AT + 1] = 0x07; }), OwnCourseStatus::DAMAGED},
        {"name with DEL", withBytes([](auto& b) { b[NAME_AT + 1] = 0x7F; }), OwnCourseStatus::DAMAGED},
        {"name with a C1 control", withBytes([](auto& b) { b[NAME_AT + 1] = 0xC2, b[NAME_AT + 2] = 0x85; }),
         OwnCourseStatus::DAMAGED},
        {"name with an overlong letter", withBytes([](auto& b) { b[NAME_AT + 1] = 0xC1, b[NAME_AT + 2] = 0xA1; }),
         OwnCourseStatus::DAMAGED},
        {"name with a surrogate", withBytes([](auto& b) {
             // These three bytes replace "Tes" with the UTF-8 form of a surrogate code point,
             // which valid UTF-8 never contains.
             b[NAME_AT] = 0xED, b[NAME_AT + 1] = 0xA0, b[NAME_AT + 2] = 0x80;
         }), OwnCourseStatus::DAMAGED},
        {"name with a cut letter", withBytes([](auto& b) { b[NAME_AT + 3] = 0xE2; }), OwnCourseStatus::DAMAGED},
        {"empty author", withCourse([](auto& c) { c.author.clear(); }), OwnCourseStatus::OK},
        {"author length 49", withCourse([](auto& c) { c.author = std::string(49, 'a'); }), OwnCourseStatus::DAMAGED},
        {"author with a newline", withBytes([](auto& b) { b[AUTHOR_AT] = '\n'; }), OwnCourseStatus::DAMAGED},
        {"2047 points", withBytes([](auto& b) { putU32(b, POINTS_AT, COURSE_POINTS - 1); }), OwnCourseStatus::DAMAGED},
        {"huge point count", withBytes([](auto& b) { putU32(b, POINTS_AT, 0xFFFFFFFFu); }), OwnCourseStatus::DAMAGED},
        {"object 5", withBytes([](auto& b) { b[OBJECTS_AT + 7] = 5; }), OwnCourseStatus::DAMAGED},
        {"object 255", withBytes([](auto& b) { b[OBJECTS_AT + 7] = 255; }), OwnCourseStatus::DAMAGED},
        {"ground at the top bound", withBytes([top](auto& b) { putU32(b, HEIGHTS_AT, top); }), OwnCourseStatus::OK},
        {"ground past the top bound", withBytes([top](auto& b) { putU32(b, HEIGHTS_AT + 4 * 2047, top + 1); }),
         OwnCourseStatus::GROUND_OUT_OF_RANGE},
        {"ground at the low bound", withBytes([top](auto& b) { putU32(b, HEIGHTS_AT, 0u - top); }), OwnCourseStatus::OK},
        {"ground past the low bound", withBytes([top](auto& b) { putU32(b, HEIGHTS_AT, 0u - top - 1); }),
         OwnCourseStatus::GROUND_OUT_OF_RANGE},
        {"ground at the int32 edge", withBytes([](auto& b) { putU32(b, HEIGHTS_AT, 0x80000000u); }),
         OwnCourseStatus::GROUND_OUT_OF_RANGE},
        {"no checkpoint", withCourse([](auto& c) {
             // Every checkpoint in the sample becomes a tree, so the course holds none.
             for (int32_t& o : c.course.courseObject) o = o == OBJECT_CHECKPOINT ? OBJECT_TREE : o;
         }), OwnCourseStatus::NO_CHECKPOINT},
        {"one checkpoint, the last point", withCourse([](auto& c) {
             for (int32_t& o : c.course.courseObject) o = o == OBJECT_CHECKPOINT ? OBJECT_TREE : o;
             // A single checkpoint on the very last point is enough for the course to be accepted.
             c.course.courseObject[COURSE_POINTS - 1] = OBJECT_CHECKPOINT;
         }), OwnCourseStatus::OK},
        {"trailing byte", [] {
             std::vector<uint8_t> b = encodeOwnCourse(*sampleCourse());
             // The extra byte follows the checksum and is not resealed, so the stored checksum no
             // longer sits in the last four bytes.
             b.push_back(0);
             return b;
         }(), OwnCourseStatus::DAMAGED},
        {"a height changed, not sealed", [] {
             std::vector<uint8_t> b = encodeOwnCourse(*sampleCourse());
             // One bit of a height in point 25 flips without resealing, so only the checksum can
             // reveal the change.
             b[HEIGHTS_AT + 100] ^= 1;
             return b;
         }(), OwnCourseStatus::DAMAGED},
        {"the checksum changed", [] {
             std::vector<uint8_t> b = encodeOwnCourse(*sampleCourse());
             // Only the checksum itself changes; every field is still valid.
             b.back() ^= 0x80;
             return b;
         }(), OwnCourseStatus::DAMAGED},
    };
    // Every refused row must also give a reason in the detail text, so a refusal is never silent.
    for (const BadFile& row : table) {
        std::string detail;
        EXPECT_EQ(decode(row.bytes, detail), row.expected) << row.what << ": " << detail;
        if (row.expected != OwnCourseStatus::OK) {
            EXPECT_FALSE(detail.empty()) << row.what;
        }
    }
}

TEST(OwnCourseFile, EveryCutIsRefusedAndLeavesTheOutputAlone) {
    const std::vector<uint8_t> whole = encodeOwnCourse(*sampleCourse());
    auto out = std::make_unique<OwnCourse>();
    out->name = "untouched";
    // Every proper prefix, from empty to one byte short, is tried. Prefixes shorter than 8 bytes
    // are NOT_A_COURSE and all longer ones are DAMAGED.
    for (size_t size = 0; size < whole.size(); ++size) {
        // A cut copy on the heap of exactly that size, so a read past the end is seen by ASan.
        std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
        std::string detail;
        const OwnCourseStatus status = decodeOwnCourse(cut.data(), cut.size(), *out, detail);
        ASSERT_NE(status, OwnCourseStatus::OK) << size;
        ASSERT_EQ(status, size < 8 ? OwnCourseStatus::NOT_A_COURSE : OwnCourseStatus::DAMAGED) << size << detail;
    }
    // The same output is passed to every cut, so its name surviving shows that no refused decode
    // wrote into it.
    EXPECT_EQ(out->name, "untouched");
}

TEST(OwnCourseFile, SaveWritesAtomicallyAndRefusesACourseItCouldNotRead) {
    ScopedTempDir dir;
    const std::string path = dir.path() + "/courses/mine.gdcourse";
    std::string error;
    ASSERT_TRUE(saveOwnCourse(path, *sampleCourse(), error)) << error;
    auto back = std::make_unique<OwnCourse>();
    std::string detail;
    ASSERT_EQ(loadOwnCourse(path, *back, detail), OwnCourseStatus::OK) << detail;
    EXPECT_EQ(encodeOwnCourse(*back), encodeOwnCourse(*sampleCourse()));

    // With every object cleared, the course has no checkpoint, and saving it must fail with a
    // reason that names the checkpoint.
    auto empty = sampleCourse();
    for (int32_t& o : empty->course.courseObject) o = OBJECT_NONE;
    EXPECT_FALSE(saveOwnCourse(path, *empty, error));
    EXPECT_NE(error.find("checkpoint"), std::string::npos) << error;
    // The refused save did not replace the course already at that path.
    ASSERT_EQ(loadOwnCourse(path, *back, detail), OwnCourseStatus::OK) << "the old file stays";
}

TEST(OwnCourseFile, LoadRefusesMissingFoldersAndHugeFiles) {
    ScopedTempDir dir;
    auto out = std::make_unique<OwnCourse>();
    std::string detail;
    // A missing file and a path that is a folder both count as unopenable.
    EXPECT_EQ(loadOwnCourse(dir.path() + "/none.gdcourse", *out, detail), OwnCourseStatus::CANNOT_OPEN);
    EXPECT_EQ(loadOwnCourse(dir.path(), *out, detail), OwnCourseStatus::CANNOT_OPEN);
    const std::string huge = dir.path() + "/huge.gdcourse";
    std::vector<uint8_t> bytes = encodeOwnCourse(*sampleCourse());
    // Zero padding takes the file past OWN_COURSE_MAX_BYTES. It is refused by its size, with the
    // detail checked below, before any field is read.
    bytes.resize(OWN_COURSE_MAX_BYTES + 100, 0);
    std::ofstream(huge, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    EXPECT_EQ(loadOwnCourse(huge, *out, detail), OwnCourseStatus::DAMAGED);
    EXPECT_EQ(detail, "larger than any course file");
}

TEST(OwnCourseFile, IdFollowsTheRiddenPartsOnly) {
    const auto c = sampleCourse();
    const std::string id = ownCourseId(*c);
    // The id covers the base course, heights and objects but not the name or author, so renaming a
    // course keeps its best time.
    EXPECT_EQ(id.size(), 16u);
    auto renamed = sampleCourse();
    renamed->name = "Other";
    renamed->author = "Bo";
    EXPECT_EQ(ownCourseId(*renamed), id);
    const std::vector<std::function<void(OwnCourse&)>> changes = {
        [](OwnCourse& x) { x.baseCourse = 2; },
        [](OwnCourse& x) { x.course.courseHeight[2047] += 1; },
        [](OwnCourse& x) { x.course.courseObject[5] = OBJECT_ROCK; },
    };
    for (const auto& change : changes) {
        auto other = sampleCourse();
        change(*other);
        EXPECT_NE(ownCourseId(*other), id);
    }
}

}  // namespace

namespace {
// The fuzzer's seeds are real course files behind its one flag byte: written by another hand
// than encodeOwnCourse, they check the layout docs/course-file.md gives.
TEST(OwnCourseFile, FuzzSeedsReadAsCourses) {
    // Each seed starts with the fuzzer's flag byte, so decoding begins one byte in and covers one
    // byte fewer.
    for (const char* name : {"course.gdcourse", "one-checkpoint.gdcourse"}) {
        std::ifstream file(std::string(GD_SOURCE_DIR) + "/fuzz/seeds/fuzz_gdcourse/" + name, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        ASSERT_GT(bytes.size(), 1u) << name;
        auto out = std::make_unique<OwnCourse>();
        std::string detail;
        EXPECT_EQ(decodeOwnCourse(bytes.data() + 1, bytes.size() - 1, *out, detail), OwnCourseStatus::OK) << name << detail;
    }
}
}  // namespace

namespace {

TEST(OwnCourseBest, KeepsTheTimeOfThisCourseOnly) {
    ScopedTempDir dir;
    const std::string id = ownCourseId(*sampleCourse());
    std::string error;
    // The best time is stored against the course id, and loading it back needs the same id.
    ASSERT_TRUE(saveOwnBest("mine.best", id, 4523, error)) << error;
    EXPECT_EQ(loadOwnBest("mine.best", id), 4523);
    EXPECT_EQ(loadOwnBest("mine.best", "0123456789abcdef"), -1) << "an edited course has no best yet";
    EXPECT_EQ(loadOwnBest("none.best", id), -1);

    // A best file must be exactly the header line and one line holding the id, a space, a number
    // from 0 to 720000, and a final newline. Anything else reads as -1.
    const struct {
        const char* what;
        std::string text;
        int32_t expected;
    } files[] = {
        {"as written", "grand-descent best 1\n" + id + " 12\n", 12},
        {"zero", "grand-descent best 1\n" + id + " 0\n", 0},
        {"two hours", "grand-descent best 1\n" + id + " 720000\n", 720000},
        {"past two hours", "grand-descent best 1\n" + id + " 720001\n", -1},
        {"negative", "grand-descent best 1\n" + id + " -5\n", -1},
        {"no number", "grand-descent best 1\n" + id + " \n", -1},
        {"huge number", "grand-descent best 1\n" + id + " 99999999999999\n", -1},
        {"no end of line", "grand-descent best 1\n" + id + " 12", -1},
        {"another header", "grand-descent best 2\n" + id + " 12\n", -1},
        {"trailing line", "grand-descent best 1\n" + id + " 12\nmore\n", -1},
        {"empty", "", -1},
    };
    // Each row overwrites the same file before it is read.
    for (const auto& f : files) {
        dir.writeFile("case.best", f.text);
        EXPECT_EQ(loadOwnBest("case.best", id), f.expected) << f.what;
    }
}

TEST(OwnCourseBest, PathsSitBesideTheCourseAndTheRecords) {
    // Only the final extension is swapped, so a dot in a folder name is kept; a name with no
    // extension gets .best appended.
    EXPECT_EQ(ownBestPath("courses/hill.gdcourse"), "courses/hill.best");
    EXPECT_EQ(ownBestPath("/a/b.c/x.gdcourse"), "/a/b.c/x.best");
    EXPECT_EQ(ownBestPath("odd-name"), "odd-name.best");
    EXPECT_EQ(ownBestReplayPath("00ff"), "replays/course-00ff-best.gdr");
    EXPECT_EQ(ownCoursesFolder(), "courses");

    // An installed game keeps them in the records folder ($XDG_DATA_HOME/grand-descent).
    GameFolders installed;
    // A non-portable setup roots the courses and replays folders in recordsDir. The defaults are
    // restored afterwards so that later tests see the plain relative folders.
    installed.portable = false;
    installed.recordsDir = "/home/p/.local/share/grand-descent";
    setGameFolders(installed);
    EXPECT_EQ(ownCoursesFolder(), "/home/p/.local/share/grand-descent/courses");
    EXPECT_EQ(ownBestReplayPath("00ff"), "/home/p/.local/share/grand-descent/replays/course-00ff-best.gdr");
    setGameFolders(GameFolders());
}

TEST(OwnCourseBest, ListsOnlyCourseFilesSorted) {
    ScopedTempDir dir;
    // Only a.gdcourse and b.gdcourse should be listed: the .best file, the bare ".gdcourse" name
    // and the folder with that extension are all skipped.
    dir.writeFile("courses/b.gdcourse", "x");
    dir.writeFile("courses/a.gdcourse", "x");
    dir.writeFile("courses/a.best", "x");
    dir.writeFile("courses/.gdcourse", "x");
    dir.writeFile("courses/folder.gdcourse/inside", "x");
    const std::vector<std::string> found = listOwnCourses(10);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0], "courses/a.gdcourse");
    EXPECT_EQ(found[1], "courses/b.gdcourse");
    // The argument caps how many are returned.
    EXPECT_EQ(listOwnCourses(1).size(), 1u);
}

}  // namespace
