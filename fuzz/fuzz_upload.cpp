// Fuzzes the records server's request handler the way an upload reaches it: the first line of the
// input is the X-Player header, the second X-Player-Key, the rest the body; a first byte of 'G'
// makes the first line a path to GET instead. Whatever arrives, the answer is one the API
// documents, in JSON, and a run is stored exactly when the answer is 201 Created. Runs are held
// to the game data named by GD_FUZZ_DATA_DIR (fuzz/run.sh gives the normal build's); without it
// every ride is refused for want of a course, and only the reading and refusing are fuzzed.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>

#include "base/game_folders.h"
#include "fuzz_common.h"
#include "server/player_key.h"
#include "server/record_store.h"
#include "server/records_api.h"

namespace {

RecordStore* store = nullptr;
RecordsApi* api = nullptr;

std::string line(const uint8_t*& data, size_t& size) {
    std::string text;
    while (size > 0 && *data != '\n') {
        text += static_cast<char>(*data++);
        --size;
    }
    if (size > 0) {
        ++data;
        --size;
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::startGame();
    if (!startPlayerKeys()) std::abort();
    if (const char* data = std::getenv("GD_FUZZ_DATA_DIR")) {
        FolderRequest request;
        request.dataDir = data;
        request.userDir = fuzz::workDir();
        GameFolders folders;
        const std::string failure = chooseGameFolders(request, FolderEnvironment::current(), folders);
        if (!failure.empty()) {
            std::fprintf(stderr, "%s\n", failure.c_str());
            std::abort();
        }
        setGameFolders(folders);
    }
    std::string error;
    store = openRecordStore("sqlite::memory:", error).release();
    if (!store) std::abort();
    ApiSettings settings;
    settings.uploadsPerMinute = 0;
    api = new RecordsApi(*store, settings);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InWorkDir inWorkDir;
    const bool get = size > 0 && data[0] == 'G';
    if (get) {
        ++data;
        --size;
    }
    ApiRequest request;
    request.remoteAddress = "192.0.2.1";
    const int64_t before = store->runCount();
    if (get) {
        request.method = "GET";
        const std::string target = line(data, size);
        const std::string::size_type question = target.find('?');
        request.path = target.substr(0, question);
        if (question != std::string::npos) request.query.emplace("limit", target.substr(question + 1));
        const ApiResponse response = api->handle(request);
        static const std::set<int> answers = {200, 400, 404, 405};
        if (!answers.count(response.status)) std::abort();
        if (response.status != 200 && response.body.rfind("{\"error\":", 0) != 0) std::abort();
    } else {
        request.method = "POST";
        request.path = "/api/runs";
        request.headers.emplace("X-Player", line(data, size));
        request.headers.emplace("X-Player-Key", line(data, size));
        request.body.assign(reinterpret_cast<const char*>(data), size);
        const ApiResponse response = api->handle(request);
        static const std::set<int> answers = {201, 400, 409, 413, 422};
        if (!answers.count(response.status)) std::abort();
        if (response.body.empty() || response.body[0] != '{') std::abort();
        if (store->runCount() != before + (response.status == 201 ? 1 : 0)) std::abort();
    }
    if (request.method == "GET" && store->runCount() != before) std::abort();
    return 0;
}
