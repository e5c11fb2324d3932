// The one-machine store: a SQLite file, one connection behind a lock (SQLite writes one at a
// time anyway), write-ahead logging so readers are not held up by a writer.
#include <sqlite3.h>

#include <mutex>
#include <stdexcept>

#include "server/record_store.h"
#include "server/store_sql.h"
#include "server/store_open.h"

namespace {

// Owns one prepared statement for its whole scope. Every failure at prepare, bind or step becomes
// a std::runtime_error carrying sqlite3_errmsg. Once construction succeeds, the destructor
// finalizes the statement even when a later call throws.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) fail();
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    // Copies are refused so that each statement is finalized exactly once.
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, const std::string& text) {
        // Parameter indexes start at 1. SQLITE_TRANSIENT makes SQLite keep its own copy, so a
        // temporary string can be passed.
        check(sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Statement& bind(int index, int64_t value) {
        check(sqlite3_bind_int64(stmt_, index, value));
        return *this;
    }
    Statement& bind(int index, const std::vector<uint8_t>& bytes) {
        // A pointer of "" with length 0 binds a zero-length blob, whereas a null pointer would
        // bind SQL NULL.
        check(sqlite3_bind_blob(stmt_, index, bytes.empty() ? "" : static_cast<const void*>(bytes.data()),
                                static_cast<int>(bytes.size()), SQLITE_TRANSIENT));
        return *this;
    }
    // True while there is a row.
    bool step() {
        // Returns false on SQLITE_DONE. Any other status throws, including SQLITE_BUSY once the
        // busy timeout runs out.
        const int status = sqlite3_step(stmt_);
        if (status == SQLITE_ROW) return true;
        if (status != SQLITE_DONE) fail();
        return false;
    }
    int64_t integer(int column) { return sqlite3_column_int64(stmt_, column); }
    std::string text(int column) {
        const auto* chars = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        // A NULL column gives an empty string. The length comes from sqlite3_column_bytes, called
        // after sqlite3_column_text, so embedded zero bytes are kept.
        return chars ? std::string(chars, static_cast<size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
    }
    std::vector<uint8_t> blob(int column) {
        const auto* bytes = static_cast<const uint8_t*>(sqlite3_column_blob(stmt_, column));
        return std::vector<uint8_t>(bytes, bytes + sqlite3_column_bytes(stmt_, column));
    }

private:
    void check(int status) {
        if (status != SQLITE_OK) fail();
    }
    [[noreturn]] void fail() { throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(db_)); }

    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// Every public method takes mutex_ before it touches db_, and the private helpers run either under
// that lock or in the constructor. This serializes use of a connection opened without SQLite's own
// mutex.
class SqliteStore : public RecordStore {
public:
    explicit SqliteStore(const std::string& path) {
        // SQLITE_OPEN_NOMUTEX turns off SQLite's per-connection locking, so mutex_ takes its
        // place. SQLITE_OPEN_CREATE makes the file when it is missing.
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            // On failure the handle is still closed; it is null only when SQLite could not
            // allocate one.
            const std::string reason = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw std::runtime_error("cannot open " + path + ": " + reason);
        }
        // Waits up to 5000 ms for another connection's lock before a statement fails with
        // SQLITE_BUSY.
        sqlite3_busy_timeout(db_, 5000);
        // A store that fails to start is never destroyed: close the file here.
        try {
            // foreign_keys is a per-connection setting, so it is set on every open. The WAL
            // journal mode is stored in the file itself.
            exec("PRAGMA journal_mode = WAL; PRAGMA foreign_keys = ON; PRAGMA synchronous = NORMAL;");
            migrate();
        } catch (...) {
            sqlite3_close(db_);
            throw;
        }
    }
    ~SqliteStore() override { sqlite3_close(db_); }

    int schemaVersion() override {
        std::lock_guard<std::mutex> lock(mutex_);
        return version();
    }

    std::optional<std::string> keyHash(const std::string& player) override {
        std::lock_guard<std::mutex> lock(mutex_);
        Statement s(db_, store_sql::KEY_HASH);
        s.bind(1, player);
        if (!s.step()) return std::nullopt;
        return s.text(0);
    }

    // ON CONFLICT DO NOTHING leaves an existing name's hash untouched, so the value read back is
    // whoever holds the name. It equals hash only when this call made the claim or the same hash
    // already held it.
    std::string claimPlayer(const std::string& player, const std::string& hash, int64_t now) override {
        std::lock_guard<std::mutex> lock(mutex_);
        Statement claim(db_, store_sql::CLAIM);
        claim.bind(1, player).bind(2, hash).bind(3, now).step();
        Statement held(db_, store_sql::KEY_HASH);
        held.bind(1, player);
        if (!held.step()) throw std::runtime_error("sqlite: the claimed name is not there");
        return held.text(0);
    }

    StoredRun addRun(const NewRun& run) override {
        std::lock_guard<std::mutex> lock(mutex_);
        // Taking the write lock up front means the insert, the best update and the rank count all
        // see one state.
        exec("BEGIN IMMEDIATE");
        try {
            StoredRun stored;
            Statement insert(db_, store_sql::INSERT_RUN);
            insert.bind(1, run.player).bind(2, int64_t{run.course}).bind(3, int64_t{run.time});
            insert.bind(4, run.uploadedAt).bind(5, run.replay);
            if (!insert.step()) throw std::runtime_error("sqlite: no id for the new run");
            stored.id = insert.integer(0);
            // With RETURNING the id arrives as the first row. This second step runs the insert on
            // to SQLITE_DONE before the next statement starts.
            insert.step();
            Statement best(db_, store_sql::KEEP_BEST);
            best.bind(1, int64_t{run.course}).bind(2, run.player).bind(3, stored.id).bind(4, int64_t{run.time}).step();
            Statement faster(db_, store_sql::FASTER_PLAYERS);
            faster.bind(1, int64_t{run.course}).bind(2, run.player).bind(3, int64_t{run.time}).bind(4, stored.id);
            faster.step();
            // The rank counts other players whose best is faster, or equal with an earlier run id,
            // plus one. With two faster players and one earlier tie, the rank is 4. It ranks this
            // run even when it did not replace the player's best.
            stored.rank = static_cast<int>(faster.integer(0)) + 1;
            exec("COMMIT");
            return stored;
        } catch (...) {
            // The ROLLBACK result is ignored so that the original exception is the one that
            // propagates.
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }

    std::vector<RecordRow> records(int course, int limit) override {
        std::lock_guard<std::mutex> lock(mutex_);
        Statement s(db_, store_sql::RECORDS);
        s.bind(1, int64_t{course}).bind(2, int64_t{limit});
        std::vector<RecordRow> rows;
        while (s.step()) {
            RecordRow row;
            // Ranks follow row order, so ties get consecutive ranks. RECORDS sorts by time and
            // then run id, so the earlier run comes first.
            row.rank = static_cast<int>(rows.size()) + 1;
            row.id = s.integer(0);
            row.player = s.text(1);
            row.time = static_cast<int32_t>(s.integer(2));
            row.uploadedAt = s.integer(3);
            rows.push_back(row);
        }
        return rows;
    }

    std::optional<std::vector<uint8_t>> replay(int64_t id) override {
        std::lock_guard<std::mutex> lock(mutex_);
        Statement s(db_, store_sql::REPLAY);
        s.bind(1, id);
        if (!s.step()) return std::nullopt;
        return s.blob(0);
    }

    int64_t runCount() override {
        std::lock_guard<std::mutex> lock(mutex_);
        Statement s(db_, store_sql::RUN_COUNT);
        s.step();
        return s.integer(0);
    }

private:
    void exec(const char* sql) {
        char* message = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
            const std::string reason = message ? message : sqlite3_errmsg(db_);
            sqlite3_free(message);
            throw std::runtime_error("sqlite: " + reason);
        }
    }

    int version() {
        Statement s(db_, "SELECT version FROM schema_version");
        // A table without a row reads as version 0.
        return s.step() ? static_cast<int>(s.integer(0)) : 0;
    }

    // The migrations and the version they reach are committed together: a crash leaves the
    // schema where it was, never half way.
    void migrate() {
        // Created outside the transaction, so the version can be read and written inside it.
        exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
        const std::vector<std::string> steps = schemaMigrations("BLOB", "INTEGER");
        exec("BEGIN IMMEDIATE");
        try {
            int at = version();
            if (at == 0) {
                Statement none(db_, "SELECT COUNT(*) FROM schema_version");
                none.step();
                // A version-0 table may have no row at all. Inserting one gives the UPDATE in the
                // loop a row to change.
                if (none.integer(0) == 0) exec("INSERT INTO schema_version (version) VALUES (0)");
            }
            // A database that a newer server has migrated is refused rather than used.
            if (at > static_cast<int>(steps.size())) {
                throw std::runtime_error("the database has schema version " + std::to_string(at) +
                                         ", newer than this server knows (" + std::to_string(steps.size()) + ")");
            }
            // steps[i] takes the schema from version i to i + 1. At version 2 with 5 steps, it
            // runs steps 2, 3 and 4 and leaves version 5.
            for (; at < static_cast<int>(steps.size()); ++at) {
                exec(steps[static_cast<size_t>(at)].c_str());
                Statement set(db_, "UPDATE schema_version SET version = $1");
                set.bind(1, int64_t{at + 1}).step();
            }
            exec("COMMIT");
        } catch (...) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }

    std::mutex mutex_;
    sqlite3* db_ = nullptr;
};

}  // namespace

// Lets the std::runtime_error thrown by the constructor reach the caller.
std::unique_ptr<RecordStore> openSqliteStore(const std::string& path) { return std::make_unique<SqliteStore>(path); }
