// Replay files: a round trip keeps every field; a file that is cut short anywhere, carries the
// wrong signature or version, claims impossible counts or holds a field out of range is refused
// with the right kind of error, never read past its end.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>

#include "base/atomic_file.h"
#include "datafiles/replay_file.h"
#include "support/temp_dir.h"

namespace {

// Byte offsets of the layout in docs/replay-format.md.
constexpr size_t VERSION_AT = 8;
constexpr size_t GAME_VERSION_AT = 12;
constexpr size_t COURSE_AT = 16;
constexpr size_t RIDER_AT = 20;
constexpr size_t MODE_AT = 21;
constexpr size_t RESERVED_AT = 22;
constexpr size_t WIDTH_AT = 24;
constexpr size_t TUNING_COUNT_AT = 40;
// The tuning block takes sizeof(TuningVars) bytes after its four-byte count at 40, so every offset
// from here on moves whenever that struct changes size.
constexpr size_t POINTS_AT = 44 + sizeof(TuningVars);
// The points count takes four bytes, and each course point takes eight: 4 + REPLAY_COURSE_POINTS *
// 8 bytes come before the tick count.
constexpr size_t TICK_COUNT_AT = POINTS_AT + 4 + REPLAY_COURSE_POINTS * 8;
// A tick is one control byte and three four-byte fields. The cases below put the mouse move at
// byte 1 of the first tick and the sprite height at byte 9.
constexpr size_t TICK_BYTES = 13;
// A clock step is three four-byte fields. The first is checked against the tick count and the
// order of steps, and the read index follows it.
constexpr size_t STEP_BYTES = 12;

// Most fields hold distinct nonzero values, so a round trip that swapped or dropped one would
// show. The heights run from -300 upward, so they cross zero and test signed values.
std::unique_ptr<Replay> sampleReplay() {
    auto r = std::make_unique<Replay>();
    r->course = 3;
    r->juno = 0;
    r->practice = 1;
    r->seed = 0xDEADBEEF;
    r->placementClock = 7;
    r->tuning.cvar_mapGravity = 1.25f;
    r->tuning.cvar_mapLivesThisLevel = 4;
    r->tuning.cvar_mapSectionWshift = 5;
    r->tuning.sectionWidth = 32;
    for (int i = 0; i < REPLAY_COURSE_POINTS; ++i) {
        r->courseHeight[i] = i * 7 - 300;
        r->courseObject[i] = i % 5;
    }
    // Three ticks at clocks 0, 2 and 5. The second tick combines two control bits.
    r->ticks = {{REPLAY_LEFT_HELD, -12, 0, 128}, {REPLAY_RIGHT_HELD | REPLAY_P_RELEASED, 40, 2, 140}, {0, 0, 5, 140}};
    // Both steps name ticks 1 and 2: inside the three ticks and strictly increasing. The bad-field
    // cases break exactly these two rules.
    r->clockSteps = {{1, 3, 3}, {2, 0, 6}};
    r->summary = {true, 4523, 3, 1, 2, 0};
    return r;
}

// Writes v least significant byte first, the same order the round trip checks on the seed's bytes.
void putU32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Only the status and detail matter to callers, so the decoded replay is thrown away.
ReplayStatus decode(const std::vector<uint8_t>& bytes, std::string& detail) {
    auto out = std::make_unique<Replay>();
    return decodeReplay(bytes.data(), bytes.size(), *out, detail);
}

TEST(ReplayFile, RoundTripKeepsEveryField) {
    const auto r = sampleReplay();
    const std::vector<uint8_t> bytes = encodeReplay(*r);
    // The tick count's four bytes and then three ticks of 13 bytes come before the clock steps.
    const size_t stepsAt = TICK_COUNT_AT + 4 + 3 * TICK_BYTES;
    // The step count, two 12-byte steps and the 21-byte summary end a version 1 file. The summary
    // is a one-byte flag and five four-byte values.
    EXPECT_EQ(bytes.size(), stepsAt + 4 + 2 * STEP_BYTES + 21);

    auto back = std::make_unique<Replay>();
    std::string detail;
    ASSERT_EQ(decodeReplay(bytes.data(), bytes.size(), *back, detail), ReplayStatus::OK) << detail;
    EXPECT_EQ(back->course, 3);
    EXPECT_EQ(back->juno, 0);
    EXPECT_EQ(back->practice, 1);
    EXPECT_EQ(back->seed, 0xDEADBEEFu);
    EXPECT_EQ(back->placementClock, 7);
    EXPECT_EQ(std::memcmp(&back->tuning, &r->tuning, sizeof(TuningVars)), 0);
    EXPECT_EQ(std::memcmp(back->courseHeight, r->courseHeight, sizeof r->courseHeight), 0);
    EXPECT_EQ(std::memcmp(back->courseObject, r->courseObject, sizeof r->courseObject), 0);
    ASSERT_EQ(back->ticks.size(), 3u);
    EXPECT_EQ(back->ticks[1].controls, REPLAY_RIGHT_HELD | REPLAY_P_RELEASED);
    EXPECT_EQ(back->ticks[0].mouseDX, -12);
    EXPECT_EQ(back->ticks[2].clock, 5);
    EXPECT_EQ(back->ticks[1].spriteHeight, 140);
    ASSERT_EQ(back->clockSteps.size(), 2u);
    EXPECT_EQ(back->clockSteps[0].read, 3u);
    EXPECT_EQ(back->clockSteps[1].value, 6);
    EXPECT_TRUE(back->summary == r->summary);
    // Little-endian on disk whatever the machine: the seed's lowest byte comes first.
    EXPECT_EQ(bytes[32], 0xEF);
    // The seed starts at byte 32, so its highest byte, 0xDE, sits three bytes on, at 35.
    EXPECT_EQ(bytes[35], 0xDE);
}

TEST(ReplayFile, CutShortAnywhereIsDamagedOrNotAReplay) {
    const auto r = sampleReplay();
    const std::vector<uint8_t> whole = encodeReplay(*r);
    // Every length short of the whole file: inside the signature it is no replay at all, after it
    // the file is damaged. Each section's start and middle is among them.
    for (size_t length = 0; length < whole.size(); ++length) {
        // The iterator arithmetic wants a signed offset.
        const std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<long>(length));
        std::string detail;
        // The signature is the first 8 bytes, where the format version starts. Lengths 0 to 7
        // cannot show a signature, and any longer cut keeps it but loses data.
        const ReplayStatus want = length < 8 ? ReplayStatus::NOT_A_REPLAY : ReplayStatus::DAMAGED;
        ASSERT_EQ(decode(cut, detail), want) << "cut at " << length;
    }
}

// One edit to a freshly encoded file: a single byte, a little-endian four-byte value, or one extra
// byte at the end.
struct BadCase {
    const char* name;
    size_t at;   // byte offset to overwrite (SIZE_MAX: append one byte)
    uint32_t value;
    int width;   // 1 or 4 bytes
    ReplayStatus want;
};

TEST(ReplayFile, BadFieldsAreRefused) {
    const size_t stepsAt = TICK_COUNT_AT + 4 + 3 * TICK_BYTES;
    const size_t firstStep = stepsAt + 4;
    // The summary follows the step count and the two 12-byte steps.
    const size_t summaryAt = stepsAt + 4 + 2 * STEP_BYTES;
    const BadCase cases[] = {
        {"wrong magic", 0, 'X', 1, ReplayStatus::NOT_A_REPLAY},
        {"newer format version", VERSION_AT, REPLAY_FORMAT_VERSION + 1, 4, ReplayStatus::WRONG_VERSION},
        {"format version 0", VERSION_AT, 0, 4, ReplayStatus::WRONG_VERSION},
        {"other game version", GAME_VERSION_AT, REPLAY_GAME_VERSION + 1, 4, ReplayStatus::WRONG_VERSION},
        {"course 0", COURSE_AT, 0, 4, ReplayStatus::DAMAGED},
        {"course 5", COURSE_AT, 5, 4, ReplayStatus::DAMAGED},
        {"rider 2", RIDER_AT, 2, 1, ReplayStatus::DAMAGED},
        {"mode 2", MODE_AT, 2, 1, ReplayStatus::DAMAGED},
        {"reserved byte", RESERVED_AT, 1, 1, ReplayStatus::DAMAGED},
        {"screen width 0", WIDTH_AT, 0, 4, ReplayStatus::DAMAGED},
        {"screen width huge", WIDTH_AT, 1u << 20, 4, ReplayStatus::DAMAGED},
        {"tuning count", TUNING_COUNT_AT, 57, 4, ReplayStatus::DAMAGED},
        {"course points", POINTS_AT, 2047, 4, ReplayStatus::DAMAGED},
        {"huge tick count", TICK_COUNT_AT, 0xFFFFFFFFu, 4, ReplayStatus::DAMAGED},
        {"tick count at the limit, no bytes", TICK_COUNT_AT, REPLAY_MAX_TICKS, 4, ReplayStatus::DAMAGED},
        {"one tick more than held", TICK_COUNT_AT, 4, 4, ReplayStatus::DAMAGED},
        {"unknown control bit", TICK_COUNT_AT + 4, 0x20, 1, ReplayStatus::DAMAGED},
        {"mouse move out of range", TICK_COUNT_AT + 5, 0x7FFFFFFF, 4, ReplayStatus::DAMAGED},
        {"negative sprite height", TICK_COUNT_AT + 13, 0xFFFFFFFFu, 4, ReplayStatus::DAMAGED},
        {"huge clock step count", stepsAt, 0xFFFFFFFFu, 4, ReplayStatus::DAMAGED},
        {"clock step count at the limit, no bytes", stepsAt, REPLAY_MAX_CLOCK_STEPS, 4, ReplayStatus::DAMAGED},
        {"clock step past the last tick", firstStep, 3, 4, ReplayStatus::DAMAGED},
        {"clock steps out of order", firstStep, 2, 4, ReplayStatus::DAMAGED},
        {"clock read index huge", firstStep + 4, REPLAY_MAX_CLOCK_READS, 4, ReplayStatus::DAMAGED},
        {"completion flag 2", summaryAt, 2, 1, ReplayStatus::DAMAGED},
        {"negative collisions", summaryAt + 13, 0xFFFFFFFFu, 4, ReplayStatus::DAMAGED},
        {"trailing byte", SIZE_MAX, 0, 1, ReplayStatus::DAMAGED},
    };
    // Each case re-encodes the same replay, so only one field is wrong at a time.
    const auto r = sampleReplay();
    for (const BadCase& c : cases) {
        std::vector<uint8_t> bytes = encodeReplay(*r);
        if (c.at == SIZE_MAX) {
            bytes.push_back(0);
        } else if (c.width == 1) {
            bytes[c.at] = static_cast<uint8_t>(c.value);
        } else {
            putU32(bytes, c.at, c.value);
        }
        std::string detail;
        EXPECT_EQ(decode(bytes, detail), c.want) << c.name;
        // A refusal must also say why, not just return a status.
        EXPECT_FALSE(detail.empty()) << c.name;
    }
}

TEST(ReplayFile, FilesOnDisk) {
    ScopedTempDir dir;
    auto back = std::make_unique<Replay>();
    std::string detail;
    EXPECT_EQ(loadReplay("missing.gdr", *back, detail), ReplayStatus::CANNOT_OPEN);
    // A folder with a replay's name cannot be opened as a file, and loadReplay reports this the
    // same way as a missing file.
    std::filesystem::create_directory("folder.gdr");
    EXPECT_EQ(loadReplay("folder.gdr", *back, detail), ReplayStatus::CANNOT_OPEN);
    dir.writeFile("empty.gdr", "");
    // An empty file opens, but it is shorter than the signature.
    EXPECT_EQ(loadReplay("empty.gdr", *back, detail), ReplayStatus::NOT_A_REPLAY);

    // Saving makes the folder, and the file reads back.
    const auto r = sampleReplay();
    std::string error;
    ASSERT_TRUE(saveReplay("replays/last.gdr", *r, error)) << error;
    ASSERT_EQ(loadReplay("replays/last.gdr", *back, detail), ReplayStatus::OK) << detail;
    EXPECT_EQ(back->seed, r->seed);

    // A write that cannot complete leaves the old file whole and says why.
    std::filesystem::create_directory(temporaryPathFor("replays/last.gdr"));
    auto changed = sampleReplay();
    changed->seed = 1;
    EXPECT_FALSE(saveReplay("replays/last.gdr", *changed, error));
    // The error message names the file it could not write.
    EXPECT_NE(error.find("last.gdr"), std::string::npos);
    // The old contents still load with the first seed, not the changed one.
    ASSERT_EQ(loadReplay("replays/last.gdr", *back, detail), ReplayStatus::OK);
    EXPECT_EQ(back->seed, r->seed);
}

}  // namespace

namespace {

// Version 2 names the player's own course: its file and id follow the summary. A run of a
// shipped course is still written, and read, as version 1.
TEST(ReplayFileOwnCourse, NamesTheCourseFileAndStillReadsVersionOne) {
    auto shipped = sampleReplay();
    const std::vector<uint8_t> v1 = encodeReplay(*shipped);
    // With no own course set, the encoder still writes format version 1, and the decoder leaves
    // both own-course strings empty.
    EXPECT_EQ(v1[VERSION_AT], 1);
    auto back = std::make_unique<Replay>();
    std::string detail;
    ASSERT_EQ(decodeReplay(v1.data(), v1.size(), *back, detail), ReplayStatus::OK) << detail;
    EXPECT_TRUE(back->ownCourseId.empty());
    EXPECT_TRUE(back->ownCourseFile.empty());

    auto own = sampleReplay();
    own->ownCourseId = "0123456789abcdef";
    own->ownCourseFile = "black run.gdcourse";
    const std::vector<uint8_t> v2 = encodeReplay(*own);
    EXPECT_EQ(v2[VERSION_AT], 2);
    // The own-course block is a length byte, the 16-character id, a length byte and the file name:
    // here 1 + 16 + 1 + 18 bytes.
    EXPECT_EQ(v2.size(), v1.size() + 1 + 16 + 1 + own->ownCourseFile.size());
    ASSERT_EQ(decodeReplay(v2.data(), v2.size(), *back, detail), ReplayStatus::OK) << detail;
    EXPECT_EQ(back->ownCourseId, own->ownCourseId);
    EXPECT_EQ(back->ownCourseFile, own->ownCourseFile);
    EXPECT_EQ(back->summary, own->summary);
    // Decoding and encoding again gives the same bytes, so no field is lost or normalised.
    EXPECT_EQ(encodeReplay(*back), v2);
}

TEST(ReplayFileOwnCourse, RefusesABadCourseNameOrIdAndEveryCut) {
    auto own = sampleReplay();
    own->ownCourseId = "0123456789abcdef";
    own->ownCourseFile = "hill.gdcourse";
    const std::vector<uint8_t> good = encodeReplay(*own);
    // The block starts 31 bytes before the end: 1 + 16 + 1 + 13, and 13 is the length of
    // "hill.gdcourse".
    const size_t block = good.size() - (1 + 16 + 1 + 13);
    const struct {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> change;
    } cases[] = {
        {"id length 15", [&](auto& b) { b[block] = 15; }},
        {"id with an upper-case digit", [&](auto& b) { b[block + 16] = 'F'; }},
        {"id with a letter past f", [&](auto& b) { b[block + 1] = 'g'; }},
        {"name length 0", [&](auto& b) { b[block + 17] = 0; }},
        {"name length past the file", [&](auto& b) { b[block + 17] = 14; }},
        {"name with a folder", [&](auto& b) { b[block + 18 + 4] = '/'; }},
        {"name with a backslash", [&](auto& b) { b[block + 18 + 4] = '\\'; }},
        {"hidden name", [&](auto& b) { b[block + 18] = '.'; }},
        {"name with a control character", [&](auto& b) { b[block + 18 + 2] = '\n'; }},
        {"a byte after the name", [&](auto& b) { b.push_back('x'); }},
        {"version 1 with a course block", [&](auto& b) { b[VERSION_AT] = 1; }},
    };
    // Every change must be refused as damaged, not as the wrong version or no replay.
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes = good;
        c.change(bytes);
        std::string detail;
        EXPECT_EQ(decode(bytes, detail), ReplayStatus::DAMAGED) << c.what;
    }
    // Every cut inside the own-course block leaves a whole signature and version 2, so it is
    // damaged rather than no replay.
    for (size_t size = block; size < good.size(); ++size) {
        const std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size));
        std::string detail;
        EXPECT_EQ(decode(cut, detail), ReplayStatus::DAMAGED) << "cut at " << size;
    }
    std::vector<uint8_t> v3 = good;
    // Version 3 is newer than the decoder knows, so the contents are not judged.
    putU32(v3, VERSION_AT, 3);
    std::string detail;
    EXPECT_EQ(decode(v3, detail), ReplayStatus::WRONG_VERSION);
}

}  // namespace
