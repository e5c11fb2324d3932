#!/usr/bin/env bash
# Load test of the records server (by hand, not in CI): a PostgreSQL cluster of its own on this
# machine, the server on a free loopback port with no upload limit, then 200 uploads of the golden
# rides sent at once from 200 connections and 2,000 leaderboard reads from 16 keep-alive
# connections (bench/records_load.cpp). Prints rates, the server's processor time and latencies.
#   bash scripts/records-load.sh [BUILD]      (default build/; builds what it needs there)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" 2>/dev/null && pwd || echo "${1:-$root/build}")"
if [ "${RECORDS_LOAD_INNER:-}" != 1 ]; then
    cmake -S "$root" -B "$build" >/dev/null
    cmake --build "$build" -j2 --target grand-descent-records records_load gamedata >/dev/null
    RECORDS_LOAD_INNER=1 exec bash "$root/tests/server/with_postgres.sh" bash "$0" "$build"
fi
work="$(mktemp -d)"
server_pid=
finish() {
    [ -z "$server_pid" ] || kill "$server_pid" 2>/dev/null || true
    [ -z "$server_pid" ] || wait "$server_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap finish EXIT
"$build/server/grand-descent-records" --listen 127.0.0.1:0 --database "$GD_TEST_POSTGRES_URL" \
    --datadir "$build/data" --upload-rate 0 >"$work/server.log" 2>&1 &
server_pid=$!
for _ in $(seq 100); do
    grep -q "listening on" "$work/server.log" && break
    kill -0 "$server_pid" 2>/dev/null || { cat "$work/server.log" >&2; exit 1; }
    sleep 0.1
done
port="$(sed -n 's/.*listening on [^:]*:\([0-9]*\),.*/\1/p' "$work/server.log")"
[ -n "$port" ] || { cat "$work/server.log" >&2; exit 1; }
echo "records-load: server $server_pid on port $port, $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
"$build/bench/records_load" 127.0.0.1 "$port" "$server_pid" "$root"/tests/replays/course-*.gdr \
    --uploads 200 --players 20 --reads 2000 --readers 16 --database-pid "$GD_TEST_POSTGRES_PID"
