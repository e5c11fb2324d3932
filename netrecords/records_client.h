// The game's side of the world records: one request to the records server at a time, run on a
// thread of its own with short timeouts (connect 2 s, read 5 s), so a page never waits on the
// network. The page starts a request and polls each pass; every answer, the server's refusal and
// the network's failure alike, comes back as one line for the page.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "netrecords/records_json.h"

struct ServerAddress {
    std::string host;
    int port = 80;
};

// "host:port", "host" (port 80) or "http://host[:port][/]". false with a one-line reason for
// anything else (https, a path, a bad port, spaces).
bool parseServerAddress(const std::string& text, ServerAddress& out, std::string& error);

enum class NetJob { NONE, UPLOAD, TOP_LIST, DOWNLOAD };

struct NetAnswer {
    NetJob job = NetJob::NONE;
    bool ok = false;
    std::string line;                     // one line for the page, success or failure
    int rank = 0;                         // an upload's place
    int64_t id = 0;                       // the uploaded or downloaded run's number
    int course = 0;                       // the top list's course
    std::vector<WorldRecord> records;     // a top list
    std::string bytes;                    // a downloaded replay
    double seconds = 0;                   // how long the request took
};

struct NetTimeouts {
    int connectMs = 2000;
    int readMs = 5000;
};

class RecordsClient {
public:
    explicit RecordsClient(NetTimeouts timeouts = NetTimeouts()) : timeouts(timeouts) {}
    // The request in hand, if any, finishes on its own thread; its answer is dropped.
    ~RecordsClient() = default;

    // Each returns false (and starts nothing) while another request is in hand; a bad address
    // is answered at once through poll().
    bool upload(const std::string& address, const std::string& player, const std::string& key, const std::string& replay);
    bool topList(const std::string& address, int course, int limit = 10);
    bool download(const std::string& address, int64_t id);

    bool busy() const;
    // The answer, once, when the request has ended.
    bool poll(NetAnswer& out);

    struct Shared;

private:
    bool begin(NetJob job, const std::string& address, ServerAddress& where);
    NetTimeouts timeouts;
    std::shared_ptr<Shared> current;
};

// A time in hundredths as the pages show it: "30.87 sec".
std::string worldTimeText(int32_t hundredths);
