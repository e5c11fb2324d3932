// Where the world records live: players and their key hashes, every verified run with its replay,
// and each player's best run per course. One interface, two databases behind it (SQLite for one
// machine, PostgreSQL for more); both run the same migrations and pass the same tests.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct NewRun {
    std::string player;
    int course = 0;
    int32_t time = 0;           // hundredths of a second, as re-ridden
    int64_t uploadedAt = 0;     // seconds since 1970, UTC
    std::vector<uint8_t> replay;  // the file as uploaded
};

struct StoredRun {
    int64_t id = 0;
    int rank = 0;  // the place this run takes among the players' best runs on its course
};

struct RecordRow {
    int rank = 0;
    std::string player;
    int32_t time = 0;
    int64_t id = 0;
    int64_t uploadedAt = 0;
};

class RecordStore {
public:
    virtual ~RecordStore() = default;

    // The schema version the migrations brought the database to.
    virtual int schemaVersion() = 0;
    // The key hash kept for the name, or nothing when nobody has claimed it.
    virtual std::optional<std::string> keyHash(const std::string& player) = 0;
    // Claims the name with `hash` unless someone already has; returns the hash that holds it,
    // which is someone else's when two first uploads raced.
    virtual std::string claimPlayer(const std::string& player, const std::string& hash, int64_t now) = 0;
    // Stores a verified run and keeps it as the player's best on its course when it is faster.
    virtual StoredRun addRun(const NewRun& run) = 0;
    // The best run of each player on the course, fastest first (an equal time: the earlier upload).
    virtual std::vector<RecordRow> records(int course, int limit) = 0;
    virtual std::optional<std::vector<uint8_t>> replay(int64_t id) = 0;
    virtual int64_t runCount() = 0;
};

// "sqlite:PATH" or "postgresql://..." (also "postgres://..."), with up to `connections` open at
// once where the database serves several. Null with the reason in `error` when the address is not
// understood or the database cannot be opened or migrated.
std::unique_ptr<RecordStore> openRecordStore(const std::string& address, std::string& error, int connections = 8);

// The migrations, in order: migration i brings the schema to version i + 1. `blob` and `serial`
// are the database's words for bytes and for an id counted up by itself.
std::vector<std::string> schemaMigrations(const std::string& blob, const std::string& serial);
