// The server's requests and answers, free of the HTTP library: the HTTP front end (main.cpp), the
// tests and the fuzz target all go through RecordsApi::handle.
#pragma once

#include <cstdint>
#include <functional>
#include <array>
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "server/record_store.h"
#include "server/run_check.h"

struct ApiRequest {
    std::string method;  // "GET", "POST", ...
    std::string path;    // without the query
    std::map<std::string, std::string> query;
    std::map<std::string, std::string> headers;  // names in any case
    std::string body;
    std::string remoteAddress;

    // The header's value, its name matched without regard to case; "" when absent.
    std::string header(const std::string& name) const;
};

struct ApiResponse {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
};

struct ApiSettings {
    size_t maxUploadBytes = 4u << 20;
    // Uploads one address may make: a burst of this many, refilled at this many a minute. 0: no
    // limit (a load test from one address).
    int uploadsPerMinute = 10;
    int maxRecordsLimit = 100;
    // How long a leaderboard answer is served again without asking the database. An upload to
    // this server renews it at once; one to another server sharing the database shows after this.
    double boardSeconds = 1.0;
};

using RunChecker = std::function<RunCheck(const uint8_t* data, size_t size)>;
// Seconds since 1970; the tests stand in their own.
using ServerClock = std::function<double()>;

class RecordsApi {
public:
    RecordsApi(RecordStore& store, ApiSettings settings, RunChecker checker = checkRun, ServerClock clock = {});
    // Never throws: a failing database is a 500 with a JSON error.
    ApiResponse handle(const ApiRequest& request);

private:
    ApiResponse upload(const ApiRequest& request);
    ApiResponse records(int course, const ApiRequest& request);
    ApiResponse replayFile(const std::string& idText);
    ApiResponse page();
    bool takeUploadToken(const std::string& address, double& retryAfter);
    bool keyAccepted(const std::string& player, const std::string& key, const std::string& hash);
    void rememberKey(const std::string& player, const std::string& key);
    std::string fingerprint(const std::string& key) const;

    RecordStore& store_;
    ApiSettings settings_;
    RunChecker checker_;
    ServerClock clock_;

    struct Bucket {
        double tokens = 0;
        double at = 0;
    };
    std::mutex bucketsMutex_;
    std::unordered_map<std::string, Bucket> buckets_;

    // Keys that matched their stored hash, as a keyed fingerprint held in memory only: a player's
    // later uploads skip the slow hash.
    std::mutex keysMutex_;
    std::unordered_map<std::string, std::string> knownKeys_;
    std::string fingerprintKey_;
    // First claims of one name wait for each other; names are spread over the locks.
    std::array<std::mutex, 64> claimMutexes_;

    // Leaderboard answers by (course, limit), good while no run was stored since and not older
    // than boardSeconds.
    struct Board {
        double at = 0;
        uint64_t stores = 0;
        std::string body;
    };
    std::mutex boardsMutex_;
    std::map<std::pair<int, int>, Board> boards_;
    std::atomic<uint64_t> stores_{0};
};

// The leaderboard page: the top runs of every course as plain HTML and CSS.
std::string leaderboardPage(const std::vector<std::vector<RecordRow>>& courses);
// "2026-12-13T14:05:00Z"
std::string isoDate(int64_t seconds);
// Hundredths as seconds: 3087 -> "30.87".
std::string secondsText(int32_t hundredths);
