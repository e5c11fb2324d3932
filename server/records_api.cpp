/*
 * Routes each request by method and path to an upload, a leaderboard, a replay download or the
 * HTML page, and answers a thrown exception with a JSON 500. An upload runs from cheap checks to
 * expensive ones: the per-address token bucket, the body size, the name and key rules, the key of
 * an already claimed name, the replay re-ride, then the first claim and the store. Key checks skip
 * the slow Argon2id hash for keys already matched, using a keyed in-memory fingerprint.
 * Leaderboard bodies are cached per course and limit until a run is stored or boardSeconds pass.
 * Each shared table has its own mutex.
 */
#include "server/records_api.h"

#include <sodium.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <exception>

#include "server/player_key.h"

namespace {

constexpr int COURSES = 4;
constexpr size_t MAX_NAME = 24;
// Key lengths in bytes. upload() checks them before any hashing, so the slow hash never sees an
// overlong key.
constexpr size_t MIN_KEY = 8, MAX_KEY = 128;

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Escapes the quote, the backslash and control characters. Bytes of 0x80 and above pass through
// unchanged, so UTF-8 names stay intact.
std::string jsonString(const std::string& text) {
    std::string out = "\"";
    for (const unsigned char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        default:
            if (c < 0x20 || c == 0x7f) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out += escaped;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out + "\"";
}

ApiResponse error(int status, const std::string& reason) {
    ApiResponse response;
    response.status = status;
    response.body = "{\"error\":" + jsonString(reason) + "}";
    return response;
}

// Accepts only ASCII from space to tilde, so tabs, control characters and non-ASCII bytes are
// refused.
bool printable(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return c >= 0x20 && c < 0x7f; });
}

// A whole number in [low, high] written in plain digits, or -1.
long long parseNumber(const std::string& text, long long low, long long high) {
    // At most 18 digits keeps the value below 10^18, so it cannot overflow a long long. Leading
    // zeros are accepted: "03" parses as 3.
    if (text.empty() || text.size() > 18) return -1;
    long long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    return value >= low && value <= high ? value : -1;
}

double systemSeconds() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace

// Scans every header and lowercases both names, returning the first match in map order.
std::string ApiRequest::header(const std::string& name) const {
    const std::string wanted = lower(name);
    for (const auto& [key, value] : headers) {
        if (lower(key) == wanted) return value;
    }
    return "";
}

std::string isoDate(int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm parts{};
    // gmtime_r gives UTC, which matches the Z suffix.
    gmtime_r(&t, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

std::string secondsText(int32_t hundredths) {
    char text[32];
    // For example, 3087 becomes 30 and 87, printed as "30.87".
    std::snprintf(text, sizeof text, "%d.%02d", hundredths / 100, hundredths % 100);
    return text;
}

RecordsApi::RecordsApi(RecordStore& store, ApiSettings settings, RunChecker checker, ServerClock clock)
    : store_(store), settings_(settings), checker_(std::move(checker)), clock_(std::move(clock)) {
    if (!clock_) clock_ = systemSeconds;
    // The key is random for each process, so fingerprints cannot be compared across servers or
    // restarts.
    fingerprintKey_.resize(crypto_generichash_KEYBYTES);
    randombytes_buf(fingerprintKey_.data(), fingerprintKey_.size());
}

ApiResponse RecordsApi::handle(const ApiRequest& request) {
    try {
        const std::string& path = request.path;
        const bool get = request.method == "GET" || request.method == "HEAD";
        if (path == "/api/runs") return request.method == "POST" ? upload(request) : error(405, "POST a replay here");
        if (path == "/") return get ? page() : error(405, "only GET here");
        const std::string coursePrefix = "/api/courses/", recordsSuffix = "/records";
        // The check demands at least one character between the prefix and the suffix.
        // "/api/courses/3/records" yields "3", and a non-number such as "x" gets a 404.
        if (path.rfind(coursePrefix, 0) == 0 && path.size() > coursePrefix.size() + recordsSuffix.size() &&
            path.compare(path.size() - recordsSuffix.size(), recordsSuffix.size(), recordsSuffix) == 0) {
            const std::string number =
                path.substr(coursePrefix.size(), path.size() - coursePrefix.size() - recordsSuffix.size());
            const long long course = parseNumber(number, 1, COURSES);
            if (course < 0) return error(404, "no course " + number + ": the courses are 1 to 4");
            return get ? records(static_cast<int>(course), request) : error(405, "only GET here");
        }
        const std::string runsPrefix = "/runs/", fileSuffix = ".gdr";
        if (path.rfind(runsPrefix, 0) == 0 && path.size() > runsPrefix.size() + fileSuffix.size() &&
            path.compare(path.size() - fileSuffix.size(), fileSuffix.size(), fileSuffix) == 0) {
            if (!get) return error(405, "only GET here");
            // Only the text between "/runs/" and ".gdr" is passed on. replayFile parses it.
            return replayFile(path.substr(runsPrefix.size(), path.size() - runsPrefix.size() - fileSuffix.size()));
        }
        return error(404, "nothing at " + path);
    } catch (const std::exception& e) {
        // The detail goes only to stderr. The client sees a fixed message.
        std::fprintf(stderr, "grand-descent-records: %s %s: %s\n", request.method.c_str(), request.path.c_str(), e.what());
        return error(500, "the records database failed; try again later");
    }
}

// The bucket holds uploadsPerMinute tokens and refills at uploadsPerMinute/60 a second. With 10,
// an empty bucket gains 1/6 of a token each second, so retryAfter is 6 seconds.
bool RecordsApi::takeUploadToken(const std::string& address, double& retryAfter) {
    if (settings_.uploadsPerMinute <= 0) return true;
    const double now = clock_();
    const double capacity = settings_.uploadsPerMinute, perSecond = settings_.uploadsPerMinute / 60.0;
    std::lock_guard<std::mutex> lock(bucketsMutex_);
    // Addresses whose bucket has filled again are forgotten, so a crowd of addresses cannot grow
    // the table without end.
    if (buckets_.size() > 10000) {
        for (auto i = buckets_.begin(); i != buckets_.end();) {
            // A bucket that would be full by now is the same as a fresh one, so dropping it
            // changes no answer.
            i = i->second.tokens + (now - i->second.at) * perSecond >= capacity ? buckets_.erase(i) : std::next(i);
        }
    }
    auto found = buckets_.find(address);
    // A new address starts with a full bucket, which allows the burst.
    if (found == buckets_.end()) found = buckets_.emplace(address, Bucket{capacity, now}).first;
    Bucket& bucket = found->second;
    // If the clock goes backwards, the bucket gains no tokens.
    bucket.tokens = std::min(capacity, bucket.tokens + std::max(0.0, now - bucket.at) * perSecond);
    bucket.at = now;
    if (bucket.tokens < 1) {
        retryAfter = (1 - bucket.tokens) / perSecond;
        return false;
    }
    bucket.tokens -= 1;
    return true;
}

// A keyed BLAKE2b hash of the key, using libsodium's generichash. It is fast, unlike the Argon2id
// hash, and means nothing without fingerprintKey_.
std::string RecordsApi::fingerprint(const std::string& key) const {
    std::string print(crypto_generichash_BYTES, '\0');
    crypto_generichash(reinterpret_cast<unsigned char*>(print.data()), print.size(),
                       reinterpret_cast<const unsigned char*>(key.data()), key.size(),
                       reinterpret_cast<const unsigned char*>(fingerprintKey_.data()), fingerprintKey_.size());
    return print;
}

void RecordsApi::rememberKey(const std::string& player, const std::string& key) {
    const std::string print = fingerprint(key);
    std::lock_guard<std::mutex> lock(keysMutex_);
    knownKeys_[player] = print;
}

bool RecordsApi::keyAccepted(const std::string& player, const std::string& key, const std::string& hash) {
    const std::string print = fingerprint(key);
    {
        std::lock_guard<std::mutex> lock(keysMutex_);
        const auto known = knownKeys_.find(player);
        // sodium_memcmp compares in time that does not depend on where the bytes differ.
        if (known != knownKeys_.end() && sodium_memcmp(known->second.data(), print.data(), print.size()) == 0) {
            return true;
        }
    }
    // The slow Argon2id check runs only when no matching fingerprint is remembered. A success is
    // remembered, so that player's next upload takes the fast path.
    if (!playerKeyMatches(key, hash)) return false;
    rememberKey(player, key);
    return true;
}

ApiResponse RecordsApi::upload(const ApiRequest& request) {
    double retryAfter = 0;
    if (!takeUploadToken(request.remoteAddress, retryAfter)) {
        ApiResponse response = error(429, "too many uploads from this address; the limit is " +
                                              std::to_string(settings_.uploadsPerMinute) + " a minute");
        // The wait is rounded up: 6.0 seconds gives "7", and 0.4 gives "1".
        response.headers.emplace_back("Retry-After", std::to_string(static_cast<long long>(retryAfter) + 1));
        return response;
    }
    if (request.body.size() > settings_.maxUploadBytes) {
        return error(413, "a replay may be at most " + std::to_string(settings_.maxUploadBytes) + " bytes");
    }
    const std::string player = request.header("X-Player");
    const std::string key = request.header("X-Player-Key");
    // The name must be 1 to 24 printable ASCII characters with no leading or trailing space, so "
    // bob" and "bob " are different from "bob" and both refused.
    if (player.empty() || player.size() > MAX_NAME || !printable(player) || player.front() == ' ' ||
        player.back() == ' ') {
        return error(400, "X-Player must be a name of 1 to 24 printable characters, not starting or ending with a space");
    }
    if (key.size() < MIN_KEY || key.size() > MAX_KEY || !printable(key)) {
        return error(400, "X-Player-Key must be a secret of 8 to 128 printable characters");
    }
    // A name already claimed is checked before the ride: a stolen name costs no re-ride.
    const std::optional<std::string> held = store_.keyHash(player);
    if (held && !keyAccepted(player, key, *held)) return error(409, "the name " + player + " belongs to another key");

    const auto* bytes = reinterpret_cast<const uint8_t*>(request.body.data());
    // The body is checked in place. It is copied only once the run is accepted.
    const RunCheck check = checker_(bytes, request.body.size());
    if (!check.accepted) return error(422, check.reason);

    if (!held) {
        // A player's first uploads often come together: the first to get here claims the name
        // while the others with that name wait, then find it claimed and check their key against
        // it, usually from memory, instead of each hashing its own.
        std::lock_guard<std::mutex> claiming(claimMutexes_[std::hash<std::string>()(player) % claimMutexes_.size()]);
        const std::optional<std::string> holder = store_.keyHash(player);
        if (holder) {
            if (!keyAccepted(player, key, *holder)) return error(409, "the name " + player + " belongs to another key");
        } else {
            const std::string mine = hashPlayerKey(key);
            const std::string stored = store_.claimPlayer(player, mine, static_cast<int64_t>(clock_()));
            // Equal hashes mean this claim took. Otherwise the name was claimed elsewhere, and the
            // key is checked against the winner's hash.
            if (stored == mine) {
                rememberKey(player, key);
            } else if (!keyAccepted(player, key, stored)) {
                // Another server claimed it first.
                return error(409, "the name " + player + " belongs to another key");
            }
        }
    }
    NewRun run;
    run.player = player;
    run.course = check.course;
    run.time = check.summary.time;
    // The fractional seconds of the clock are dropped.
    run.uploadedAt = static_cast<int64_t>(clock_());
    run.replay.assign(bytes, bytes + request.body.size());
    const StoredRun stored = store_.addRun(run);
    // The count goes up only after the run is stored, which makes every cached board built before
    // it stale.
    ++stores_;
    ApiResponse response;
    response.status = 201;
    response.body = "{\"id\":" + std::to_string(stored.id) + ",\"course\":" + std::to_string(run.course) +
                    ",\"time\":" + std::to_string(run.time) + ",\"rank\":" + std::to_string(stored.rank) + "}";
    response.headers.emplace_back("Location", "/runs/" + std::to_string(stored.id) + ".gdr");
    return response;
}

ApiResponse RecordsApi::records(int course, const ApiRequest& request) {
    // Without a limit parameter, 10 rows are returned. A given limit must be from 1 to
    // maxRecordsLimit, or the answer is a 400.
    int limit = 10;
    const auto given = request.query.find("limit");
    if (given != request.query.end()) {
        const long long value = parseNumber(given->second, 1, settings_.maxRecordsLimit);
        if (value < 0) return error(400, "limit must be a whole number from 1 to " + std::to_string(settings_.maxRecordsLimit));
        limit = static_cast<int>(value);
    }
    const std::pair<int, int> key(course, limit);
    const double now = clock_();
    {
        std::lock_guard<std::mutex> lock(boardsMutex_);
        const auto kept = boards_.find(key);
        // A cached body is served when no run was stored since, it is younger than boardSeconds,
        // and the clock has not gone back past it.
        if (kept != boards_.end() && kept->second.stores == stores_ && now - kept->second.at < settings_.boardSeconds &&
            now >= kept->second.at) {
            ApiResponse response;
            response.body = kept->second.body;
            return response;
        }
    }
    // The count is read before the query. If a run is stored during the query, this body is saved
    // under the older count and is not served again.
    const uint64_t stores = stores_;
    std::string body = "[";
    for (const RecordRow& row : store_.records(course, limit)) {
        if (body.size() > 1) body += ",";
        body += "{\"rank\":" + std::to_string(row.rank) + ",\"player\":" + jsonString(row.player) +
                ",\"time\":" + std::to_string(row.time) + ",\"id\":" + std::to_string(row.id) + ",\"date\":\"" +
                isoDate(row.uploadedAt) + "\"}";
    }
    body += "]";
    {
        std::lock_guard<std::mutex> lock(boardsMutex_);
        // Replaces any earlier body for the same course and limit.
        boards_[key] = Board{now, stores, body};
    }
    ApiResponse response;
    response.body = body;
    return response;
}

ApiResponse RecordsApi::replayFile(const std::string& idText) {
    // Refuses 0 and anything that is not plain digits. "007" is run 7, and the file name keeps
    // "007".
    const long long id = parseNumber(idText, 1, INT64_MAX / 10);
    if (id < 0) return error(404, "no run " + idText);
    std::optional<std::vector<uint8_t>> bytes = store_.replay(id);
    if (!bytes) return error(404, "no run " + idText);
    ApiResponse response;
    response.contentType = "application/octet-stream";
    response.body.assign(bytes->begin(), bytes->end());
    // idText has passed parseNumber, so only digits go into the quoted file name.
    response.headers.emplace_back("Content-Disposition", "attachment; filename=\"run-" + idText + ".gdr\"");
    return response;
}

ApiResponse RecordsApi::page() {
    std::vector<std::vector<RecordRow>> courses;
    // The page is not cached: each visit makes four store queries of 10 rows each.
    for (int course = 1; course <= COURSES; ++course) courses.push_back(store_.records(course, 10));
    ApiResponse response;
    response.contentType = "text/html; charset=utf-8";
    response.body = leaderboardPage(courses);
    return response;
}
