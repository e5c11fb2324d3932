#!/usr/bin/env bash
# Takes the README's play pictures from the game's own drawing: the rider bot rides each course
# headless and build/tools/play_screenshot saves the frame the play state draws. Usage:
#   bash art/tools/play_screenshots.sh build OUTDIR
set -euo pipefail
build="$(cd "$1" && pwd)"
out="$(cd "$2" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
shot() {
    local name=$1
    shift
    "$build/tools/play_screenshot" --data "$build/data" "$@" "$work/$name.bmp"
    convert "$work/$name.bmp" "$out/$name.png"
}
shot play-course1 --course 1 --rider juno --ticks 300
shot play-course4 --course 4 --rider tali --ticks 500
shot play-crash-paused --course 3 --rider juno --crash --ticks 4000 --pause
