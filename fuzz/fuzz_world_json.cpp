// Fuzzes the records server's answers as the game reads them. Whatever comes back, reading it
// ends with a list of at most 100 well-formed lines or none with one line of reason, never a
// crash, a hang or a half-read list.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "netrecords/records_json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    std::vector<WorldRecord> list;
    std::string error;
    if (parseTopList(body, list, error)) {
        if (list.size() > MAX_WORLD_RECORDS) std::abort();
        for (const WorldRecord& r : list) {
            if (r.rank < 1 || r.time < 0 || r.id < 1) std::abort();
            for (char c : r.player)
                if (c < 0x20 || c > 0x7e) std::abort();
        }
    } else if (!list.empty() || error.empty() || error.find('\n') != std::string::npos) {
        std::abort();
    }
    int rank = 0;
    int64_t id = 0;
    std::string uploadError;
    if (parseUploadAnswer(body, rank, id, uploadError) && (rank < 1 || id < 1)) std::abort();
    for (char c : errorReason(body))
        if (c < 0x20 || c > 0x7e) std::abort();
    return 0;
}
