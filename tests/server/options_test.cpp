// The server's command line, and the hash that stands for a player's key.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "server/player_key.h"
#include "server/server_options.h"

namespace {

// Puts the program name in front as argv[0], so the test's words start at argv[1], and hands back
// standard output followed by standard error in one string, so a case can look for its message
// without caring which stream carried it.
ParsedServerOptions parse(std::vector<const char*> args, std::string* said = nullptr) {
    args.insert(args.begin(), "grand-descent-records");
    std::ostringstream out, err;
    ParsedServerOptions parsed = parseServerOptions(static_cast<int>(args.size()), args.data(), out, err);
    if (said) *said = out.str() + err.str();
    return parsed;
}

// An empty command line gives the defaults; a second line then sets every field from its option.
TEST(ServerOptions, DefaultsAndEveryOption) {
    const ParsedServerOptions none = parse({});
    EXPECT_FALSE(none.exitNow);
    EXPECT_EQ(none.options.host, "127.0.0.1");
    EXPECT_EQ(none.options.port, 8080);
    EXPECT_EQ(none.options.database, "sqlite:records.db");
    EXPECT_EQ(none.options.uploadsPerMinute, 10);

    const ParsedServerOptions all = parse({"--listen", "0.0.0.0:9000", "--database", "postgresql://db/records",
                                           "--datadir", "/srv/data", "--upload-rate", "0", "--threads", "4"});
    EXPECT_FALSE(all.exitNow);
    EXPECT_EQ(all.options.host, "0.0.0.0");
    EXPECT_EQ(all.options.port, 9000);
    EXPECT_EQ(all.options.database, "postgresql://db/records");
    EXPECT_EQ(all.options.dataDir, "/srv/data");
    EXPECT_EQ(all.options.uploadsPerMinute, 0);
    EXPECT_EQ(all.options.threads, 4);
    // Brackets around an IPv6 host are stripped ("[::1]:8081" gives "::1"), and port 0 is taken as
    // given.
    EXPECT_EQ(parse({"--listen", "[::1]:8081"}).options.host, "::1");
    EXPECT_EQ(parse({"--listen", "127.0.0.1:0"}).options.port, 0);
}

// Help and version stop the program with status 0; help must mention "--database ADDRESS".
TEST(ServerOptions, HelpVersionAndMistakes) {
    std::string said;
    ParsedServerOptions help = parse({"--help"}, &said);
    EXPECT_TRUE(help.exitNow);
    EXPECT_EQ(help.exitStatus, 0);
    EXPECT_NE(said.find("--database ADDRESS"), std::string::npos);
    ParsedServerOptions version = parse({"--version"}, &said);
    EXPECT_TRUE(version.exitNow);
    // rfind at position 0 is a prefix test: the version text starts with the program name and a
    // space.
    EXPECT_EQ(said.rfind("grand-descent-records ", 0), 0u);

    // Each bad command line stops with status 2 and a message holding the phrase: no host before
    // the port, port 65536 out of range, a letter after the digits, a missing value, an empty
    // address, a negative rate, zero threads, an unknown option.
    struct Case {
        std::vector<const char*> args;
        const char* says;
    } cases[] = {
        {{"--listen", "8080"}, "HOST:PORT"},
        {{"--listen", ":8080"}, "HOST:PORT"},
        {{"--listen", "localhost:65536"}, "HOST:PORT"},
        {{"--listen", "localhost:80a"}, "HOST:PORT"},
        {{"--listen"}, "needs a value"},
        {{"--database", ""}, "needs an address"},
        {{"--upload-rate", "-1"}, "whole number"},
        {{"--threads", "0"}, "1 to 256"},
        {{"--port", "80"}, "unknown option --port"},
    };
    for (const Case& c : cases) {
        const ParsedServerOptions parsed = parse(c.args, &said);
        EXPECT_TRUE(parsed.exitNow) << c.says;
        EXPECT_EQ(parsed.exitStatus, 2) << c.says;
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
    }
}

// startPlayerKeys must succeed before keys are hashed. The hash is in Argon2id's encoded form and
// does not hold the key as text; a key differing in one letter's case, an empty key, or a string
// that is not a hash never matches.
TEST(PlayerKey, OnlyTheSameKeyMatchesItsSaltedHash) {
    ASSERT_TRUE(startPlayerKeys());
    const std::string hash = hashPlayerKey("juno-secret");
    EXPECT_EQ(hash.rfind("$argon2id$", 0), 0u) << hash;
    EXPECT_EQ(hash.find("juno-secret"), std::string::npos);
    EXPECT_TRUE(playerKeyMatches("juno-secret", hash));
    EXPECT_FALSE(playerKeyMatches("juno-secreT", hash));
    EXPECT_FALSE(playerKeyMatches("", hash));
    EXPECT_FALSE(playerKeyMatches("juno-secret", "not a hash"));
    // Salted: the same key hashes differently each time.
    EXPECT_NE(hashPlayerKey("juno-secret"), hash);
}

}  // namespace
