// The store for more than one machine: PostgreSQL through libpqxx, a small pool of connections so
// that the server's worker threads read and write side by side.
#include <pqxx/pqxx>

#include <condition_variable>
#include <mutex>
#include <stdexcept>

#include "server/record_store.h"
#include "server/store_open.h"
#include "server/store_sql.h"

namespace {

// Each public method holds one pooled connection for the whole call. Reads run in a
// pqxx::nontransaction, and writes run in a pqxx::work that commits before the connection goes
// back to the pool. If opening a connection or migrating throws, the exception leaves the
// constructor, and openRecordStore turns it into an error.
class PostgresStore : public RecordStore {
public:
    // Every connection is opened here, before any call is served. openRecordStore passes at least
    // 1, because migrate() itself needs one lease.
    PostgresStore(const std::string& address, int connections) : address_(address) {
        for (int i = 0; i < connections; ++i) idle_.push_back(std::make_unique<pqxx::connection>(address));
        migrate();
    }

    int schemaVersion() override {
        Lease c(*this);
        pqxx::nontransaction t(*c);
        // migrate() leaves exactly one row in schema_version, so the first field of the first row
        // is the version.
        return t.exec("SELECT version FROM schema_version")[0][0].as<int>();
    }

    std::optional<std::string> keyHash(const std::string& player) override {
        Lease c(*this);
        pqxx::nontransaction t(*c);
        const pqxx::result r = t.exec_params(store_sql::KEY_HASH, player);
        if (r.empty()) return std::nullopt;
        return r[0][0].as<std::string>();
    }

    // The claim and the read-back share one transaction. Whatever hash holds the name after CLAIM
    // is the one returned, which is the caller's own only when its claim took.
    std::string claimPlayer(const std::string& player, const std::string& hash, int64_t now) override {
        Lease c(*this);
        pqxx::work t(*c);
        t.exec_params(store_sql::CLAIM, player, hash, now);
        const pqxx::result r = t.exec_params(store_sql::KEY_HASH, player);
        t.commit();
        // at(0) throws when no row came back, and handle() answers that with a 500.
        return r.at(0)[0].as<std::string>();
    }

    // The insert, the best-run update and the rank count share one transaction, so the count sees
    // this run's best. The rank is the count of faster players plus one; three faster players give
    // rank 4.
    StoredRun addRun(const NewRun& run) override {
        Lease c(*this);
        pqxx::work t(*c);
        StoredRun stored;
        // The replay bytes are wrapped as binary so that they bind to the BYTEA column.
        const pqxx::binarystring bytes(run.replay.data(), run.replay.size());
        stored.id = t.exec_params(store_sql::INSERT_RUN, run.player, run.course, run.time, run.uploadedAt, bytes)
                        .at(0)[0]
                        .as<int64_t>();
        t.exec_params(store_sql::KEEP_BEST, run.course, run.player, stored.id, run.time);
        stored.rank =
            t.exec_params(store_sql::FASTER_PLAYERS, run.course, run.player, run.time, stored.id).at(0)[0].as<int>() + 1;
        t.commit();
        return stored;
    }

    std::vector<RecordRow> records(int course, int limit) override {
        Lease c(*this);
        pqxx::nontransaction t(*c);
        std::vector<RecordRow> rows;
        for (const pqxx::row& r : t.exec_params(store_sql::RECORDS, course, limit)) {
            RecordRow row;
            // The rank comes from the row's position, so RECORDS must return rows fastest first.
            // The first row is rank 1 and the tenth is rank 10.
            row.rank = static_cast<int>(rows.size()) + 1;
            row.id = r[0].as<int64_t>();
            row.player = r[1].as<std::string>();
            row.time = r[2].as<int32_t>();
            row.uploadedAt = r[3].as<int64_t>();
            rows.push_back(row);
        }
        return rows;
    }

    std::optional<std::vector<uint8_t>> replay(int64_t id) override {
        Lease c(*this);
        pqxx::nontransaction t(*c);
        const pqxx::result r = t.exec_params(store_sql::REPLAY, id);
        if (r.empty()) return std::nullopt;
        // The field is read as binary, which decodes the BYTEA value back into raw bytes.
        const pqxx::binarystring bytes(r[0][0]);
        return std::vector<uint8_t>(bytes.data(), bytes.data() + bytes.size());
    }

    int64_t runCount() override {
        Lease c(*this);
        pqxx::nontransaction t(*c);
        return t.exec(store_sql::RUN_COUNT)[0][0].as<int64_t>();
    }

private:
    // One connection of the pool, given back when the call is done. A connection that broke is
    // opened again on its next use.
    class Lease {
    public:
        // Blocks with the mutex released until some other lease gives a connection back. A closed
        // connection is reopened while the mutex is still held.
        explicit Lease(PostgresStore& store) : store_(store) {
            std::unique_lock<std::mutex> lock(store.mutex_);
            store.available_.wait(lock, [&] { return !store.idle_.empty(); });
            connection_ = std::move(store.idle_.back());
            store.idle_.pop_back();
            if (!connection_->is_open()) connection_ = std::make_unique<pqxx::connection>(store.address_);
        }
        // Runs on every exit, including one through an exception, so the pool keeps its size.
        // notify_one wakes a single waiting lease.
        ~Lease() {
            std::lock_guard<std::mutex> lock(store_.mutex_);
            store_.idle_.push_back(std::move(connection_));
            store_.available_.notify_one();
        }
        pqxx::connection& operator*() { return *connection_; }

    private:
        PostgresStore& store_;
        std::unique_ptr<pqxx::connection> connection_;
    };

    // Several servers may start at once against one database: the lock taken inside the
    // transaction lets one of them migrate while the others wait and then find nothing to do.
    void migrate() {
        // On PostgreSQL, bytes are stored as BYTEA and ids as BIGSERIAL.
        const std::vector<std::string> steps = schemaMigrations("BYTEA", "BIGSERIAL");
        Lease c(*this);
        pqxx::work t(*c);
        // The advisory lock lasts until this transaction commits or rolls back.
        t.exec("SELECT pg_advisory_xact_lock(7245190)");
        t.exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
        pqxx::result r = t.exec("SELECT version FROM schema_version");
        // On the first start the table is empty. A version-0 row is added, and `at` stays 0
        // because it is read from the earlier result.
        if (r.empty()) t.exec("INSERT INTO schema_version (version) VALUES (0)");
        int at = r.empty() ? 0 : r[0][0].as<int>();
        // Throwing skips the commit, so the transaction rolls back and nothing is changed.
        if (at > static_cast<int>(steps.size())) {
            throw std::runtime_error("the database has schema version " + std::to_string(at) +
                                     ", newer than this server knows (" + std::to_string(steps.size()) + ")");
        }
        // Each step is followed by its version bump, and all of them commit together. If a step
        // fails, the version is left as it was. For example, at version 1 with two steps, only
        // steps[1] runs and the version becomes 2.
        for (; at < static_cast<int>(steps.size()); ++at) {
            t.exec(steps[static_cast<size_t>(at)]);
            t.exec_params("UPDATE schema_version SET version = $1", at + 1);
        }
        t.commit();
    }

    const std::string address_;
    std::mutex mutex_;
    std::condition_variable available_;
    // Guarded by mutex_ and filled back by each Lease destructor.
    std::vector<std::unique_ptr<pqxx::connection>> idle_;
};

}  // namespace

std::unique_ptr<RecordStore> openPostgresStore(const std::string& address, int connections) {
    return std::make_unique<PostgresStore>(address, connections);
}
