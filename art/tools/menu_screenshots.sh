#!/usr/bin/env bash
# Runs the real game under a private X server and photographs the title, the course selection
# (pointer over a course) and the help page. Usage:
#   bash art/tools/menu_screenshots.sh build/grand-descent build/data OUTDIR
set -uo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
out="$(cd "$3" && pwd)"
source "$root/tests/e2e/lib.sh"
e2e_init "$1" "$2"
e2e_start_x
e2e_start_game
sleep 1.5
cp "$(e2e_shot title)" "$out/title.png"
e2e_key space
sleep 1.5
e2e_mouse_move 610 420
sleep 0.8
cp "$(e2e_shot selection)" "$out/selection.png"
e2e_key F1
sleep 0.8
cp "$(e2e_shot help)" "$out/help.png"
e2e_key F1
e2e_pass
