// score.brd: the weighted checksum, the load with its check, and the save.
#include <allegro.h>
#include <gtest/gtest.h>

#include <string>

#include "base/config_text.h"
#include "datafiles/records.h"
#include "support/temp_dir.h"

namespace {

RecordsTable emptyTable() {
    RecordsTable t;
    for (auto& course : t.values) {
        for (int32_t& v : course) v = -1;
    }
    return t;
}

RecordsTable courseOneOnly() {
    RecordsTable t = emptyTable();
    t.values[0][RECORD_BEST_TIME] = 4523;
    t.values[0][RECORD_MOST_LIVES] = 3;
    t.values[0][RECORD_FEWEST_CAUGHT] = 0;
    t.values[0][RECORD_FEWEST_COLLISIONS] = 2;
    t.values[0][RECORD_FEWEST_CRASHES] = 1;
    return t;
}

// Reads one integer from a file on disk without disturbing the caller's expectations.
int fileInt(const char* file, const char* section, const char* key, int fallback) {
    selectConfigForReading(file);
    const int v = get_config_int(section, key, fallback);
    releaseConfig("");
    return v;
}

// As the library writes them: a blank line ends each section.
const char* const courseOneFile =
    "[scores]\n"
    "dontcheat = 13535\n"
    "\n"
    "[p]\n"
    "bt = 4523\n"
    "mlae = 3\n"
    "ftc = 0\n"
    "fb = 2\n"
    "fc = 1\n";

TEST(RecordsChecksumTest, WeightsEachValueByItsCourse) {
    EXPECT_EQ(recordsChecksum(emptyTable()), -26);
    EXPECT_EQ(recordsChecksum(courseOneOnly()), 13535);

    // One step of each value of course 4 moves the sum by that value's weight.
    const int32_t weights[RECORD_VALUES] = {12, -10, 13, -14, 11};
    for (int k = 0; k < RECORD_VALUES; ++k) {
        RecordsTable t = emptyTable();
        t.values[3][k] = 0;
        EXPECT_EQ(recordsChecksum(t), -26 + weights[k]) << k;
    }
}

TEST(RecordsChecksumTest, WrapsOnOverflow) {
    // 12 * 2^30 is 3 * 2^32: a whole number of wraps, so the sum is as if the time were 0.
    RecordsTable big = emptyTable();
    big.values[3][RECORD_BEST_TIME] = 1 << 30;
    RecordsTable zero = emptyTable();
    zero.values[3][RECORD_BEST_TIME] = 0;
    EXPECT_EQ(recordsChecksum(big), recordsChecksum(zero));

    RecordsTable extreme = emptyTable();
    for (auto& course : extreme.values) {
        for (int32_t& v : course) v = INT32_MIN;
    }
    recordsChecksum(extreme);   // defined under the sanitizer build
}

TEST(LoadRecordsTest, AFileThatAddsUpIsLoaded) {
    ScopedTempDir dir;
    dir.writeFile("score.brd", courseOneFile);
    RecordsTable t = emptyTable();
    loadRecords(t);
    releaseConfig("");
    const RecordsTable expected = courseOneOnly();
    for (int c = 0; c < RECORD_COURSES; ++c) {
        for (int k = 0; k < RECORD_VALUES; ++k) EXPECT_EQ(t.values[c][k], expected.values[c][k]) << c << "," << k;
    }
    EXPECT_EQ(fileInt("score.brd", "scores", "dontcheatWas1", 777), 777);
}

TEST(LoadRecordsTest, ACancellingEditStillPasses) {
    ScopedTempDir dir;
    // bt of course 1 raised by 5 (+15) and fb raised by 3 (-15).
    dir.writeFile("score.brd", "[scores]\ndontcheat = 13535\n\n[p]\nbt = 4528\nmlae = 3\nftc = 0\nfb = 5\nfc = 1\n");
    RecordsTable t = emptyTable();
    loadRecords(t);
    releaseConfig("");
    EXPECT_EQ(t.values[0][RECORD_BEST_TIME], 4528);
    EXPECT_EQ(t.values[0][RECORD_FEWEST_COLLISIONS], 5);
}

struct FailedCheckCase {
    const char* what;
    const char* contents;   // nullptr: no file
    int storedWas;
    int computedWas;
};

TEST(LoadRecordsTest, AFailedCheckDropsEveryRecordAndNotesBothSums) {
    const FailedCheckCase cases[] = {
        {"missing file", nullptr, 0, -26},
        {"edited time", "[scores]\ndontcheat = 13535\n\n[p]\nbt = 4000\nmlae = 3\nftc = 0\nfb = 2\nfc = 1\n", 13535,
         13535 - 3 * 523},
        {"edited checksum", "[scores]\ndontcheat = 13536\n\n[p]\nbt = 4523\nmlae = 3\nftc = 0\nfb = 2\nfc = 1\n", 13536,
         13535},
        {"records of another course", "[scores]\ndontcheat = -26\n\n[e]\nfc = 5\n", -26, -26 + 11 * 6},
    };
    for (const FailedCheckCase& c : cases) {
        ScopedTempDir dir;
        if (c.contents) dir.writeFile("score.brd", c.contents);
        RecordsTable t = courseOneOnly();
        loadRecords(t);
        // Still selected: the changes are in the library's copy, not yet on disk.
        EXPECT_EQ(get_config_int("scores", "dontcheat", 999), -26) << c.what;
        releaseConfig("");

        for (auto& course : t.values) {
            for (int32_t v : course) EXPECT_EQ(v, -1) << c.what;
        }
        EXPECT_EQ(fileInt("score.brd", "scores", "dontcheat", 999), -26) << c.what;
        EXPECT_EQ(fileInt("score.brd", "scores", "dontcheatWas1", 999), c.storedWas) << c.what;
        EXPECT_EQ(fileInt("score.brd", "scores", "dontcheatWas2", 999), c.computedWas) << c.what;
    }
}

TEST(LoadRecordsTest, RejectedValuesStayAndFailAgainUntilASave) {
    ScopedTempDir dir;
    dir.writeFile("score.brd", "[scores]\ndontcheat = 5\n\n[p]\nbt = 100\n");
    RecordsTable t = emptyTable();
    loadRecords(t);
    releaseConfig("");
    EXPECT_EQ(fileInt("score.brd", "p", "bt", 0), 100);   // not rewritten
    EXPECT_EQ(fileInt("score.brd", "scores", "dontcheatWas1", 0), 5);

    loadRecords(t);
    releaseConfig("");
    EXPECT_EQ(t.values[0][RECORD_BEST_TIME], -1);
    EXPECT_EQ(fileInt("score.brd", "scores", "dontcheatWas1", 0), -26);

    saveRecords(t);
    loadRecords(t);
    releaseConfig("");
    EXPECT_EQ(fileInt("score.brd", "p", "bt", 0), -1);
    EXPECT_EQ(fileInt("score.brd", "scores", "dontcheatWas1", 0), -26);   // passed: not touched
}

TEST(LoadRecordsTest, TheFileMadeForAMissingOneLoadsCleanlyNextTime) {
    ScopedTempDir dir;
    RecordsTable t = courseOneOnly();
    loadRecords(t);
    releaseConfig("");
    ASSERT_TRUE(dir.exists("score.brd"));
    t = courseOneOnly();
    loadRecords(t);
    releaseConfig("");
    EXPECT_EQ(t.values[0][RECORD_BEST_TIME], -1);
    EXPECT_EQ(fileInt("score.brd", "scores", "dontcheatWas1", 999), 0);   // no second failure
}

TEST(SaveRecordsTest, WritesEveryValueUnderItsCourseAndDeselects) {
    ScopedTempDir dir;
    RecordsTable t = courseOneOnly();
    t.values[1][RECORD_MOST_LIVES] = 2;
    t.values[2][RECORD_FEWEST_CAUGHT] = 7;
    t.values[3][RECORD_FEWEST_CRASHES] = 9;
    saveRecords(t);
    EXPECT_EQ(get_config_int("scores", "dontcheat", 12345), 12345);   // nothing selected any more

    EXPECT_EQ(fileInt("score.brd", "scores", "dontcheat", 0), recordsChecksum(t));
    const char* sections[] = {"p", "h", "m", "e"};
    const char* keys[] = {"bt", "mlae", "ftc", "fb", "fc"};
    for (int c = 0; c < RECORD_COURSES; ++c) {
        for (int k = 0; k < RECORD_VALUES; ++k) {
            EXPECT_EQ(fileInt("score.brd", sections[c], keys[k], -99), t.values[c][k]) << sections[c] << keys[k];
        }
    }

    RecordsTable back = emptyTable();
    loadRecords(back);
    releaseConfig("");
    for (int c = 0; c < RECORD_COURSES; ++c) {
        for (int k = 0; k < RECORD_VALUES; ++k) EXPECT_EQ(back.values[c][k], t.values[c][k]);
    }
}

TEST(SaveRecordsTest, AHandEditedFileWithoutSectionBreaksStillReadsBack) {
    // Without blank lines the library would add a missing key at the end of the file, in the
    // wrong section, and every record would be dropped at the next load.
    ScopedTempDir dir;
    dir.writeFile("score.brd", "[scores]\ndontcheat = 1\ndontcheatWas1 = 8\n[p]\nbt = 4\n[e]\nfc = 2\n");
    RecordsTable t = courseOneOnly();
    t.values[3][RECORD_FEWEST_CRASHES] = 6;
    saveRecords(t);
    RecordsTable back = emptyTable();
    loadRecords(back);
    releaseConfig("");
    for (int c = 0; c < RECORD_COURSES; ++c) {
        for (int k = 0; k < RECORD_VALUES; ++k) EXPECT_EQ(back.values[c][k], t.values[c][k]) << c << "," << k;
    }
    EXPECT_EQ(fileInt("score.brd", "scores", "dontcheatWas1", 0), 8);
}

TEST(SaveRecordsTest, WhatIsSavedOverAMangledFileLoadsBack) {
    // Found by fuzzing: a file of stray bytes, NULs and half section headers. The values added to
    // it read back in memory, but not from the file written to disk.
    ScopedTempDir dir;
    const std::string junk = std::string(3, '\xff') + std::string(3, '\0') + "C\x86\xa6" "dg\xf2" "tch\n";
    const std::string mangled = "[" + std::string(22, '\xff') + "scorAs]" + junk + "[p]\ncorAs]" + junk + "[pbt = - [p]= \n";
    ASSERT_EQ(mangled.size(), 87u);
    dir.writeFile("score.brd", mangled);
    RecordsTable t = emptyTable();
    loadRecords(t);
    releaseConfig("");
    int32_t value = -123456;
    for (auto& course : t.values) {
        // Wrapping on purpose, without a signed overflow: values all over the 32-bit range.
        for (int32_t& v : course) v = value = static_cast<int32_t>(static_cast<uint32_t>(value) * 7u);
    }
    saveRecords(t);
    RecordsTable back = emptyTable();
    loadRecords(back);
    releaseConfig("");
    for (int c = 0; c < RECORD_COURSES; ++c) {
        for (int k = 0; k < RECORD_VALUES; ++k) EXPECT_EQ(back.values[c][k], t.values[c][k]) << c << "," << k;
    }
}

TEST(RecordsTest, TheGlobalTableStartsWithoutRecords) {
    for (auto& course : records().values) {
        for (int32_t v : course) EXPECT_EQ(v, -1);
    }
}

}  // namespace
