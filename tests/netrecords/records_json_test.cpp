// The server's answers as the game reads them: good answers come through whole, and every broken
// or hostile one is a single line of failure, with nothing half-read left behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "netrecords/records_client.h"
#include "netrecords/records_json.h"

namespace {

// A good list comes through field by field, including escaped quotes in a name, a null date and an
// id above 2^53.
TEST(RecordsJson, ReadsATopListAndAnUploadAnswer) {
    std::vector<WorldRecord> list;
    std::string error;
    ASSERT_TRUE(parseTopList(R"([{"rank": 1, "player": "Juno", "time": 3087, "id": 4, "date": "2026-12-13T14:04:22Z"},
                                 {"rank":2,"player":"Tali \"T\"","time":3100,"id":9007199254740993,"date":null}])",
                             list, error))
        << error;
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].rank, 1);
    EXPECT_EQ(list[0].player, "Juno");
    EXPECT_EQ(list[0].time, 3087);
    EXPECT_EQ(list[0].id, 4);
    EXPECT_EQ(list[1].player, "Tali \"T\"");
    // 9007199254740993 is 2^53 + 1, the first integer a double cannot hold; read through a double,
    // it would come out as 9007199254740992.
    EXPECT_EQ(list[1].id, 9007199254740993LL) << "ids are read exactly, not through a double";
    // Parsing into the same vector again shows that an empty list replaces what was there rather
    // than adding to it.
    ASSERT_TRUE(parseTopList("[]", list, error));
    EXPECT_TRUE(list.empty());

    int rank = 0;
    int64_t id = 0;
    ASSERT_TRUE(parseUploadAnswer(R"({"id": 7, "course": 1, "time": 3087, "rank": 2})", rank, id, error)) << error;
    EXPECT_EQ(rank, 2);
    EXPECT_EQ(id, 7);
    // errorReason takes the string under "error" in a JSON object as the line to show.
    EXPECT_EQ(errorReason(R"({"error": "the run does not ride as recorded"})"), "the run does not ride as recorded");
    EXPECT_EQ(errorReason("{\"error\": \"two\\nlines\\u0007\"}"), "two lines?") << "one printable line";
    // A body that is not JSON gives an empty reason, which leaves the caller to use its own
    // wording.
    EXPECT_EQ(errorReason("<html>"), "");
}

// One bad body, with a note on what is wrong with it that is printed when the case fails.
struct Malformed {
    const char* what;
    std::string body;
};

TEST(RecordsJson, MalformedTopListsAreOneLineOfFailure) {
    // Each body breaks one rule: JSON syntax, a field's type or range, or a limit on size or
    // depth. Near-limit inputs, such as a 40-digit number, nesting 10 000 deep, a 100
    // 000-character name, 101 records or 1000 fields, must be refused rather than read.
    const std::vector<Malformed> cases = {
        {"empty", ""},
        {"html", "<html><body>502 Bad Gateway</body></html>"},
        {"cut short", R"([{"rank": 1, "player": "Juno", "time": 30)"},
        {"an object, not a list", R"({"rank": 1})"},
        {"a string rank", R"([{"rank": "1", "player": "Juno", "time": 3087, "id": 1}])"},
        {"no player", R"([{"rank": 1, "time": 3087, "id": 1}])"},
        {"a numeric player", R"([{"rank": 1, "player": 5, "time": 3087, "id": 1}])"},
        {"a negative time", R"([{"rank": 1, "player": "J", "time": -5, "id": 1}])"},
        {"a time past 32 bits", R"([{"rank": 1, "player": "J", "time": 4294967296, "id": 1}])"},
        {"a fraction for an id", R"([{"rank": 1, "player": "J", "time": 5, "id": 1.5}])"},
        {"a rank of zero", R"([{"rank": 0, "player": "J", "time": 5, "id": 1}])"},
        {"a number of 40 digits", R"([{"rank": 1, "player": "J", "time": 5, "id": 1234567890123456789012345678901234567890}])"},
        {"a bare minus", R"([{"rank": -, "player": "J", "time": 5, "id": 1}])"},
        {"a list in a line", R"([[1, 2]])"},
        {"text after the list", R"([] [])"},
        {"a trailing comma", R"([{"rank": 1, "player": "J", "time": 5, "id": 1},])"},
        {"a bad escape", R"([{"rank": 1, "player": "J\q", "time": 5, "id": 1}])"},
        {"a cut unicode escape", R"([{"rank": 1, "player": "J\u12)"},
        {"a raw control character", std::string("[{\"rank\": 1, \"player\": \"J\x01\", \"time\": 5, \"id\": 1}]")},
        {"a NUL byte", std::string("[{\"rank\": 1,\0 \"player\": \"J\", \"time\": 5, \"id\": 1}]", 50)},
        {"nested 10 000 deep", std::string(10000, '[') + std::string(10000, ']')},
        {"a name of 100 000 characters", "[{\"rank\": 1, \"player\": \"" + std::string(100000, 'x') + "\", \"time\": 5, \"id\": 1}]"},
        {"101 lines", [] {
             // Builds 101 records ranked 1 to 101; each one is valid alone, so only their count
             // can be what is refused.
             std::string s = "[";
             for (int i = 1; i <= 101; ++i)
                 s += (i > 1 ? "," : "") + std::string("{\"rank\":") + std::to_string(i) + ",\"player\":\"J\",\"time\":5,\"id\":1}";
             return s + "]";
         }()},
        {"an object of a thousand fields", [] {
             std::string s = "[{";
             // Builds one record with a thousand distinct fields, "f0" to "f999", each set to 1.
             for (int i = 0; i < 1000; ++i) s += (i ? "," : "") + std::string("\"f") + std::to_string(i) + "\":1";
             return s + "}]";
         }()},
        {"a misspelt literal", R"([{"rank": 1, "player": "J", "time": 5, "id": 1, "x": tru}])"},
    };
    for (const Malformed& c : cases) {
        // The list starts with one record, so the check below can see whether a failed parse
        // clears it.
        std::vector<WorldRecord> list = {WorldRecord()};
        std::string error;
        EXPECT_FALSE(parseTopList(c.body, list, error)) << c.what;
        EXPECT_TRUE(list.empty()) << c.what << ": nothing half-read is kept";
        EXPECT_FALSE(error.empty()) << c.what;
        // Each error must be a single line under 200 characters, so it fits the page's status
        // line.
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.what;
        EXPECT_LT(error.size(), 200u) << c.what;
    }
}

// Each body is broken JSON or lacks something an upload answer needs; only the refusal and a
// non-empty reason are checked.
TEST(RecordsJson, MalformedUploadAnswersAreRefused) {
    const std::vector<Malformed> cases = {
        {"empty", ""},
        {"a list", "[]"},
        {"no rank", R"({"id": 7})"},
        {"no id", R"({"rank": 2})"},
        {"a string id", R"({"rank": 2, "id": "7"})"},
        {"unclosed", R"({"rank": 2, "id": 7)"},
        {"a key without a value", R"({"rank": 2, "id": })"},
        {"a key that is no string", R"({rank: 2, "id": 7})"},
    };
    for (const Malformed& c : cases) {
        int rank = 0;
        int64_t id = 0;
        std::string error;
        EXPECT_FALSE(parseUploadAnswer(c.body, rank, id, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

// An address text, whether it must be accepted, and the host and port expected when it is.
struct AddressCase {
    const char* text;
    bool ok;
    const char* host;
    int port;
};

TEST(RecordsAddress, HostPortAndHttpAddressesAreTakenAndOthersRefused) {
    const std::vector<AddressCase> cases = {
        {"127.0.0.1:8080", true, "127.0.0.1", 8080},
        {"records.example.org", true, "records.example.org", 80},
        {"http://records.example.org:9000/", true, "records.example.org", 9000},
        {"http://localhost", true, "localhost", 80},
        {"https://records.example.org", false, "", 0},
        {"ftp://x", false, "", 0},
        {"", false, "", 0},
        {":8080", false, "", 0},
        {"host:", false, "", 0},
        {"host:0", false, "", 0},
        {"host:65536", false, "", 0},
        {"host:80a", false, "", 0},
        {"host:123456", false, "", 0},
        {"ho st:80", false, "", 0},
        {"http://host:80/api", false, "", 0},
    };
    for (const AddressCase& c : cases) {
        ServerAddress where;
        std::string error;
        // The result reports success and error holds the reason; on failure only the reason is
        // checked, not what was left in where.
        EXPECT_EQ(parseServerAddress(c.text, where, error), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(where.host, c.host) << c.text;
            EXPECT_EQ(where.port, c.port) << c.text;
        } else {
            EXPECT_FALSE(error.empty()) << c.text;
        }
    }
}

}  // namespace
