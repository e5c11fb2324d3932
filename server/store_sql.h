// The statements both stores run. Parameters are written $1, $2, ... in order of first use, which
// PostgreSQL and SQLite both read.
#pragma once

namespace store_sql {

constexpr const char* KEY_HASH = "SELECT key_hash FROM players WHERE name = $1";
constexpr const char* CLAIM =
    "INSERT INTO players (name, key_hash, created_at) VALUES ($1, $2, $3) ON CONFLICT (name) DO NOTHING";
constexpr const char* INSERT_RUN =
    "INSERT INTO runs (player, course, time, uploaded_at, replay) VALUES ($1, $2, $3, $4, $5) RETURNING id";
// A player's best changes only for a faster run; an equal time keeps the earlier upload.
constexpr const char* KEEP_BEST =
    "INSERT INTO bests (course, player, run_id, time) VALUES ($1, $2, $3, $4) ON CONFLICT (course, player) DO "
    "UPDATE SET run_id = excluded.run_id, time = excluded.time WHERE excluded.time < bests.time";
constexpr const char* FASTER_PLAYERS =
    "SELECT COUNT(*) FROM bests WHERE course = $1 AND player <> $2 AND (time < $3 OR (time = $3 AND run_id < $4))";
constexpr const char* RECORDS =
    "SELECT b.run_id, b.player, b.time, r.uploaded_at FROM bests b JOIN runs r ON r.id = b.run_id "
    "WHERE b.course = $1 ORDER BY b.time, b.run_id LIMIT $2";
constexpr const char* REPLAY = "SELECT replay FROM runs WHERE id = $1";
constexpr const char* RUN_COUNT = "SELECT COUNT(*) FROM runs";

}  // namespace store_sql
