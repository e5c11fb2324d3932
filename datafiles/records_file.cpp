// PLACEHOLDER until the records file lands.
#include "datafiles/records.h"

namespace { RecordsTable table = {{{-1, -1, -1, -1, -1}, {-1, -1, -1, -1, -1}, {-1, -1, -1, -1, -1}, {-1, -1, -1, -1, -1}}}; }
RecordsTable& records() { return table; }
int32_t recordsChecksum(const RecordsTable&) { return -26; }
void loadRecords(RecordsTable&) {}
void saveRecords(const RecordsTable&) {}
