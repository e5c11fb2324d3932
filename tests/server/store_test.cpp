// The records store, the same cases on both databases: SQLite always, PostgreSQL when a server is
// given in GD_TEST_POSTGRES_URL (tests/server/with_postgres.sh starts one for ctest).
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <pqxx/pqxx>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "server/record_store.h"
#include "support/temp_dir.h"

namespace {

// Empty when the variable is unset, which leaves the PostgreSQL cases out.
std::string postgresUrl() {
    const char* url = std::getenv("GD_TEST_POSTGRES_URL");
    return url ? url : "";
}

std::vector<std::string> backends() {
    std::vector<std::string> names = {"SQLite"};
    if (!postgresUrl().empty()) names.push_back("PostgreSQL");
    return names;
}

// Builds an upload whose six-byte replay carries the low byte of the time, so runs with different
// times store different bytes: time 4000 gives 4000 & 0xff = 160.
NewRun run(const std::string& player, int course, int32_t time, int64_t at = 1000) {
    NewRun r;
    r.player = player;
    r.course = course;
    r.time = time;
    r.uploadedAt = at;
    r.replay = {'G', 'D', 'R', static_cast<uint8_t>(time & 0xff), 0, 255};
    return r;
}

// The parameter names the backend; each case gets its own store opened on an empty database.
class StoreTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        if (GetParam() == "SQLite") {
            // The file lives in the case's own temporary directory, so SQLite starts empty too.
            address = "sqlite:" + dir.path() + "/records.db";
        } else {
            address = postgresUrl();
            // Every case starts from an empty database.
            pqxx::connection c(address);
            pqxx::work t(c);
            // Dropping the schema with CASCADE removes every table, schema_version included, so
            // opening runs all migrations again.
            t.exec("DROP SCHEMA public CASCADE");
            t.exec("CREATE SCHEMA public");
            t.commit();
        }
        store = open();
    }

    // Still returns null on failure after reporting the error, so callers check it with
    // ASSERT_TRUE.
    std::unique_ptr<RecordStore> open() {
        std::string error;
        std::unique_ptr<RecordStore> s = openRecordStore(address, error);
        EXPECT_TRUE(s) << error;
        return s;
    }

    // Runs SQL on the database behind the store's back.
    void sql(const std::string& statement) {
        if (GetParam() == "SQLite") {
            sqlite3* db = nullptr;
            // substr(7) drops "sqlite:" and leaves the file path.
            ASSERT_EQ(sqlite3_open(address.substr(7).c_str(), &db), SQLITE_OK);
            char* message = nullptr;
            const int status = sqlite3_exec(db, statement.c_str(), nullptr, nullptr, &message);
            EXPECT_EQ(status, SQLITE_OK) << (message ? message : "");
            sqlite3_free(message);
            sqlite3_close(db);
        } else {
            pqxx::connection c(address);
            pqxx::work t(c);
            t.exec(statement);
            t.commit();
        }
    }

    // Names must be claimed before runs are added under them; the hash is a placeholder.
    void claim(const std::string& player) { store->claimPlayer(player, "hash-of-" + player, 1); }

    ScopedTempDir dir;
    std::string address;
    std::unique_ptr<RecordStore> store;
};

TEST_P(StoreTest, MigratesAFreshDatabaseAndKeepsItsDataWhenOpenedAgain) {
    ASSERT_TRUE(store);
    // A fresh database ends at the version equal to the number of migrations; after reopening the
    // test holds it at 2 with the run still listed.
    EXPECT_EQ(store->schemaVersion(), static_cast<int>(schemaMigrations("BLOB", "INTEGER").size()));
    claim("Juno");
    const StoredRun stored = store->addRun(run("Juno", 2, 4000));
    // The store is closed first so the reopened store reads what the first one wrote.
    store.reset();
    store = open();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->schemaVersion(), 2);
    EXPECT_EQ(store->runCount(), 1);
    ASSERT_EQ(store->records(2, 10).size(), 1u);
    EXPECT_EQ(store->records(2, 10)[0].id, stored.id);
}

TEST_P(StoreTest, AnOlderSchemaIsMigratedForwardKeepingItsRuns) {
    claim("Tali");
    store->addRun(run("Tali", 1, 3000));
    store.reset();
    // Back to version 1: the index the second migration makes is gone.
    sql("DROP INDEX bests_by_time; UPDATE schema_version SET version = 1");
    store = open();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->schemaVersion(), 2);
    EXPECT_EQ(store->records(1, 10).size(), 1u);
    // The index is there again: making it once more fails.
    store.reset();
    if (GetParam() == "SQLite") {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(address.substr(7).c_str(), &db), SQLITE_OK);
        EXPECT_NE(sqlite3_exec(db, "CREATE INDEX bests_by_time ON bests (course)", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    } else {
        pqxx::connection c(address);
        pqxx::work t(c);
        EXPECT_THROW(t.exec("CREATE INDEX bests_by_time ON bests (course)"), pqxx::sql_error);
    }
}

// A version above any known migration makes opening return null with an error naming it newer.
TEST_P(StoreTest, ADatabaseFromANewerServerIsRefused) {
    store.reset();
    sql("UPDATE schema_version SET version = 99");
    std::string error;
    EXPECT_FALSE(openRecordStore(address, error));
    EXPECT_NE(error.find("newer"), std::string::npos) << error;
}

TEST_P(StoreTest, TheFirstClaimOfANameHoldsIt) {
    EXPECT_FALSE(store->keyHash("Juno"));
    // claimPlayer returns the hash the name holds: the first claim stores "first", and a later
    // claim leaves it and returns "first" again.
    EXPECT_EQ(store->claimPlayer("Juno", "first", 1), "first");
    EXPECT_EQ(store->claimPlayer("Juno", "second", 2), "first");
    EXPECT_EQ(store->keyHash("Juno"), std::optional<std::string>("first"));
    // Names are told apart exactly.
    EXPECT_FALSE(store->keyHash("juno"));
    EXPECT_FALSE(store->keyHash("Juno "));
}

// Rank on arrival counts only other players' bests: Juno's 6000 places 2nd behind Tali's 4000, not
// behind her own 4500. A tie goes to the earlier run, so Moss's 4000 is 2nd, and Fern's 9000 is
// 4th behind Tali, Moss and Juno.
TEST_P(StoreTest, ListsEachPlayersBestRunFastestFirst) {
    for (const char* player : {"Juno", "Tali", "Moss", "Fern"}) claim(player);
    struct Upload {
        const char* player;
        int course;
        int32_t time;
        int rank;  // what the store says the run places at when it arrives
    } uploads[] = {
        {"Juno", 1, 5000, 1},
        {"Tali", 1, 4000, 1},
        {"Juno", 1, 4500, 2},  // faster: replaces Juno's best
        {"Juno", 1, 6000, 2},  // slower: kept, not listed, placed below Tali alone
        {"Moss", 1, 4000, 2},  // as fast as Tali, later: below her
        {"Fern", 2, 1000, 1},  // another course
        {"Fern", 1, 9000, 4},
    };
    std::vector<int64_t> ids;
    for (const Upload& u : uploads) {
        const StoredRun stored = store->addRun(run(u.player, u.course, u.time));
        EXPECT_EQ(stored.rank, u.rank) << u.player << " " << u.time;
        ids.push_back(stored.id);
    }
    // Every upload is counted, slower runs and course 2 included.
    EXPECT_EQ(store->runCount(), 7);

    // One row per player, their best run, fastest first; Tali precedes Moss at equal time because
    // her run came earlier.
    const std::vector<RecordRow> rows = store->records(1, 10);
    struct Want {
        const char* player;
        int32_t time;
        int64_t id;
    } want[] = {{"Tali", 4000, ids[1]}, {"Moss", 4000, ids[4]}, {"Juno", 4500, ids[2]}, {"Fern", 9000, ids[6]}};
    ASSERT_EQ(rows.size(), std::size(want));
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].rank, static_cast<int>(i) + 1);
        EXPECT_EQ(rows[i].player, want[i].player);
        EXPECT_EQ(rows[i].time, want[i].time);
        EXPECT_EQ(rows[i].id, want[i].id);
        EXPECT_EQ(rows[i].uploadedAt, 1000);
    }
    // The second argument caps the rows; a course with no runs lists nothing.
    EXPECT_EQ(store->records(1, 2).size(), 2u);
    ASSERT_EQ(store->records(2, 10).size(), 1u);
    EXPECT_EQ(store->records(2, 10)[0].player, "Fern");
    EXPECT_TRUE(store->records(3, 10).empty());
}

TEST_P(StoreTest, KeepsEveryReplayByteForByte) {
    claim("Juno");
    NewRun r = run("Juno", 1, 3000);
    r.replay.clear();
    // 70000 bytes, more than 65535, with values i*7 wrapping modulo 256.
    for (int i = 0; i < 70000; ++i) r.replay.push_back(static_cast<uint8_t>(i * 7));
    const StoredRun stored = store->addRun(r);
    const std::optional<std::vector<uint8_t>> back = store->replay(stored.id);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, r.replay);
    // An id with no run gives no replay.
    EXPECT_FALSE(store->replay(stored.id + 1));
}

// Eight threads share the one store, each adding twelve runs alternating courses 1 and 2 and
// reading course 1 between uploads; any exception is counted as a failure.
TEST_P(StoreTest, RunsFromManyThreadsAtOnceAreAllKept) {
    constexpr int THREADS = 8, EACH = 12;
    for (int t = 0; t < THREADS; ++t) claim("rider" + std::to_string(t));
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        threads.emplace_back([&, t] {
            try {
                for (int i = 0; i < EACH; ++i) {
                    // Every rider's times fall; the last is each one's best.
                    store->addRun(run("rider" + std::to_string(t), 1 + i % 2, 10000 - i * 10 - t));
                    store->records(1, 10);
                }
            } catch (const std::exception&) {
                ++failures;
            }
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(store->runCount(), THREADS * EACH);
    const std::vector<RecordRow> rows = store->records(2, 100);
    ASSERT_EQ(rows.size(), static_cast<size_t>(THREADS));
    for (size_t i = 0; i < rows.size(); ++i) {
        // Course 2 bests are 10000 - 110 - t, so row 0 is rider7 at 9883 and row 7 is rider0 at
        // 9890.
        EXPECT_EQ(rows[i].time, 10000 - (EACH - 1) * 10 - (THREADS - 1 - static_cast<int>(i)));
    }
}

// Test names end in the backend's name.
INSTANTIATE_TEST_SUITE_P(Databases, StoreTest, ::testing::ValuesIn(backends()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// connect_timeout=2 makes the port-1 PostgreSQL case fail within two seconds; its error must name
// the host.
TEST(StoreAddress, UnknownAddressesAndUnopenableFilesSayWhy) {
    struct Case {
        const char* address;
        const char* says;
    } cases[] = {
        {"mysql://localhost/records", "must be sqlite:PATH or postgresql://"},
        {"records.db", "must be sqlite:PATH or postgresql://"},
        {"sqlite:", "no file after sqlite:"},
        {"sqlite:/nonexistent-folder/records.db", "cannot open /nonexistent-folder/records.db"},
        {"postgresql://127.0.0.1:1/nothing?connect_timeout=2", "127.0.0.1"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(openRecordStore(c.address, error)) << c.address;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.address << ": " << error;
    }
}

}  // namespace
