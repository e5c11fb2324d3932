// The per-course records (best time, most lives, fewest caught, collisions, crashes) in score.brd,
// protected by a weighted checksum.
#pragma once

#include <cstdint>

constexpr int RECORD_COURSES = 4;
constexpr int RECORD_VALUES = 5;

enum RecordValue {
    RECORD_BEST_TIME = 0,      // "bt"
    RECORD_MOST_LIVES = 1,     // "mlae"
    RECORD_FEWEST_CAUGHT = 2,  // "ftc"
    RECORD_FEWEST_COLLISIONS = 3,  // "fb"
    RECORD_FEWEST_CRASHES = 4,     // "fc"
};

struct RecordsTable {
    int32_t values[RECORD_COURSES][RECORD_VALUES];
};

RecordsTable& records();

int32_t recordsChecksum(const RecordsTable& table);
// Reads and verifies score.brd; leaves it selected (the next selection writes any changes).
void loadRecords(RecordsTable& table);
void saveRecords(const RecordsTable& table);
