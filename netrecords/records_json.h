// The records server's answers, read with a small JSON reader of our own: bounded in size, depth
// and string length, so a broken or hostile answer is one line of failure and never a crash.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One line of a course's world top list.
struct WorldRecord {
    int rank = 0;
    std::string player;
    int32_t time = 0;   // hundredths
    int64_t id = 0;     // the run's number on the server (/runs/<id>.gdr)
};

// Answers longer than this are refused unread.
constexpr size_t MAX_ANSWER_BYTES = 64 * 1024;
constexpr size_t MAX_WORLD_RECORDS = 100;

// The body of 201 to an upload: {"id": 7, "course": 1, "time": 3087, "rank": 2}.
bool parseUploadAnswer(const std::string& body, int& rank, int64_t& id, std::string& error);
// A top list: [{"rank": 1, "player": "Juno", "time": 3087, "id": 1, "date": "..."}, ...].
bool parseTopList(const std::string& body, std::vector<WorldRecord>& out, std::string& error);
// The reason in {"error": "..."}, cut to one printable line; "" when the body holds none.
std::string errorReason(const std::string& body);
