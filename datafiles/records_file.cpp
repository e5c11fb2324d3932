// score.brd: five records per course under a weighted checksum ("dontcheat"). A file whose
// values do not add up drops every record and notes both checksums for whoever looks.
#include <allegro.h>

#include "base/config_text.h"
#include "base/paths.h"
#include "base/safe_math.h"
#include "datafiles/records.h"

namespace {

RecordsTable table = {{{-1, -1, -1, -1, -1}, {-1, -1, -1, -1, -1}, {-1, -1, -1, -1, -1}, {-1, -1, -1, -1, -1}}};

const char* const RECORDS_FILE = "score.brd";
const char* const SCORES_SECTION = "scores";
const char* const COURSE_SECTIONS[RECORD_COURSES] = {"p", "h", "m", "e"};
const char* const VALUE_KEYS[RECORD_VALUES] = {"bt", "mlae", "ftc", "fb", "fc"};

}  // namespace

RecordsTable& records() { return table; }

int32_t recordsChecksum(const RecordsTable& t) {
    int32_t sum = 0;
    for (int32_t i = 0; i < RECORD_COURSES; ++i) {
        const int32_t sq = i * i;
        const int32_t* v = t.values[i];
        sum = wrapAdd(sum, wrapMul(sq + 3, v[RECORD_BEST_TIME]));
        sum = wrapSub(sum, wrapMul(sq + 1, v[RECORD_MOST_LIVES]));
        sum = wrapAdd(sum, wrapMul(sq + 4, v[RECORD_FEWEST_CAUGHT]));
        sum = wrapSub(sum, wrapMul(sq + 5, v[RECORD_FEWEST_COLLISIONS]));
        sum = wrapAdd(sum, wrapMul(sq + 2, v[RECORD_FEWEST_CRASHES]));
    }
    return sum;
}

void loadRecords(RecordsTable& t) {
    selectConfigForWriting(nativePath(RECORDS_FILE));
    const int32_t stored = get_config_int(SCORES_SECTION, "dontcheat", 0);
    for (int c = 0; c < RECORD_COURSES; ++c) {
        for (int k = 0; k < RECORD_VALUES; ++k) {
            t.values[c][k] = get_config_int(COURSE_SECTIONS[c], VALUE_KEYS[k], -1);
        }
    }
    const int32_t computed = recordsChecksum(t);
    if (computed == stored) return;

    // The rejected values stay in the file (they fail again at the next load) until a save.
    set_config_int(SCORES_SECTION, "dontcheatWas1", stored);
    set_config_int(SCORES_SECTION, "dontcheatWas2", computed);
    for (auto& course : t.values) {
        for (int32_t& value : course) value = -1;
    }
    set_config_int(SCORES_SECTION, "dontcheat", recordsChecksum(t));
    // score.brd stays selected: the next selection of any file writes it.
}

namespace {

void writeTable(const RecordsTable& t) {
    set_config_int(SCORES_SECTION, "dontcheat", recordsChecksum(t));
    for (int c = 0; c < RECORD_COURSES; ++c) {
        for (int k = 0; k < RECORD_VALUES; ++k) {
            set_config_int(COURSE_SECTIONS[c], VALUE_KEYS[k], t.values[c][k]);
        }
    }
}

bool selectedFileHolds(const RecordsTable& t) {
    if (get_config_int(SCORES_SECTION, "dontcheat", 0) != recordsChecksum(t)) return false;
    for (int c = 0; c < RECORD_COURSES; ++c) {
        for (int k = 0; k < RECORD_VALUES; ++k) {
            // A default that differs from the value: a key the file misplaced does not pass.
            const int32_t fallback = t.values[c][k] == 0 ? 1 : 0;
            if (get_config_int(COURSE_SECTIONS[c], VALUE_KEYS[k], fallback) != t.values[c][k]) return false;
        }
    }
    return true;
}

}  // namespace

void saveRecords(const RecordsTable& t) {
    selectConfigForWriting(nativePath(RECORDS_FILE));
    writeTable(t);
    // A save that did not reach the disk has been reported and left the old file; the table
    // stays in memory and the next save writes it whole.
    if (!releaseConfig("")) return;

    // The library adds a key that a section lacks at the end of that section's block; in a
    // hand-edited file that block can run on into other sections (no blank line between them, or
    // a line that only reads as a section header once written back), and the next load would drop
    // every record. What is on disk is read back, and a file that does not hold the table is
    // written afresh, keeping the notes of the last failed check.
    selectConfigForReading(nativePath(RECORDS_FILE));
    if (!selectedFileHolds(t)) {
        const bool hasWas1 = get_config_string(SCORES_SECTION, "dontcheatWas1", nullptr) != nullptr;
        const bool hasWas2 = get_config_string(SCORES_SECTION, "dontcheatWas2", nullptr) != nullptr;
        const int32_t was1 = get_config_int(SCORES_SECTION, "dontcheatWas1", 0);
        const int32_t was2 = get_config_int(SCORES_SECTION, "dontcheatWas2", 0);
        selectConfigForWriting(nativePath(RECORDS_FILE), ConfigStart::Empty);
        writeTable(t);
        if (hasWas1) set_config_int(SCORES_SECTION, "dontcheatWas1", was1);
        if (hasWas2) set_config_int(SCORES_SECTION, "dontcheatWas2", was2);
    }
    releaseConfig("");
}
