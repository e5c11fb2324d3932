// Reading and writing replay files. Every number is little-endian; every count is checked against
// its bound and against the bytes left before anything is allocated for it.
#include "datafiles/replay_file.h"

#include "base/atomic_file.h"
#include "datafiles/byte_stream.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

// The eight signature bytes at the very start of every replay; decodeReplay compares them before
// reading anything else, and a mismatch is NOT_A_REPLAY rather than DAMAGED.
constexpr char MAGIC[8] = {'G', 'D', 'R', 'E', 'P', 'L', 'A', 'Y'};
// The tuning block is copied to and from raw 4-byte words with memcpy, so the static_assert holds
// that TuningVars is a whole number of words. The word count is written into the file so a reader
// can refuse a block of a different length.
constexpr uint32_t TUNING_WORDS = sizeof(TuningVars) / 4;
static_assert(sizeof(TuningVars) == TUNING_WORDS * 4, "every tuning field is a 4-byte word");
// A tick is one control byte and three 32-bit numbers (1 + 4 + 4 + 4 = 13); a clock step is three
// 32-bit numbers (12). Both sizes let a count be checked against the bytes left before anything is
// allocated.
constexpr size_t TICK_BYTES = 13;
constexpr size_t STEP_BYTES = 12;

// Sets the reason and returns DAMAGED, so each check in decodeReplay stays a single line.
ReplayStatus damaged(std::string& detail, const char* what) {
    detail = what;
    return ReplayStatus::DAMAGED;
}

// Inclusive at both ends: inRange(4, 1, 4) is true.
bool inRange(int32_t v, int32_t low, int32_t high) { return v >= low && v <= high; }

}  // namespace

// Exactly sixteen characters, each 0-9 or a-f; an uppercase hex digit is refused.
bool isOwnCourseIdText(const std::string& id) {
    if (id.size() != 16) return false;
    for (char c : id) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

// A bare name of 1..REPLAY_MAX_COURSE_FILE_NAME bytes. A leading dot (which also rules out "." and
// ".."), a control byte, DEL and either slash are refused, so the name cannot carry a folder part.
// Bytes of 0x80 and above pass.
bool isReplayCourseFileName(const std::string& name) {
    if (name.empty() || name.size() > REPLAY_MAX_COURSE_FILE_NAME || name[0] == '.') return false;
    for (char c : name) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F || c == '/' || c == '\\') return false;
    }
    return true;
}

// Compares the six summary fields only; the ticks, course and header of the two replays play no
// part.
bool operator==(const ReplaySummary& a, const ReplaySummary& b) {
    return a.completed == b.completed && a.time == b.time && a.lives == b.lives && a.caught == b.caught &&
           a.collisions == b.collisions && a.crashes == b.crashes;
}

// The words follow a file name in a message to the player. The line after the switch covers a
// value outside the enum.
std::string replayStatusText(ReplayStatus status) {
    switch (status) {
    case ReplayStatus::OK: return "a replay";
    case ReplayStatus::CANNOT_OPEN: return "cannot be read";
    case ReplayStatus::NOT_A_REPLAY: return "is not a replay file";
    case ReplayStatus::WRONG_VERSION: return "is a replay of another format version";
    case ReplayStatus::DAMAGED: return "is a damaged replay";
    }
    return "is not a replay file";
}

// Writes the fields in exactly the order decodeReplay reads them. The reserve is only an estimate
// of the final size, so the buffer need not grow while writing.
std::vector<uint8_t> encodeReplay(const Replay& r) {
    ByteWriter w;
    w.bytes.reserve(64 + TUNING_WORDS * 4 + REPLAY_COURSE_POINTS * 8 + r.ticks.size() * TICK_BYTES +
                    r.clockSteps.size() * STEP_BYTES + 32);
    for (char c : MAGIC) w.u8(static_cast<uint8_t>(c));
    const bool own = !r.ownCourseId.empty();
    // A replay of an own course is written under REPLAY_FORMAT_VERSION with the course id and file
    // name after the summary. Any other replay uses the shipped version and ends at the summary.
    w.u32(own ? REPLAY_FORMAT_VERSION : REPLAY_FORMAT_VERSION_SHIPPED);
    w.u32(r.gameVersion);
    w.i32(r.course);
    w.u8(r.juno);
    w.u8(r.practice);
    // Two reserved bytes that are always written as zero; decodeReplay refuses a file where either
    // is set.
    w.u8(0);
    w.u8(0);
    w.i32(r.screenWidth);
    w.i32(r.screenHeight);
    w.u32(r.seed);
    w.i32(r.placementClock);

    w.u32(TUNING_WORDS);
    uint32_t words[TUNING_WORDS];
    std::memcpy(words, &r.tuning, sizeof words);
    for (uint32_t word : words) w.u32(word);

    // All heights come first, then all objects, rather than one height and object pair per point.
    w.u32(REPLAY_COURSE_POINTS);
    for (int32_t h : r.courseHeight) w.i32(h);
    for (int32_t o : r.courseObject) w.i32(o);

    w.u32(static_cast<uint32_t>(r.ticks.size()));
    for (const ReplayTick& t : r.ticks) {
        w.u8(t.controls);
        w.i32(t.mouseDX);
        w.i32(t.clock);
        w.i32(t.spriteHeight);
    }
    w.u32(static_cast<uint32_t>(r.clockSteps.size()));
    for (const ReplayClockStep& s : r.clockSteps) {
        w.u32(s.tick);
        w.u32(s.read);
        w.i32(s.value);
    }

    w.u8(r.summary.completed ? 1 : 0);
    w.i32(r.summary.time);
    w.i32(r.summary.lives);
    w.i32(r.summary.caught);
    w.i32(r.summary.collisions);
    w.i32(r.summary.crashes);
    // Each string is written as one length byte and then its bytes. The reader accepts an id of
    // exactly 16 and a file name that is not empty.
    if (own) {
        w.u8(static_cast<uint8_t>(r.ownCourseId.size()));
        for (char c : r.ownCourseId) w.u8(static_cast<uint8_t>(c));
        w.u8(static_cast<uint8_t>(r.ownCourseFile.size()));
        for (char c : r.ownCourseFile) w.u8(static_cast<uint8_t>(c));
    }
    return std::move(w.bytes);
}

// Builds a local Replay and moves it into `out` only once every check has passed, so `out` is left
// untouched on any failure. `detail` always ends cleared or naming the first problem found.
ReplayStatus decodeReplay(const uint8_t* data, size_t size, Replay& out, std::string& detail) {
    detail.clear();
    // The size test comes first so memcmp never reads past a buffer shorter than the signature.
    if (size < sizeof MAGIC || std::memcmp(data, MAGIC, sizeof MAGIC) != 0) {
        detail = "no replay signature";
        return ReplayStatus::NOT_A_REPLAY;
    }
    ByteReader in(data + sizeof MAGIC, size - sizeof MAGIC);
    uint32_t version = 0;
    if (!in.u32(version)) return damaged(detail, "cut short in the header");
    // Two format versions are read. The version kept here decides, further down, whether the
    // course id and file name must follow the summary.
    if (version != REPLAY_FORMAT_VERSION && version != REPLAY_FORMAT_VERSION_SHIPPED) {
        detail = "format version " + std::to_string(version) + ", this game reads versions " +
                 std::to_string(REPLAY_FORMAT_VERSION_SHIPPED) + " and " + std::to_string(REPLAY_FORMAT_VERSION);
        return ReplayStatus::WRONG_VERSION;
    }

    Replay r;
    uint8_t reserved[2];
    if (!in.u32(r.gameVersion) || !in.i32(r.course) || !in.u8(r.juno) || !in.u8(r.practice) || !in.u8(reserved[0]) ||
        !in.u8(reserved[1]) || !in.i32(r.screenWidth) || !in.i32(r.screenHeight) || !in.u32(r.seed) || !in.i32(r.placementClock)) {
        return damaged(detail, "cut short in the header");
    }
    // The game version must match exactly; a file from another game version is WRONG_VERSION even
    // when its format can be read.
    if (r.gameVersion != REPLAY_GAME_VERSION) {
        detail = "recorded by game version " + std::to_string(r.gameVersion) + ", this is version " +
                 std::to_string(REPLAY_GAME_VERSION);
        return ReplayStatus::WRONG_VERSION;
    }
    if (!inRange(r.course, 1, 4)) return damaged(detail, "course number out of range");
    if (r.juno > 1) return damaged(detail, "rider out of range");
    if (r.practice > 1) return damaged(detail, "mode out of range");
    if (reserved[0] != 0 || reserved[1] != 0) return damaged(detail, "reserved header bytes set");
    if (!inRange(r.screenWidth, 1, REPLAY_MAX_SCREEN_SIZE) || !inRange(r.screenHeight, 1, REPLAY_MAX_SCREEN_SIZE)) {
        return damaged(detail, "screen size out of range");
    }

    uint32_t count = 0;
    if (!in.u32(count)) return damaged(detail, "cut short before the tuning values");
    if (count != TUNING_WORDS) return damaged(detail, "wrong number of tuning values");
    uint32_t words[TUNING_WORDS];
    for (uint32_t& word : words) {
        if (!in.u32(word)) return damaged(detail, "cut short in the tuning values");
    }
    std::memcpy(&r.tuning, words, sizeof words);

    if (!in.u32(count)) return damaged(detail, "cut short before the course");
    if (count != REPLAY_COURSE_POINTS) return damaged(detail, "wrong number of course points");
    for (int32_t& h : r.courseHeight) {
        if (!in.i32(h)) return damaged(detail, "cut short in the course heights");
    }
    for (int32_t& o : r.courseObject) {
        if (!in.i32(o)) return damaged(detail, "cut short in the course objects");
    }

    if (!in.u32(count)) return damaged(detail, "cut short before the ticks");
    if (count > REPLAY_MAX_TICKS) return damaged(detail, "too many ticks");
    // Dividing the bytes left avoids overflowing count * 13: with 130 bytes left, at most 10 ticks
    // pass. Because of this check, the unchecked reads in the loop cannot run short.
    if (count > in.left() / TICK_BYTES) return damaged(detail, "cut short in the ticks");
    r.ticks.resize(count);
    for (ReplayTick& t : r.ticks) {
        in.u8(t.controls);
        in.i32(t.mouseDX);
        in.i32(t.clock);
        in.i32(t.spriteHeight);
        // Only bits inside REPLAY_CONTROL_MASK may be set in the control byte.
        if (t.controls & ~REPLAY_CONTROL_MASK) return damaged(detail, "unknown control bits in a tick");
        if (!inRange(t.mouseDX, -REPLAY_MAX_MOUSE_MOVE, REPLAY_MAX_MOUSE_MOVE)) {
            return damaged(detail, "mouse movement out of range in a tick");
        }
        if (!inRange(t.spriteHeight, 0, REPLAY_MAX_SPRITE_HEIGHT)) return damaged(detail, "sprite height out of range");
    }

    if (!in.u32(count)) return damaged(detail, "cut short before the clock steps");
    if (count > REPLAY_MAX_CLOCK_STEPS) return damaged(detail, "too many clock steps");
    if (count > in.left() / STEP_BYTES) return damaged(detail, "cut short in the clock steps");
    r.clockSteps.resize(count);
    for (size_t i = 0; i < r.clockSteps.size(); ++i) {
        ReplayClockStep& s = r.clockSteps[i];
        in.u32(s.tick);
        in.u32(s.read);
        in.i32(s.value);
        // Each step must name a recorded tick. Steps must rise strictly by tick, then by read
        // within a tick: (5,0),(5,1),(6,0) passes, while (5,1),(5,1) fails.
        if (s.tick >= r.ticks.size() || s.read >= REPLAY_MAX_CLOCK_READS) return damaged(detail, "clock step out of range");
        if (i > 0) {
            const ReplayClockStep& p = r.clockSteps[i - 1];
            if (s.tick < p.tick || (s.tick == p.tick && s.read <= p.read)) {
                return damaged(detail, "clock steps out of order");
            }
        }
    }

    uint8_t completed = 0;
    if (!in.u8(completed) || !in.i32(r.summary.time) || !in.i32(r.summary.lives) || !in.i32(r.summary.caught) ||
        !in.i32(r.summary.collisions) || !in.i32(r.summary.crashes)) {
        return damaged(detail, "cut short in the summary");
    }
    if (completed > 1) return damaged(detail, "completion flag out of range");
    r.summary.completed = completed == 1;
    // Only the three counts are refused when negative; time and lives are not range-checked.
    if (r.summary.caught < 0 || r.summary.collisions < 0 || r.summary.crashes < 0) {
        return damaged(detail, "negative count in the summary");
    }
    if (version == REPLAY_FORMAT_VERSION) {
        uint8_t length = 0;
        if (!in.u8(length)) return damaged(detail, "cut short before the course id");
        // Checking the bytes left here means the byte-by-byte reads below cannot run short.
        if (length != 16 || in.left() < length) return damaged(detail, "course id length out of range");
        for (uint8_t i = 0; i < length; ++i) {
            uint8_t c = 0;
            in.u8(c);
            r.ownCourseId.push_back(static_cast<char>(c));
        }
        if (!isOwnCourseIdText(r.ownCourseId)) return damaged(detail, "course id not 16 hex digits");
        if (!in.u8(length)) return damaged(detail, "cut short before the course file name");
        if (length == 0 || in.left() < length) return damaged(detail, "course file name length out of range");
        for (uint8_t i = 0; i < length; ++i) {
            uint8_t c = 0;
            in.u8(c);
            r.ownCourseFile.push_back(static_cast<char>(c));
        }
        if (!isReplayCourseFileName(r.ownCourseFile)) return damaged(detail, "course file name not a plain file name");
    }
    // Every byte must be used: anything after the last field makes the file damaged.
    if (in.left() != 0) return damaged(detail, version == REPLAY_FORMAT_VERSION ? "bytes after the course file name" : "bytes after the summary");

    out = std::move(r);
    return ReplayStatus::OK;
}

// A folder is refused by name before fopen, and the reason given is "a folder".
ReplayStatus loadReplay(const std::string& path, Replay& out, std::string& detail) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        detail = "a folder";
        return ReplayStatus::CANNOT_OPEN;
    }
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        detail = std::strerror(errno);
        return ReplayStatus::CANNOT_OPEN;
    }
    // Read at most one byte more than the largest valid file, so a huge file is damaged, not
    // read whole.
    const size_t limit = 64 + sizeof(TuningVars) + REPLAY_COURSE_POINTS * 8 + size_t{REPLAY_MAX_TICKS} * TICK_BYTES +
                         size_t{REPLAY_MAX_CLOCK_STEPS} * STEP_BYTES + 32 + 2 + 16 + REPLAY_MAX_COURSE_FILE_NAME;
    std::vector<uint8_t> bytes;
    uint8_t block[65536];
    size_t got;
    // The size is tested before each append, so the buffer can pass the limit by at most one
    // block. That is enough to show the file is too big without reading it whole.
    while ((got = std::fread(block, 1, sizeof block, file)) > 0 && bytes.size() <= limit) {
        bytes.insert(bytes.end(), block, block + got);
    }
    // The read error is checked before the size, so a failed read is CANNOT_OPEN even when many
    // bytes had already arrived.
    const bool readError = std::ferror(file) != 0;
    std::fclose(file);
    if (readError) {
        detail = "read error";
        return ReplayStatus::CANNOT_OPEN;
    }
    if (bytes.size() > limit) {
        detail = "larger than any replay";
        return ReplayStatus::DAMAGED;
    }
    return decodeReplay(bytes.data(), bytes.size(), out, detail);
}

// Encodes the replay, makes any missing parent folders, then writes the whole file at once. The
// folder result in `ec` is not looked at; only the write's result decides the return value.
bool saveReplay(const std::string& path, const Replay& replay, std::string& error) {
    const std::vector<uint8_t> bytes = encodeReplay(replay);
    const std::filesystem::path target(path);
    std::error_code ec;
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
    const FileWriteResult result = writeFileAtomically(path, std::string(bytes.begin(), bytes.end()));
    if (!result.ok()) {
        // failedSaveMessage turns the path and the failure into the one line given in `error`.
        error = failedSaveMessage(path, result);
        return false;
    }
    return true;
}
