# End-to-end test library: runs the real game under its own Xvfb server and drives it with
# xdotool. Source it from a test script; every test gets the game binary as $1 and the build's
# data folder as $2.
#
#   #!/usr/bin/env bash
#   source "$(dirname "$0")/lib.sh"
#   e2e_init "$@"                 # temp working dir, cleanup trap, checks tools
#   e2e_start_x                   # private Xvfb server, DISPLAY exported
#   e2e_start_game                # writes settings.ini (fullscreen = 0), waits for the window
#   e2e_key Escape                # press and release, held 100 ms
#   e2e_wait_exit 10 || e2e_fail "game did not end"
#   e2e_expect_eq "$E2E_STATUS" 0 "exit status"
#   e2e_pass
#
# Functions (all return non-zero on failure; e2e_fail ends the test with status 1):
#   e2e_init BIN DATA             sets E2E_BIN, E2E_DATA, E2E_WORK (fresh working dir) and the trap
#   e2e_start_x                   starts a private Xvfb 1024x768x24 (E2E_SCREEN=WxH for another
#                                 size) on a display it chooses itself (-displayfd); sets DISPLAY,
#                                 E2E_X_PID
#   e2e_start_wm                  starts openbox on that display (a real window manager); sets
#                                 E2E_WM_PID
#   e2e_stop_x                    ends the game, the window manager and Xvfb (by PID), so a test
#                                 can start another server
#   e2e_prepare_workdir           makes E2E_WORK/data: every entry of the build's data symlinked,
#                                 except the files the game writes (control-1.hmd), which are copied.
#                                 Called by e2e_start_game when data/ does not exist yet.
#   e2e_write_settings TEXT       writes E2E_WORK/settings.ini (TEXT is the whole file)
#   e2e_start_game [ARGS...]      starts the game in E2E_WORK (settings.ini with fullscreen = 0
#                                 unless one exists), sets E2E_GAME_PID, waits for the window
#                                 (E2E_WINDOW), puts the pointer at (512, 384); output goes to
#                                 E2E_WORK/game.log
#   e2e_start_program BIN [ARGS...]  the same for another program that opens the game's window
#                                 (a tool such as build/tools/mouse_probe). Both run the program
#                                 under gdb, or a sanitized one with core files on
#                                 (GD_E2E_BACKTRACE=0: neither): a game that dies of a signal
#                                 leaves the backtrace of every thread in game.log
#   e2e_exec_traced PROGRAM [ARGS...]  for tests that start the game themselves, in a subshell:
#                                 (e2e_exec_traced "$E2E_BIN" --windowed) & E2E_GAME_PID=$!
#                                 runs it in E2E_WORK under gdb (a sanitized build: with core
#                                 files on instead), output to game.log
#   e2e_backtrace [LOG]           prints the backtrace kept in game.log (or LOG); false when none
#   e2e_core_backtrace PROGRAM [LOG]  adds the backtrace of a core file in E2E_WORK to the log
#   e2e_kill_game                 SIGKILL to the game and its debugger
#   e2e_wait_window [SECONDS]     waits until the game's top window is mapped (titled window, or the
#                                 untitled full-screen one of 1024x768 or the screen's size); sets
#                                 E2E_WINDOW
#   e2e_window_size               prints "WIDTHxHEIGHT" of E2E_WINDOW
#   e2e_wait_log PATTERN [SECONDS]  waits until game.log holds PATTERN (grep)
#   e2e_wait_picture [SECONDS]    waits until the screen shows more than 16 colours (art is drawn,
#                                 so the main loop is presenting frames)
#   e2e_key KEY [MS]              keydown, hold MS (default 100) ms, keyup, then settle
#   e2e_key_down KEY / e2e_key_up KEY
#   e2e_click [BUTTON] [MS]       mousedown, hold, mouseup (button 1 left, 3 right)
#   e2e_mouse_down [BUTTON] / e2e_mouse_up [BUTTON]
#   e2e_mouse_move X Y            absolute pointer move (screen coordinates)
#   e2e_mouse_move_rel DX DY      relative pointer move, followed by a 30 ms gap
#   e2e_mouse_pos                 prints "X Y" of the X pointer
#   e2e_settle [MS]               sleeps MS (default 150) ms so the game polls what was sent
#   e2e_shot NAME [FORMAT]        screenshot of the whole screen to E2E_WORK/NAME.png (or .FORMAT:
#                                 ppm is written several times faster, for bursts); prints path
#   e2e_pixel PNG X Y             prints "R G B" (0..255) of one pixel of a screenshot
#   e2e_click_at X Y [BUTTON] [MS]  moves the pointer there, lets the game see it, clicks (held
#                                 MS, default 120 ms)
#   e2e_diff_box A B [MASK...]    prints "X1 Y1 X2 Y2", the box of the pixels that differ between
#                                 two shots, or "none"; fails (status 2, nothing printed) when the
#                                 images cannot be compared. A MASK "X,Y" leaves out the 41-pixel
#                                 square around a pointer at X,Y; "X1,Y1,X2,Y2" leaves out that
#                                 rectangle.
#   e2e_box_outside BOX X1 Y1 X2 Y2  true when BOX (as printed above) reaches outside the rectangle
#   e2e_await_shot BASE same|change NAME [MASK...]  screenshots NAME until it is the same as BASE
#                                 or differs from it, for up to about four seconds; prints the last
#                                 shot's path and fails when the wanted picture never came
#   e2e_screen_hash               prints a checksum of the screen's pixels
#   e2e_asset DATA GROUP TAG      prints the image file of TAG named by DATA/GROUP.hmd; ends the
#                                 test when the data does not declare it or the file is missing
#   e2e_wait_exit SECONDS         waits for the game to end; sets E2E_STATUS (124 on timeout,
#                                 after which the game is killed; 128 + N when signal N ended it)
#                                 and returns 0 only if it ended
#   e2e_game_running              true while the game process lives
#   e2e_expect_eq ACTUAL EXPECTED WHAT   fails the test when they differ
#   e2e_fail MSG / e2e_pass       end the test (the trap cleans up either way)
#   e2e_cleanup                   kills the game and Xvfb by PID, removes E2E_WORK (E2E_KEEP=1 keeps it)

set -uo pipefail

E2E_BIN=""
E2E_DATA=""
E2E_WORK=""
E2E_X_PID=""
E2E_WM_PID=""
E2E_GAME_PID=""
E2E_WINDOW=""
E2E_STATUS=""
E2E_NAME="$(basename "${BASH_SOURCE[1]:-e2e}" .sh)"
E2E_SUPPORT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../support" && pwd)"

e2e_log() { echo "[$E2E_NAME] $*" >&2; }

e2e_fail() {
    e2e_log "FAIL: $*"
    if [ -n "$E2E_WORK" ] && [ -f "$E2E_WORK/game.log" ]; then
        e2e_log "game output:"
        sed 's/^/    /' "$E2E_WORK/game.log" >&2
    fi
    exit 1
}

e2e_pass() {
    e2e_log "PASS"
    exit 0
}

e2e_expect_eq() {
    if [ "$1" != "$2" ]; then e2e_fail "$3: got '$1', expected '$2'"; fi
}

# The processes of the game: the program itself and, when it runs under the debugger (see
# e2e_start_program), the debugger around it, inner first.
e2e_game_pids() {
    [ -n "$E2E_GAME_PID" ] || return 0
    ps -o pid= --ppid "$E2E_GAME_PID" 2>/dev/null | tr -d ' '
    echo "$E2E_GAME_PID"
}

# Kills the game (and its debugger) with SIGKILL, by PID.
e2e_kill_game() {
    local pid
    for pid in $(e2e_game_pids); do kill -9 "$pid" 2>/dev/null; done
}

e2e_stop_x() {
    if [ -n "$E2E_GAME_PID" ] && kill -0 "$E2E_GAME_PID" 2>/dev/null; then
        local pids
        pids="$(e2e_game_pids)"
        kill $pids 2>/dev/null
        sleep 0.2
        kill -9 $pids 2>/dev/null
        wait "$E2E_GAME_PID" 2>/dev/null
    fi
    E2E_GAME_PID=""
    if [ -n "$E2E_WM_PID" ] && kill -0 "$E2E_WM_PID" 2>/dev/null; then
        kill "$E2E_WM_PID" 2>/dev/null
        wait "$E2E_WM_PID" 2>/dev/null
    fi
    E2E_WM_PID=""
    if [ -n "$E2E_X_PID" ] && kill -0 "$E2E_X_PID" 2>/dev/null; then
        kill "$E2E_X_PID" 2>/dev/null
        wait "$E2E_X_PID" 2>/dev/null
    fi
    E2E_X_PID=""
}

e2e_cleanup() {
    e2e_stop_x
    if [ -n "$E2E_WORK" ] && [ -d "$E2E_WORK" ]; then
        if [ "${E2E_KEEP:-0}" = 1 ]; then e2e_log "kept $E2E_WORK"; else rm -rf "$E2E_WORK"; fi
    fi
}

e2e_init() {
    E2E_BIN="$(readlink -f "${1:?game binary}")"
    E2E_DATA="$(readlink -f "${2:?data folder}")"
    [ -x "$E2E_BIN" ] || { e2e_log "no game binary at $1"; exit 1; }
    [ -d "$E2E_DATA" ] || { e2e_log "no data folder at $2"; exit 1; }
    local tool
    for tool in Xvfb xdotool xwininfo import convert; do
        command -v "$tool" >/dev/null || { e2e_log "missing tool: $tool"; exit 1; }
    done
    E2E_WORK="$(mktemp -d "${TMPDIR:-/tmp}/gd-e2e.XXXXXX")"
    trap e2e_cleanup EXIT
    trap 'exit 130' INT TERM
}

e2e_start_x() {
    # Xvfb picks the display itself (-displayfd): it takes the first number whose lock file and
    # socket are both free, and writes it only once it listens there. A display chosen by looking
    # for lock files could belong to another job's server whose /tmp is not ours, and every
    # request of the test would then go to that server.
    local i n=""
    : >"$E2E_WORK/xvfb.display"
    Xvfb -displayfd 3 -screen 0 "${E2E_SCREEN:-1024x768}x24" -nolisten tcp -noreset \
        3>"$E2E_WORK/xvfb.display" >"$E2E_WORK/xvfb.log" 2>&1 &
    E2E_X_PID=$!
    for i in $(seq 1 100); do
        kill -0 "$E2E_X_PID" 2>/dev/null || break
        n="$(head -n 1 "$E2E_WORK/xvfb.display")"
        [[ "$n" =~ ^[0-9]+$ ]] && break
        n=""
        sleep 0.1
    done
    [ -n "$n" ] || e2e_fail "Xvfb did not start: $(tail -n 3 "$E2E_WORK/xvfb.log")"
    xwininfo -display ":$n" -root >/dev/null 2>&1 || e2e_fail "Xvfb on :$n does not answer"
    export DISPLAY=":$n"
    e2e_log "Xvfb on $DISPLAY (pid $E2E_X_PID)"
}

e2e_start_wm() {
    command -v openbox >/dev/null || e2e_fail "missing tool: openbox"
    openbox >"$E2E_WORK/wm.log" 2>&1 &
    E2E_WM_PID=$!
    local i
    # The manager is up once it has claimed the root window's supporting check window.
    for i in $(seq 1 50); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        kill -0 "$E2E_WM_PID" 2>/dev/null || break
        sleep 0.1
    done
    e2e_fail "openbox did not start"
}

e2e_prepare_workdir() {
    mkdir -p "$E2E_WORK/data"
    local entry name
    for entry in "$E2E_DATA"/* "$E2E_DATA"/.[!.]*; do
        [ -e "$entry" ] || continue
        name="$(basename "$entry")"
        case "$name" in
            control-1.hmd) cp "$entry" "$E2E_WORK/data/$name" ;;
            *) ln -s "$entry" "$E2E_WORK/data/$name" ;;
        esac
    done
}

e2e_write_settings() {
    printf '%s\n' "$1" >"$E2E_WORK/settings.ini"
}

e2e_game_running() {
    [ -n "$E2E_GAME_PID" ] && kill -0 "$E2E_GAME_PID" 2>/dev/null
}

e2e_start_game() {
    e2e_start_program "$E2E_BIN" "$@"
}

# True when PROGRAM is built with AddressSanitizer, whose leak check cannot run under a debugger.
e2e_sanitized() {
    readelf -d "$1" 2>/dev/null | grep -q 'NEEDED.*libasan'
}

# The command that starts PROGRAM for a test, so that a death by a signal leaves the backtrace of
# every thread in game.log: gdb around it (tests/support/run-with-backtrace.sh), which sees the
# signal even in the game library's own threads, where no handler of the game could run. A
# sanitized program runs without a debugger (its leak check needs that) but with core files on:
# e2e_wait_exit reads the core with gdb. GD_E2E_BACKTRACE=0 turns both off.
e2e_traced() {
    [ "${GD_E2E_BACKTRACE:-1}" = 1 ] && command -v gdb >/dev/null || return 0
    e2e_sanitized "$1" || echo "$E2E_SUPPORT/run-with-backtrace.sh"
}

# Runs PROGRAM [ARGS...] in E2E_WORK as e2e_traced says, output into game.log (for a subshell
# in the background: (e2e_exec_traced "$E2E_BIN" ...) &).
e2e_exec_traced() {
    cd "$E2E_WORK" || exit 1
    if [ "${GD_E2E_BACKTRACE:-1}" = 1 ] && e2e_sanitized "$1"; then
        ulimit -c unlimited 2>/dev/null
        export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}disable_coredump=0"
    fi
    exec $(e2e_traced "$1") "$@" >"$E2E_WORK/game.log" 2>&1
}

# True when game.log (or LOG) holds a backtrace; prints it.
e2e_backtrace() {
    sed -n '/^==== backtrace of every thread at the signal ====$/,/^==== end of backtrace ====$/p' \
        "${1:-$E2E_WORK/game.log}" 2>/dev/null | grep .
}

# A core file left in E2E_WORK by PROGRAM: its backtrace of every thread is added to game.log
# (or LOG) between the same lines as the debugger's, and the core is removed.
e2e_core_backtrace() {
    local program="$1" log="${2:-$E2E_WORK/game.log}" core
    command -v gdb >/dev/null || return 1
    for core in "$E2E_WORK"/core "$E2E_WORK"/core.[0-9]*; do
        [ -f "$core" ] || continue
        {
            echo "==== backtrace of every thread at the signal ===="
            gdb -q -nx -batch -iex 'set debuginfod enabled off' -ex 'set pagination off' -ex 'set width 0' \
                -ex 'thread apply all bt' "$program" "$core" 2>&1
            echo "==== end of backtrace ===="
        } >>"$log"
        rm -f "$core"
        return 0
    done
    return 1
}

e2e_start_program() {
    [ -d "$E2E_WORK/data" ] || e2e_prepare_workdir
    [ -f "$E2E_WORK/settings.ini" ] || e2e_write_settings $'[game]\nfullscreen = 0'
    (e2e_exec_traced "$@") &
    E2E_GAME_PID=$!
    e2e_wait_window 15 || e2e_fail "the window of $(basename "$1") did not appear"
    # Keyboard focus follows the pointer without a window manager: keep the pointer inside.
    xdotool mousemove 512 384
    # The window appears before sound and input are set up; give start-up time to finish. Tests
    # that need certainty wait for something drawn (e2e_wait_picture) or printed (e2e_wait_log).
    e2e_settle 700
}

# The game's top window: the titled window when windowed; in full screen the library opens an
# untitled window of the mode's size instead (1024x768, or the screen's when full screen keeps
# the desktop's size), so any viewable top-level window of either size counts.
e2e_find_window() {
    local id screen="${E2E_SCREEN:-1024x768}"
    id="$(xdotool search --onlyvisible --name "Grand Descent" 2>/dev/null | head -n 1)"
    if [ -z "$id" ]; then
        for id in $(xwininfo -root -children 2>/dev/null |
            awk -v s=" $screen+0+0 " '$1 ~ /^0x/ && (/ 1024x768\+0\+0 / || index($0, s)) {print $1}'); do
            xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' && break
            id=""
        done
    fi
    [ -n "$id" ] && echo "$id"
}

e2e_wait_window() {
    local limit="${1:-15}" i id
    for i in $(seq 1 $((limit * 10))); do
        e2e_game_running || return 1
        id="$(e2e_find_window)"
        if [ -n "$id" ]; then
            E2E_WINDOW="$id"
            return 0
        fi
        sleep 0.1
    done
    return 1
}

e2e_wait_log() {
    local pattern="$1" limit="${2:-10}" i
    for i in $(seq 1 $((limit * 10))); do
        grep -q -- "$pattern" "$E2E_WORK/game.log" 2>/dev/null && return 0
        e2e_game_running || return 1
        sleep 0.1
    done
    return 1
}

# Waits until the screen shows a picture (more than 16 colours), i.e. the game presents frames of
# a screen with art on it.
e2e_wait_picture() {
    local limit="${1:-10}" i shot colours
    for i in $(seq 1 $((limit * 4))); do
        e2e_game_running || return 1
        shot="$(e2e_shot wait-picture)"
        # %k counts the colours without making an image of them (too wide on a 4K screen).
        colours="$(convert "$shot" -format '%k' info:)"
        [ "${colours:-0}" -gt 16 ] && return 0
        sleep 0.25
    done
    return 1
}

e2e_window_size() {
    xwininfo -id "$E2E_WINDOW" | awk '/^ *Width:/ {w=$2} /^ *Height:/ {h=$2} END {print w "x" h}'
}

e2e_settle() {
    sleep "$(awk -v ms="${1:-150}" 'BEGIN {printf "%.3f", ms / 1000}')"
}

e2e_key_down() { xdotool keydown "$1"; }
e2e_key_up() { xdotool keyup "$1"; }

e2e_key() {
    xdotool keydown "$1"
    e2e_settle "${2:-100}"
    xdotool keyup "$1"
    e2e_settle 150
}

e2e_mouse_down() { xdotool mousedown "${1:-1}"; }
e2e_mouse_up() { xdotool mouseup "${1:-1}"; }

e2e_click() {
    xdotool mousedown "${1:-1}"
    e2e_settle "${2:-100}"
    xdotool mouseup "${1:-1}"
    e2e_settle 150
}

e2e_mouse_move() { xdotool mousemove "$1" "$2"; }

e2e_mouse_move_rel() {
    xdotool mousemove_relative -- "$1" "$2"
    e2e_settle 30
}

e2e_mouse_pos() {
    xdotool getmouselocation --shell | awk -F= '/^X=/ {x=$2} /^Y=/ {y=$2} END {print x, y}'
}

e2e_shot() {
    local path="$E2E_WORK/$1.${2:-png}"
    import -window root "$path" || e2e_fail "screenshot $1 failed"
    echo "$path"
}

e2e_pixel() {
    convert "$1" -crop "1x1+$2+$3" +repage -depth 8 -colorspace sRGB -type TrueColor txt:- |
        awk -F'[()]' 'NR == 2 {n = split($2, v, ","); if (n < 3) {v[2] = v[1]; v[3] = v[1]}
                                printf "%d %d %d\n", v[1], v[2], v[3]}'
}

e2e_wait_exit() {
    local limit="${1:-10}" i
    for i in $(seq 1 $((limit * 10))); do
        if ! e2e_game_running; then
            wait "$E2E_GAME_PID"
            E2E_STATUS=$?
            E2E_GAME_PID=""
            # 128 + a signal: the game crashed (or was killed); its backtrace goes to game.log.
            if [ "$E2E_STATUS" -gt 128 ]; then
                e2e_backtrace >/dev/null || e2e_core_backtrace "$E2E_BIN"
                e2e_backtrace >/dev/null &&
                    e2e_log "the game died of signal $((E2E_STATUS - 128)); backtrace in game.log"
            fi
            return 0
        fi
        sleep 0.1
    done
    e2e_kill_game
    wait "$E2E_GAME_PID" 2>/dev/null
    E2E_GAME_PID=""
    E2E_STATUS=124
    return 1
}

e2e_click_at() {
    xdotool mousemove "$1" "$2"
    e2e_settle 100
    e2e_click "${3:-1}" "${4:-120}"
}

e2e_diff_box() {
    local a="$1" b="$2" draw="" m x1 y1 x2 y2 out
    shift 2
    for m in "$@"; do
        IFS=, read -r x1 y1 x2 y2 <<<"$m"
        if [ -z "$x2" ]; then
            draw+=" rectangle $((x1 - 20)),$((y1 - 20)) $((x1 + 20)),$((y1 + 20))"
        else
            draw+=" rectangle $x1,$y1 $x2,$y2"
        fi
    done
    [ -s "$a" ] && [ -s "$b" ] || { e2e_log "cannot compare '$a' and '$b': missing shot"; return 2; }
    # An image without differences draws a warning; only a failed run or a malformed box counts.
    out="$(convert "$a" "$b" -compose difference -composite -separate -evaluate-sequence max \
        -threshold 0 ${draw:+-fill black -draw "$draw"} -format '%@' info: 2>"$E2E_WORK/diff-box.err")" ||
        { e2e_log "cannot compare $(basename "$a") and $(basename "$b"): $(cat "$E2E_WORK/diff-box.err")"; return 2; }
    # "WxH+X+Y" of the differing pixels; an image without any gives a zero width or height.
    [[ "$out" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] ||
        { e2e_log "cannot compare $(basename "$a") and $(basename "$b"): '$out'"; return 2; }
    local w="${BASH_REMATCH[1]}" h="${BASH_REMATCH[2]}" x="${BASH_REMATCH[3]}" y="${BASH_REMATCH[4]}"
    if [ "$w" = 0 ] || [ "$h" = 0 ]; then echo none; else echo "$x $y $((x + w - 1)) $((y + h - 1))"; fi
}

e2e_box_outside() {
    local bx1 by1 bx2 by2
    [ "$1" != none ] || return 1
    read -r bx1 by1 bx2 by2 <<<"$1"
    [ "$bx1" -lt "$2" ] || [ "$by1" -lt "$3" ] || [ "$bx2" -gt "$4" ] || [ "$by2" -gt "$5" ]
}

e2e_await_shot() {
    local base="$1" want="$2" name="$3" i shot box
    shift 3
    for i in $(seq 1 16); do
        shot="$(e2e_shot "$name")"
        box="$(e2e_diff_box "$base" "$shot" "$@")" || { echo "$shot"; return 2; }
        if { [ "$want" = same ] && [ "$box" = none ]; } || { [ "$want" = change ] && [ "$box" != none ]; }; then
            echo "$shot"
            return 0
        fi
        sleep 0.1
    done
    echo "$shot"
    return 1
}

e2e_screen_hash() {
    import -window root -depth 8 rgb:- 2>/dev/null | md5sum | cut -d' ' -f1
}

e2e_asset() {
    local file
    file="$(python3 "$(dirname "${BASH_SOURCE[0]}")/fixtures/imagecheck.py" asset "$1" "$2" "$3")"
    [ -n "$file" ] || e2e_fail "the data does not declare $3 in $2.hmd"
    [ -f "$file" ] || e2e_fail "$3 names $file, which does not exist"
    echo "$file"
}
