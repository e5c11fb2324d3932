#include "server/record_store.h"

std::vector<std::string> schemaMigrations(const std::string& blob, const std::string& serial) {
    return {
        // 1: players, every verified run, and each player's best per course.
        "CREATE TABLE players (name TEXT PRIMARY KEY, key_hash TEXT NOT NULL, created_at BIGINT NOT NULL);"
        "CREATE TABLE runs (id " + serial + " PRIMARY KEY, player TEXT NOT NULL REFERENCES players(name),"
        " course INTEGER NOT NULL, time INTEGER NOT NULL, uploaded_at BIGINT NOT NULL, replay " + blob + " NOT NULL);"
        "CREATE TABLE bests (course INTEGER NOT NULL, player TEXT NOT NULL REFERENCES players(name),"
        " run_id BIGINT NOT NULL REFERENCES runs(id), time INTEGER NOT NULL, PRIMARY KEY (course, player));",
        // 2: the leaderboard is read far more often than it is written.
        "CREATE INDEX bests_by_time ON bests (course, time, run_id);",
    };
}

// Both databases speak the same SQL for the rest; the stores share these statements.
