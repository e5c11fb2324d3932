#!/usr/bin/env bash
# The records server as a program: --help and --version, the one line it says when it cannot
# start, and a real start on a free port that serves, then stops cleanly on SIGTERM.
#   bash tests/server/server_program_test.sh SERVER_BINARY DATA_DIR GOLDEN_RIDE
set -uo pipefail
server="${1:?server binary}"
data="${2:?data folder}"
golden="${3:?a replay to upload}"
work="$(mktemp -d)"
pid=
finish() {
    [ -z "$pid" ] || kill "$pid" 2>/dev/null
    rm -rf "$work"
}
trap finish EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
expect() {   # expect WHAT STATUS WANTED_STATUS OUTPUT NEEDLE
    [ "$2" = "$3" ] || fail "$1: exit status $2, wanted $3"
    case "$4" in *"$5"*) ;; *) fail "$1: output lacks '$5': $4" ;; esac
}
cd "$work" || exit 1

out="$("$server" --help 2>&1)"; expect "--help" $? 0 "$out" "--database ADDRESS"
out="$("$server" --version 2>&1)"; expect "--version" $? 0 "$out" "grand-descent-records "
out="$("$server" --listen nowhere 2>&1)"; expect "bad --listen" $? 2 "$out" "HOST:PORT"
out="$("$server" --datadir "$work/none" 2>&1)"; expect "no data" $? 1 "$out" "no game data in $work/none"
out="$("$server" --datadir "$data" --database mysql://x 2>&1)"; expect "bad database" $? 1 "$out" "must be sqlite:PATH"
out="$("$server" --datadir "$data" --database "sqlite:$work/no/such/folder/r.db" 2>&1)"
expect "database folder missing" $? 1 "$out" "cannot open"

"$server" --datadir "$data" --listen 127.0.0.1:0 --database "sqlite:$work/records.db" >"$work/server.log" 2>&1 &
pid=$!
port=
for _ in $(seq 100); do
    port="$(sed -n 's/.*listening on 127.0.0.1:\([0-9]*\),.*/\1/p' "$work/server.log")"
    [ -n "$port" ] && break
    sleep 0.1
done
[ -n "$port" ] || { fail "no 'listening on' line: $(cat "$work/server.log")"; exit 1; }
code="$(curl -s -o "$work/answer" -w '%{http_code}' -H 'Content-Type: application/octet-stream' \
    -H 'X-Player: Juno' -H 'X-Player-Key: juno-secret' --data-binary @"$golden" "http://127.0.0.1:$port/api/runs")"
[ "$code" = 201 ] || fail "upload answered $code: $(cat "$work/answer")"
curl -s "http://127.0.0.1:$port/runs/1.gdr" -o "$work/back.gdr"
cmp -s "$work/back.gdr" "$golden" || fail "the replay did not come back byte for byte"
kill -TERM "$pid"
wait "$pid"
status=$?
pid=
[ "$status" = 0 ] || fail "SIGTERM: exit status $status, wanted 0"
# Started again on the same database, the run is still there.
"$server" --datadir "$data" --listen 127.0.0.1:0 --database "sqlite:$work/records.db" >"$work/again.log" 2>&1 &
pid=$!
for _ in $(seq 100); do grep -q "listening on" "$work/again.log" && break; sleep 0.1; done
grep -q "schema version 2, 1 runs" "$work/again.log" || fail "restart: $(cat "$work/again.log")"

if [ "$failures" = 0 ]; then echo "1 passed, 0 failed"; exit 0; fi
echo "0 passed, 1 failed"
exit 1
