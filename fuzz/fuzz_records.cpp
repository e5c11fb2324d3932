// Fuzzes score.brd. Whatever the file holds, loading gives either its records or none; and a
// table saved over that file must load back exactly (the records of the last 80 bytes, when
// there are that many, are saved, so odd values get their round trip too).
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/config_text.h"
#include "datafiles/records.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::startGame();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InWorkDir inWorkDir;
    fuzz::writeFile("score.brd", data, size);
    selectConfigForReading("score.brd");   // as the game reads it
    const int32_t stored = get_config_int("scores", "dontcheat", 0);
    releaseConfig("");

    RecordsTable loaded;
    loadRecords(loaded);
    releaseConfig("");
    if (recordsChecksum(loaded) != stored) {
        // A failed check keeps no record at all.
        for (auto& course : loaded.values) {
            for (int32_t v : course) {
                if (v != -1) std::abort();
            }
        }
    }

    RecordsTable saved = loaded;
    if (size >= sizeof(saved.values)) std::memcpy(saved.values, data + size - sizeof(saved.values), sizeof(saved.values));
    saveRecords(saved);
    RecordsTable back;
    loadRecords(back);
    releaseConfig("");
    if (std::memcmp(back.values, saved.values, sizeof(saved.values)) != 0) std::abort();
    return 0;
}
