/*
 * Runs one records-server request at a time. begin refuses while a request is in hand, makes a
 * fresh Shared block for the next one and parses the address; each request method then copies what
 * it needs into a lambda that runDetached runs on a detached thread. That thread fills a NetAnswer
 * and sets done under the Shared mutex, and poll hands the answer out once, marking it taken; busy
 * stays true until then. The thread holds its own shared_ptr to the block, so the block outlives a
 * RecordsClient destroyed mid-request. failureLine turns a network error or a refusal into the one
 * line the page shows.
 */
#include "netrecords/records_client.h"

#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>

// done is set by the worker thread and taken by poll, both under lock; a request ends for the
// client only when taken is set.
struct RecordsClient::Shared {
    std::mutex lock;
    bool done = false;
    bool taken = false;
    NetAnswer answer;
};

namespace {

// A downloaded replay may be at most 4 MiB; the receiver stops the transfer past that.
constexpr size_t MAX_REPLAY_BYTES = 4 * 1024 * 1024;

bool validHostChar(char c) {
    // Letters, digits, dot, dash and underscore only, so spaces, slashes and a path after the host
    // are refused.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
}

std::unique_ptr<httplib::Client> clientFor(const ServerAddress& where, const NetTimeouts& t) {
    auto client = std::make_unique<httplib::Client>(where.host, where.port);
    // Milliseconds are split into seconds and microseconds: 2500 ms gives 2 s and 500000 us. The
    // write timeout reuses the read one.
    client->set_connection_timeout(t.connectMs / 1000, (t.connectMs % 1000) * 1000);
    client->set_read_timeout(t.readMs / 1000, (t.readMs % 1000) * 1000);
    client->set_write_timeout(t.readMs / 1000, (t.readMs % 1000) * 1000);
    return client;
}

std::string placeText(const ServerAddress& where) { return where.host + ":" + std::to_string(where.port); }

const char* networkFault(httplib::Error error) {
    switch (error) {
    case httplib::Error::Connection: return "could not connect";
    case httplib::Error::ConnectionTimeout: return "the connection timed out";
    case httplib::Error::Read: return "no answer in time";
    case httplib::Error::Write: return "the request could not be sent";
    case httplib::Error::Canceled: return "the request was cancelled";
    // Every other httplib error gets this generic phrase.
    default: return "the request failed";
    }
}

// The line for a request that got no answer, or an answer other than the one wanted.
std::string failureLine(const ServerAddress& where, const httplib::Result& result, const std::string* body = nullptr) {
    // With no result the fault is the network's; otherwise the reason is the body's JSON "error"
    // field, or the status when there is none: a 403 with a plain body reads "The server refused:
    // status 403".
    if (!result) return "No answer from " + placeText(where) + ": " + networkFault(result.error());
    std::string reason = errorReason(body ? *body : result->body);
    if (reason.empty()) reason = "status " + std::to_string(result->status);
    return "The server refused: " + reason;
}

}  // namespace

bool parseServerAddress(const std::string& text, ServerAddress& out, std::string& error) {
    std::string rest = text;
    if (rest.compare(0, 7, "http://") == 0) {
        rest = rest.substr(7);
        if (!rest.empty() && rest.back() == '/') rest.pop_back();
    } else if (rest.find("://") != std::string::npos) {
        error = "only http:// addresses are served";
        return false;
    }
    // The last colon splits host from port: "records:8080" gives host "records" and port 8080;
    // with no colon the port stays 80.
    const size_t colon = rest.rfind(':');
    std::string host = colon == std::string::npos ? rest : rest.substr(0, colon);
    int port = 80;
    if (colon != std::string::npos) {
        const std::string digits = rest.substr(colon + 1);
        // At most five digits keeps the running total far from int overflow before the range
        // check; "0" or "99999" then fail that check.
        if (digits.empty() || digits.size() > 5) {
            error = "the port must be a number from 1 to 65535";
            return false;
        }
        port = 0;
        for (char c : digits) {
            if (c < '0' || c > '9') {
                error = "the port must be a number from 1 to 65535";
                return false;
            }
            port = port * 10 + (c - '0');
        }
        if (port < 1 || port > 65535) {
            error = "the port must be a number from 1 to 65535";
            return false;
        }
    }
    // 253 characters is the longest name DNS allows.
    if (host.empty() || host.size() > 253) {
        error = "no host in the address";
        return false;
    }
    for (char c : host) {
        if (!validHostChar(c)) {
            error = "the host may hold only letters, digits, dots and dashes";
            return false;
        }
    }
    out.host = host;
    out.port = port;
    return true;
}

std::string worldTimeText(int32_t hundredths) {
    char text[32];
    // For example 3087 hundredths gives "30.87 sec".
    std::snprintf(text, sizeof text, "%d.%02d sec", hundredths / 100, hundredths % 100);
    return text;
}

bool RecordsClient::busy() const {
    // With no request ever started the client is idle.
    if (!current) return false;
    std::lock_guard<std::mutex> hold(current->lock);
    // Busy lasts until the answer is taken, even after done, so an unread answer blocks the next
    // request.
    return !current->taken;
}

bool RecordsClient::poll(NetAnswer& out) {
    if (!current) return false;
    std::lock_guard<std::mutex> hold(current->lock);
    // An answer is handed out at most once.
    if (!current->done || current->taken) return false;
    current->taken = true;
    out = current->answer;
    return true;
}

bool RecordsClient::begin(NetJob job, const std::string& address, ServerAddress& where) {
    // Checked before the new Shared replaces `current`, so a request in hand keeps its block.
    if (busy()) return false;
    current = std::make_shared<Shared>();
    // No thread holds this block yet, so it is written without the lock.
    current->answer.job = job;
    std::string error;
    if (!parseServerAddress(address, where, error)) {
        // A bad address is answered at once with no thread: done is set and false returned, and
        // busy stays true until poll takes this line.
        current->answer.line = "Records server \"" + address.substr(0, 40) + "\": " + error;
        current->done = true;
        return false;
    }
    return true;
}

namespace {

// Runs `work` on a thread of its own, which owns what it needs; the answer lands in `shared`.
template <typename Work>
void runDetached(std::shared_ptr<RecordsClient::Shared> shared, Work work) {
    // The lambda owns a copy of `shared`, keeping the block alive however long the request takes.
    std::thread([shared, work]() mutable {
        const auto start = std::chrono::steady_clock::now();
        NetAnswer answer;
        try {
            work(answer);
        } catch (const std::exception& e) {
            // An exception from the request becomes a failure line instead of ending the thread.
            answer.ok = false;
            answer.line = std::string("The request failed: ") + e.what();
        }
        answer.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::lock_guard<std::mutex> hold(shared->lock);
        // The worker's fresh NetAnswer has job NONE, so the job set by begin is carried over
        // before the whole answer is replaced under the lock.
        answer.job = shared->answer.job;
        shared->answer = std::move(answer);
        shared->done = true;
    }).detach();
}

}  // namespace

bool RecordsClient::upload(const std::string& address, const std::string& player, const std::string& key,
                           const std::string& replay) {
    ServerAddress where;
    if (!begin(NetJob::UPLOAD, address, where)) return false;
    // The timeouts are copied so the thread never touches the client.
    const NetTimeouts t = timeouts;
    runDetached(current, [where, t, player, key, replay](NetAnswer& answer) {
        auto client = clientFor(where, t);
        const httplib::Headers headers = {{"X-Player", player}, {"X-Player-Key", key}};
        const auto result = client->Post("/api/runs", headers, replay, "application/octet-stream");
        // Only 201 counts as an accepted upload.
        if (!result || result->status != 201) {
            answer.line = failureLine(where, result);
            return;
        }
        std::string error;
        if (!parseUploadAnswer(result->body, answer.rank, answer.id, error)) {
            answer.line = error;
            return;
        }
        answer.ok = true;
        answer.line = "Uploaded: world rank " + std::to_string(answer.rank) + " (run " + std::to_string(answer.id) + ")";
    });
    return true;
}

bool RecordsClient::topList(const std::string& address, int course, int limit) {
    ServerAddress where;
    if (!begin(NetJob::TOP_LIST, address, where)) return false;
    current->answer.course = course;
    const NetTimeouts t = timeouts;
    runDetached(current, [where, t, course, limit](NetAnswer& answer) {
        // Set first, so even a failed answer names its course.
        answer.course = course;
        auto client = clientFor(where, t);
        const std::string path = "/api/courses/" + std::to_string(course) + "/records?limit=" + std::to_string(limit);
        const auto result = client->Get(path);
        if (!result || result->status != 200) {
            answer.line = failureLine(where, result);
            return;
        }
        std::string error;
        if (!parseTopList(result->body, answer.records, error)) {
            answer.line = error;
            return;
        }
        answer.ok = true;
        answer.line = "Course " + std::to_string(course) + ": " + std::to_string(answer.records.size()) +
                      (answer.records.size() == 1 ? " world record" : " world records") + " from " + placeText(where);
    });
    return true;
}

bool RecordsClient::download(const std::string& address, int64_t id) {
    ServerAddress where;
    if (!begin(NetJob::DOWNLOAD, address, where)) return false;
    const NetTimeouts t = timeouts;
    runDetached(current, [where, t, id](NetAnswer& answer) {
        answer.id = id;
        auto client = clientFor(where, t);
        std::string body;
        bool tooLong = false;
        // Returning false from the receiver cancels the transfer once the body would pass 4 MiB.
        const auto result = client->Get("/runs/" + std::to_string(id) + ".gdr", [&](const char* data, size_t length) {
            if (body.size() + length > MAX_REPLAY_BYTES) {
                tooLong = true;
                return false;
            }
            body.append(data, length);
            return true;
        });
        // Checked before the result, since a receive cancelled for size also leaves a failed
        // result.
        if (tooLong) {
            answer.line = "Run " + std::to_string(id) + " is too big to be a replay";
            return;
        }
        if (!result || result->status != 200) {
            // The bytes went to `body` through the receiver, so the reason is read from there.
            answer.line = failureLine(where, result, &body);
            return;
        }
        answer.ok = true;
        answer.bytes = std::move(body);
        answer.line = "Run " + std::to_string(id) + " downloaded";
    });
    return true;
}
