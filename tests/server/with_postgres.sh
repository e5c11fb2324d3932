#!/usr/bin/env bash
# Runs a test program against a PostgreSQL server of its own: a cluster made in a temporary folder
# (initdb), started on a free port (pg_ctl), reached as GD_TEST_POSTGRES_URL (its main process is
# GD_TEST_POSTGRES_PID), stopped and removed
# at the end. PostgreSQL refuses to run as root, so as root the cluster belongs to "postgres".
#   bash tests/server/with_postgres.sh PROGRAM [ARGS...]
set -euo pipefail
bin="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)"
[ -x "$bin/initdb" ] || { echo "with_postgres: no PostgreSQL server installed (bash scripts/setup.sh)" >&2; exit 1; }
folder="$(mktemp -d /tmp/gd-postgres-XXXXXX)"
chmod 755 "$folder"
as=()
if [ "$(id -u)" = 0 ]; then
    chown postgres: "$folder"
    as=(runuser -u postgres --)
fi
stop() {
    "${as[@]}" "$bin/pg_ctl" -D "$folder/cluster" -m immediate stop >/dev/null 2>&1 || true
    rm -rf "$folder"
}
trap stop EXIT
port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
"${as[@]}" "$bin/initdb" -D "$folder/cluster" -U records --auth=trust -E UTF8 >"$folder/initdb.log" 2>&1 ||
    { cat "$folder/initdb.log" >&2; exit 1; }
"${as[@]}" "$bin/pg_ctl" -D "$folder/cluster" -l "$folder/server.log" -w -t 60 \
    -o "-p $port -k $folder -c listen_addresses=127.0.0.1 -c fsync=off" start >/dev/null ||
    { cat "$folder/server.log" >&2; exit 1; }
export GD_TEST_POSTGRES_URL="postgresql://records@127.0.0.1:$port/postgres"
# The server's main process, for a load test that counts the database's processor time too.
GD_TEST_POSTGRES_PID="$(head -n 1 "$folder/cluster/postmaster.pid")"
export GD_TEST_POSTGRES_PID
"$@"
