#!/usr/bin/env bash
# How fast the game is, each figure next to its reference, all measured in this one run so that
# they hold on a noisy shared machine. Builds in release mode into build-release/ (or
# $GD_BENCH_BUILD_DIR), starts a private X server, runs every measurement in its own process and
# prints the table (docs/benchmarks.md explains each row).
#
#   bash scripts/bench.sh
# Environment: GD_BENCH_SECONDS (real-time spans, default 30), GD_BENCH_DISPLAYS (X display
# numbers, default "80-89").
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${GD_BENCH_BUILD_DIR:-$root/build-release}"
seconds="${GD_BENCH_SECONDS:-30}"
displays="${GD_BENCH_DISPLAYS:-80-89}"

say() { echo "bench: $*" >&2; }
die() { say "$*"; exit 1; }
for tool in cmake Xvfb valgrind; do command -v "$tool" >/dev/null || die "missing tool: $tool (bash scripts/setup.sh)"; done

say "release build in $build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DGD_BUILD_TESTS=OFF >/dev/null || die "configure failed"
cmake --build "$build" -j2 >"$build/bench-build.log" 2>&1 || { tail -30 "$build/bench-build.log" >&2; die "build failed"; }
data="$build/data"
b="$build/bench"

x_pid=""
work="$(mktemp -d "${TMPDIR:-/tmp}/gd-bench.XXXXXX")"
cleanup() {
    if [ -n "$x_pid" ] && kill -0 "$x_pid" 2>/dev/null; then kill "$x_pid"; wait "$x_pid" 2>/dev/null; fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# A private X server on the first free display of the range.
for part in $displays; do
    if [[ "$part" == *-* ]]; then seq "${part%-*}" "${part#*-}"; else echo "$part"; fi
done >"$work/displays"
while read -r n; do
    [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
    x_pid=$!
    for _ in $(seq 50); do
        [ -e "/tmp/.X11-unix/X$n" ] && break
        kill -0 "$x_pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$x_pid" 2>/dev/null && [ -e "/tmp/.X11-unix/X$n" ]; then export DISPLAY=":$n"; break; fi
    x_pid=""
done <"$work/displays"
[ -n "$x_pid" ] || die "no free X display in $displays"
say "X server on $DISPLAY"

# with_screen WxH SECONDS-LIMIT COMMAND...: runs COMMAND (as run does) with DISPLAY on a private
# X server of that size (the next free display of the range), then stops that server.
with_screen() {
    local size="$1" limit="$2" n pid status=1
    shift 2
    while read -r n; do
        [ -e "/tmp/.X$n-lock" ] && continue
        Xvfb ":$n" -screen 0 "${size}x24" -nolisten tcp >"$work/xvfb-$size.log" 2>&1 &
        pid=$!
        for _ in $(seq 50); do
            [ -e "/tmp/.X11-unix/X$n" ] && break
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        if kill -0 "$pid" 2>/dev/null && [ -e "/tmp/.X11-unix/X$n" ]; then
            ( export DISPLAY=":$n"; run "$limit" "$@" )
            status=$?
            kill "$pid"
            wait "$pid" 2>/dev/null
            return "$status"
        fi
    done <"$work/displays"
    say "no free X display for a $size screen"
    return 1
}

# The game's working folder: data beside it, a windowed settings file.
mkdir -p "$work/game"
ln -s "$(readlink -f "$data")" "$work/game/data"
printf '[game]\nfullscreen = 0\n' >"$work/game/settings.ini"

# field NAME LINE: the word after NAME in a "name value name value" line.
field() { awk -v k="$1" '{ for (i = 1; i < NF; ++i) if ($i == k) { print $(i + 1); exit } }' <<<"$2"; }
run() {  # run SECONDS-LIMIT COMMAND...: output on stdout, nothing on failure
    local limit="$1"; shift
    timeout --kill-after=5 "$limit" "$@" 2>>"$work/errors.log"
}
calc() { awk "BEGIN { printf \"$1\", $2 }"; }
verdict() { awk "BEGIN { print (($1) ? \"meets\" : \"MISSES\") }"; }

rows=()
row() { rows+=("$(printf '| %s | %s | %s | %s | %s | %s |' "$@")"); }

# 1. A play frame against a bare present of the same back buffer.
say "1/9 play frame against a bare present"
out="$(run 120 "$b/play_bench" frame "$data" 300)"
frame="$(field frame-us "$out")"; present="$(field present-us "$out")"
if [ -n "$frame" ] && [ -n "$present" ]; then
    r="$(calc %.2f "$frame / $present")"
    row "1 play frame, course 1 halfway (compose + present), median of 300 (processor time)" \
        "$(calc %.0f "$frame") µs ($(calc %.0f "$(field frame-cpu-us "$out")"))" \
        "bare present $(calc %.0f "$present") µs ($(calc %.0f "$(field present-cpu-us "$out")"))" "$r" "<= 1.5" "$(verdict "$r <= 1.5")"
else row "1 play frame" "failed" "" "" "<= 1.5" "MISSES"; fi

# 2. Instructions per composed frame against one full-screen 16-bit blit, under callgrind.
say "2/9 instructions per composed frame (callgrind)"
frames=10
mkdir -p "$work/cg"
run 600 valgrind -q --tool=callgrind --collect-atstart=no --callgrind-out-file="$work/cg/out" \
    "$b/play_bench" compose "$data" "$frames" >/dev/null
compose_ir="$(awk '/^summary:/ { print $2 }' "$work/cg/out.1" 2>/dev/null)"
blit_ir="$(awk '/^summary:/ { print $2 }' "$work/cg/out.2" 2>/dev/null)"
if [ -n "$compose_ir" ] && [ -n "$blit_ir" ]; then
    r="$(calc %.2f "$compose_ir / $blit_ir")"
    row "2 instructions per composed play frame" "$(calc %.0f "$compose_ir / $frames")" \
        "full-screen 16-bit blit $(calc %.0f "$blit_ir / $frames")" "$r" "<= 2.5" "$(verdict "$r <= 2.5")"
else row "2 instructions per composed frame" "failed" "" "" "<= 2.5" "MISSES"; fi

# 3. Pacing over real play, and the engine's loop with a state that only counts for reference.
say "3/9 pacing: ${seconds} s of real play, then ${seconds} s of the counting loop"
ride="$(cd "$work/game" && run $((seconds + 60)) "$b/play_bench" ride "$data" "$seconds")"
idle="$(cd "$work/game" && run $((seconds + 30)) "$build/tools/tick_counter" --seconds "$seconds" --spin)"
ticks="$(field tick-firings "$ride")"; clock="$(field clock-firings "$ride")"; span="$(field seconds "$ride")"
if [ -n "$ticks" ] && [ -n "$clock" ] && [ -n "$span" ]; then
    # The loop stops at the first frame past the span, so the counts are held against the span
    # it actually ran (40 ticks and 100 counts a second).
    want_ticks="$(calc %.1f "40 * $span")"; want_clock="$(calc %.1f "100 * $span")"
    d="$(calc %.1f "$ticks - $want_ticks")"
    row "3 logic ticks in $span s of play ($(field frames "$ride") frames, $(field ticks-run "$ride") ticks run, $(field rebuilds "$ride") course rebuilds)" \
        "$ticks" "40/s: $want_ticks; counting loop $(field ticks "$idle") in $(field seconds "$idle") s" "$d" "+-1" \
        "$(verdict "$d <= 1 && $d >= -1")"
    d="$(calc %.1f "$clock - $want_clock")"
    row "3 clock counts in $span s of play" "$clock" \
        "100/s: $want_clock; counting loop $(field clock "$idle")" "$d" "+-2" "$(verdict "$d <= 2 && $d >= -2")"
else row "3 pacing" "failed" "" "" "" "MISSES"; fi

# 4. Start-up to the first presented frame against the least Allegro program.
say "4/9 start-up"
out="$(cd "$work/game" && run 300 "$b/startup_launcher" 11 "$b/startup_game" "$b/startup_minimal")"
game_ms="$(field startup-ms "$out")"; ref_ms="$(field reference-ms "$out")"
if [ -n "$game_ms" ] && [ -n "$ref_ms" ]; then
    r="$(calc %.2f "$game_ms / $ref_ms")"
    row "4 start-up to the first presented frame, median of 11" "$game_ms ms" "minimal Allegro window $ref_ms ms" \
        "$r" "<= 1.5, < 300 ms" "$(verdict "$r <= 1.5 && $game_ms < 300")"
else row "4 start-up" "failed" "" "" "<= 1.5, < 300 ms" "MISSES"; fi

# 5. Music: the game's OGG stream layer against oggdec on the same song; memory over loops.
say "5/9 music decoding"
song="$data/ogg/s1.ogg"
if [ -x "$b/ogg_stream_bench" ] && [ -f "$song" ] && command -v oggdec >/dev/null; then
    # Processor time, ours and oggdec's taken in turns: on a shared machine the wall clock
    # mostly measures the wait for a core.
    out="$(run 300 "$b/ogg_stream_bench" "$song" 10 "$(command -v oggdec)")"
    ours="$(field seconds-per-pass "$out")"; best="$(field reference-seconds "$out")"
    length="$(field song-seconds "$out")"
    if [ -n "$ours" ] && [ -n "$best" ]; then
        r="$(calc %.2f "$best / $ours")"
        row "5 decode throughput of the stream layer, s1.ogg ($length s of music), processor time" \
            "$(calc %.0f "$length / $ours")x real time" "oggdec $(calc %.0f "$length / $best")x" "$r" ">= 0.9" \
            "$(verdict "$r >= 0.9")"
        rss1="$(field rss-after-1-kb "$out")"; rss10="$(field rss-after-10-kb "$out")"
        row "5 resident memory after 10 loops of the song" "$rss10 kB" "after 1 loop $rss1 kB" \
            "$((rss10 - rss1)) kB" "flat" "$(verdict "$rss10 - $rss1 <= 256")"
    else row "5 music" "failed" "" "" ">= 0.9" "MISSES"; fi
else
    row "5 music" "not measured: no stream layer bench or no $song" "" "" ">= 0.9; flat" "-"
fi

# 6. Peak resident memory while riding (from the real-play run of row 3).
peak="$(field peak-rss-kb "$ride")"
if [ -n "$peak" ]; then
    row "6 peak resident memory while riding" "$(calc %.1f "$peak / 1024") MB" "goal 64 MB" \
        "$(calc %.2f "$peak / 65536")" "<= 64 MB" "$(verdict "$peak <= 65536")"
else row "6 peak memory" "failed" "" "" "<= 64 MB" "MISSES"; fi

# 7. Course build: generate, overlay and finish.
say "7/9 course build"
out="$(run 120 "$b/play_bench" course "$data" 50)"
build_us="$(field imageless-build-us "$out")"
if [ -n "$build_us" ]; then
    row "7 course build: generate, overlay, finish (tuning chain without its images), median of 50" "$build_us µs" \
        "as the game runs it, with the image reload: $(field build-us "$out") µs" "$(calc %.2f "$build_us / 1000") ms" \
        "< 1 ms" "$(verdict "$build_us < 1000")"
else row "7 course build" "failed" "" "" "< 1 ms" "MISSES"; fi

# 8. A presented frame in full screen at three sizes against one full-screen blit of that many
# screen pixels (32-bit on the scaled screens; the 1024x768 screen is the picture's own 16 bits).
say "8/9 presenting a frame at 1024x768, 1920x1080 and 3840x2160"
mkdir -p "$work/full"
ln -s "$(readlink -f "$data")" "$work/full/data"
printf '[game]\nfullscreen = 1\n' >"$work/full/settings.ini"
for size in 1024x768 1920x1080 3840x2160; do
    out="$(cd "$work/full" && with_screen "$size" 300 "$b/present_bench" 200)"
    shown="$(field present-us "$out")"; floor="$(field blit-us "$out")"
    if [ -n "$shown" ] && [ -n "$floor" ]; then
        r="$(calc %.2f "$shown / $floor")"
        if [ "$size" = 1024x768 ]; then
            row "8 presented frame, full screen $size (the picture itself), median of 200 (processor time)" \
                "$(calc %.0f "$shown") µs ($(calc %.0f "$(field present-cpu-us "$out")"))" \
                "full-screen $(field depth "$out")-bit blit $(calc %.0f "$floor") µs ($(calc %.0f "$(field blit-cpu-us "$out")"))" \
                "$r" "no slower: <= 1.2" "$(verdict "$r <= 1.2")"
        else
            row "8 presented frame, full screen $size (picture $(field picture "$out")), median of 200 (processor time)" \
                "$(calc %.0f "$shown") µs ($(calc %.0f "$(field present-cpu-us "$out")"))" \
                "full-screen $(field depth "$out")-bit blit $(calc %.0f "$floor") µs ($(calc %.0f "$(field blit-cpu-us "$out")"))" \
                "$r" "<= 2.0" "$(verdict "$r <= 2.0")"
        fi
    else row "8 presented frame at $size" "failed" "" "" "<= 2.0" "MISSES"; fi
done

# 9. Peak resident memory riding full screen on a 3840x2160 desktop.
say "9/9 peak memory riding full screen at 3840x2160"
span=$((seconds < 15 ? seconds : 15))
out="$(cd "$work/full" && with_screen 3840x2160 $((span + 60)) "$b/play_bench" ride "$data" "$span" full)"
peak="$(field peak-rss-kb "$out")"
if [ -n "$peak" ]; then
    row "9 peak resident memory riding full screen at 3840x2160 ($span s)" "$(calc %.1f "$peak / 1024") MB" \
        "one 32-bit 4K frame (33 MB) + today's 25 MB" "$(calc %.2f "$peak / 73728")" "<= 72 MB" "$(verdict "$peak <= 73728")"
else row "9 peak memory at 3840x2160" "failed" "" "" "<= 72 MB" "MISSES"; fi

echo
echo "Machine: $(nproc) cores, $(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo)," \
     "$(awk '/^MemTotal/ { printf "%.1f GB", $2 / 1048576 }' /proc/meminfo) memory; $(date -u '+%Y-%m-%d %H:%M UTC')"
echo "Release build: $build"
echo
echo "| figure | measured | reference | ratio / difference | goal | result |"
echo "|---|---|---|---|---|---|"
printf '%s\n' "${rows[@]}"
if [ -s "$work/errors.log" ]; then
    echo
    echo "Messages from the runs:"
    sed 's/^/    /' "$work/errors.log" | tail -20
fi
