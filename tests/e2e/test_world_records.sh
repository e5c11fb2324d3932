#!/usr/bin/env bash
# World records end to end: a records server of our own (temp SQLite, on a free port, holding runs
# to the same data as the game's work dir), the game rides a short course 1 to the finish in
# "DoziVar mode", the player types the server's address on the options page, uploads the kept
# best run from the records page with U and 1, and the server's top list, its leaderboard page in
# a real browser and the game's World view all show the player's run; Enter on the World view
# watches it and R races it (downloaded, verified here, as the ghost of a run of course 1).
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
e2e_start_x
e2e_prepare_workdir
fixtures="$(dirname "$0")/fixtures"
server_bin="$(dirname "$E2E_BIN")/server/grand-descent-records"
[ -x "$server_bin" ] || e2e_fail "no records server at $server_bin"
command -v curl >/dev/null || e2e_fail "missing tool: curl"
command -v chromium >/dev/null || e2e_fail "missing tool: chromium"
python3 "$fixtures/quick_course.py" "$E2E_WORK/data" --course none --tuning 1 ||
    e2e_fail "could not write the tuning of course 1"
# A gentle descent with its finish not far down: the ride ends by itself in a few seconds.
python3 - "$E2E_WORK/data/states/bin-1.hmb" <<'PY' || e2e_fail "could not write course 1"
import os, struct, sys
objects = {160: 4}
course = b"".join(struct.pack("<ii", 1000 + i * 6, objects.get(i, 0)) for i in range(2048))
if os.path.lexists(sys.argv[1]):
    os.unlink(sys.argv[1])
open(sys.argv[1], "wb").write(course)
PY

# The server rides uploads on the very data the game plays.
server_pid=""
stop_server() { [ -z "$server_pid" ] || { kill "$server_pid" 2>/dev/null; wait "$server_pid" 2>/dev/null; }; }
trap 'stop_server; e2e_cleanup' EXIT
"$server_bin" --datadir "$E2E_WORK/data" --listen 127.0.0.1:0 --database "sqlite:$E2E_WORK/records.db" \
    >"$E2E_WORK/server.log" 2>&1 &
server_pid=$!
port=""
for _ in $(seq 100); do
    port="$(sed -n 's/.*listening on 127.0.0.1:\([0-9]*\),.*/\1/p' "$E2E_WORK/server.log")"
    [ -n "$port" ] && break
    sleep 0.1
done
[ -n "$port" ] || e2e_fail "the records server did not start: $(cat "$E2E_WORK/server.log")"
e2e_log "records server on port $port"
player="Juno-e2e"
# Ghosts of kept best runs off: the only ghost a race can have is the world record's.
e2e_write_settings "$(printf '[game]\nfullscreen = 0\nghosts = off\n\n[records]\nplayer = %s' "$player")"

click_at() {
    e2e_mouse_move "$1" "$2"
    e2e_settle 100
    e2e_click 1 120
    e2e_settle 200
}

e2e_start_game
e2e_key space
e2e_settle 800
click_at 100 45          # "DoziVar mode"
click_at 200 470         # course 1
for _ in $(seq 1 300); do
    [ -f "$E2E_WORK/replays/best-1.gdr" ] && break
    e2e_game_running || e2e_fail "the game ended during the ride"
    sleep 0.1
done
[ -f "$E2E_WORK/replays/best-1.gdr" ] || e2e_fail "no replays/best-1.gdr 30 s after the start"
e2e_settle 1500
e2e_shot after-ride >/dev/null

# The options page: the records server's row is the ninth; Enter, the address typed key by key.
e2e_mouse_move 60 700
e2e_key F3
e2e_settle 500
for _ in $(seq 8); do e2e_key Down; done
e2e_key Return
typed="127.0.0.1:$port"
for ((i = 0; i < ${#typed}; i++)); do
    c="${typed:i:1}"
    case "$c" in
        .) e2e_key period ;;
        :) e2e_key shift+semicolon ;;
        *) e2e_key "$c" ;;
    esac
done
e2e_key x            # a slip, taken back
e2e_key BackSpace
e2e_key Return
e2e_settle 300
grep -Eq "^server *= *$typed\$" "$E2E_WORK/settings.ini" ||
    e2e_fail "settings.ini does not keep the typed address: $(tr '\n' ' ' <"$E2E_WORK/settings.ini")"
grep -Eq '^key *= *[0-9a-f]{32}$' "$E2E_WORK/settings.ini" || e2e_fail "no player key made in settings.ini"
e2e_key Escape
e2e_settle 300

# The records page: U and 1 upload the kept best run of course 1.
e2e_key F2
e2e_settle 800
e2e_shot records-page >/dev/null
e2e_key u
e2e_key 1
listed=""
for _ in $(seq 50); do
    listed="$(curl -s "http://127.0.0.1:$port/api/courses/1/records")"
    case "$listed" in *"\"player\": \"$player\""* | *"\"player\":\"$player\""*) break ;; esac
    sleep 0.2
done
e2e_log "top list of course 1: $listed"
case "$listed" in
    *"$player"*) ;;
    *) e2e_shot upload-failed >/dev/null; e2e_fail "the server's top list lacks $player: $listed" ;;
esac
want_time="$(python3 - "$E2E_WORK/replays/best-1.gdr" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
print(struct.unpack_from("<i", data, len(data) - 20)[0])
PY
)"
echo "$listed" | grep -q "\"time\": *$want_time" || e2e_fail "the top list does not hold the run's time $want_time: $listed"

# The leaderboard page in a real browser: the name in its text and a picture of it.
page="$(timeout 60 chromium --headless --no-sandbox --disable-gpu --dump-dom "http://127.0.0.1:$port/" 2>/dev/null)"
echo "$page" | grep -q "$player" || e2e_fail "the leaderboard page does not name $player: $(echo "$page" | head -c 400)"
timeout 60 chromium --headless --no-sandbox --disable-gpu --screenshot="$E2E_WORK/leaderboard.png" \
    --window-size=1024,768 "http://127.0.0.1:$port/" >/dev/null 2>&1
[ -s "$E2E_WORK/leaderboard.png" ] || e2e_fail "no screenshot of the leaderboard page"
colours="$(convert "$E2E_WORK/leaderboard.png" -format '%k' info:)"
[ "${colours:-0}" -gt 2 ] || e2e_fail "the leaderboard screenshot is blank ($colours colours)"

# The game's World view lists the run: the first row, lit, carries the name.
e2e_key w
lit=0
for _ in $(seq 40); do
    shot="$(e2e_shot world)"
    lit="$(convert "$shot" -crop 230x30+170+205 +repage -fuzz 6% -fill black -opaque 'rgb(40,110,200)' \
        -fill white +opaque black -negate -format '%[fx:int(mean*w*h+0.5)]' info:)"
    [ "${lit:-0}" -gt 20 ] && break
    sleep 0.25
done
e2e_log "lit pixels on the World view's first row: $lit"
[ "${lit:-0}" -gt 20 ] || e2e_fail "the World view does not list the run"

# Enter watches the lit run: downloaded, verified here and shown on the play screen (its snow in
# the bottom corner) until it ends, when the World view is back.
e2e_key Return
watched=0
for _ in $(seq 1 60); do
    [ "$(e2e_pixel "$(e2e_shot wait-watch)" 5 760)" = "255 255 255" ] && { watched=1; break; }
    sleep 0.2
done
[ "$watched" = 1 ] || e2e_fail "Enter on the World view did not show the run"
for _ in $(seq 1 150); do
    [ "$(e2e_pixel "$(e2e_shot wait-world)" 5 760)" = "255 255 255" ] || break
    sleep 0.2
done
e2e_settle 500
back="$(e2e_shot world-again)"
lit="$(convert "$back" -crop 230x30+170+205 +repage -fuzz 6% -fill black -opaque 'rgb(40,110,200)' \
    -fill white +opaque black -negate -format '%[fx:int(mean*w*h+0.5)]' info:)"
[ "${lit:-0}" -gt 20 ] || e2e_fail "the World view did not come back after the showing"

# R races the lit run: the page closes and a run of course 1 starts (the ride's snow in the
# bottom corner), with the downloaded record, verified here, as its ghost; it ends by itself. The
# kept best run is moved away first, so nothing but the download can be raced.
mv "$E2E_WORK/replays/best-1.gdr" "$E2E_WORK/best-1.kept"
e2e_key r
raced=0
for _ in $(seq 1 60); do
    [ "$(e2e_pixel "$(e2e_shot wait-race)" 5 760)" = "255 255 255" ] && { raced=1; break; }
    sleep 0.2
done
[ "$raced" = 1 ] || e2e_fail "R on the World view did not start a race"
for _ in $(seq 1 150); do
    [ "$(e2e_pixel "$(e2e_shot wait-selection)" 5 760)" = "255 255 255" ] || break
    sleep 0.2
done
[ "$(e2e_pixel "$(e2e_shot after-race)" 5 760)" != "255 255 255" ] || e2e_fail "the race did not end"
e2e_settle 500
[ -f "$E2E_WORK/replays/world-1.gdr" ] && e2e_fail "the downloaded run was left in replays/"
grep -q "^ghosts *= *off" "$E2E_WORK/settings.ini" || e2e_fail "racing a world record changed the ghost setting"
click_at 918 45      # quit
e2e_wait_exit 10 || e2e_fail "the quit button did not end the game"
e2e_expect_eq "$E2E_STATUS" 0 "exit status"
e2e_pass
