#!/usr/bin/env bash
# The course editor end to end, by mouse and keyboard (every press held 100 ms or more):
# --edit on a new file opens a plain slope; a drag on the strip and the wheel scroll; the finishing checkpoint at its end is erased, a
# stretch of ground is drawn by dragging and a checkpoint placed with the mouse; Ctrl+S saves the
# course (the file holds exactly that checkpoint and the drawn ground). Enter rides it, a scripted
# hand tucks down to the checkpoint, and the run's best time and replay are found in the own
# course's files; --verify proves the replay against the course file it names, and refuses it
# once that file holds another course or is gone. G rates the course with the bot's riders. The editor is back after the ride; an unsaved edit
# makes Esc ask, and leaving without saving leaves the file as it was; F4 on the selection opens
# the editor again on the same course, and S at the question saves it.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
e2e_start_x
e2e_prepare_workdir
cd "$E2E_WORK" || e2e_fail "no work dir"
course=courses/mine.gdcourse

editor_shown() {   # the white tool bar at the top and the strip's dark blue at the bottom left
    local shot
    shot="$(e2e_shot "$1")"
    [ "$(e2e_pixel "$shot" 1000 50)" = "255 255 255" ] &&
        e2e_pixel "$shot" 2 702 | awk '{ exit !($1 < 60 && $2 < 60 && $3 > 70 && $3 < 100) }'
}

e2e_start_game --edit "$course"
e2e_wait_picture 20 || e2e_fail "no picture"
for i in $(seq 1 25); do editor_shown opened && break; sleep 0.2; done
editor_shown opened || e2e_fail "the editor did not open"

# The strip: a drag along it moves the screen's frame there, and the wheel scrolls on from there
# (one notch 8 points, half a strip pixel each).
frame_at() {   # the frame's yellow edge at strip x $2 in screenshot $1
    e2e_pixel "$1" "$2" 745 | awk '{ exit !($1 > 200 && $2 > 150 && $3 < 80) }'
}
e2e_mouse_move 100 730
e2e_settle 100
e2e_mouse_down 1
e2e_settle 120
e2e_mouse_move 300 730
e2e_settle 100
e2e_mouse_move 512 730
e2e_settle 150
e2e_mouse_up 1
e2e_settle 200
frame_at "$(e2e_shot strip)" 504 || e2e_fail "dragging the strip did not move the screen to its middle"
e2e_mouse_move 512 400
e2e_settle 100
for i in 1 2 3; do xdotool click 5; e2e_settle 120; done
e2e_settle 200
frame_at "$(e2e_shot wheel)" 516 || e2e_fail "the wheel did not scroll 24 points on"

# The plain slope's finish at point 2040: at the end of the course, 24 points from the left edge.
e2e_key End
e2e_key x
e2e_click_at 768 400 1 120
e2e_key Home
# Draw: a steeper stretch from point 6 to 19 (the ground at the screen's middle, point 16, sits
# at y 420; each point is 32 pixels wide).
e2e_key d
e2e_mouse_move 200 340
e2e_settle 100
e2e_mouse_down 1
e2e_settle 120
for x in 240 280 320 360 400 440 480 520 560 600; do
    e2e_mouse_move "$x" $((340 + (x - 200) * 220 / 400))
    e2e_settle 40
done
e2e_settle 100
e2e_mouse_up 1
e2e_settle 200
# A checkpoint at point 22.
e2e_key 4
e2e_click_at 700 450 1 120
e2e_key_down ctrl
e2e_settle 100
e2e_key s 120
e2e_key_up ctrl
for i in $(seq 1 25); do [ -f "$course" ] && break; sleep 0.2; done
[ -f "$course" ] || e2e_fail "Ctrl+S did not save $course"
e2e_shot saved >/dev/null

python3 - "$course" <<'PY' || e2e_fail "the saved course does not hold what was drawn"
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
assert data[:8] == b"GDCOURSE", "signature"
assert zlib.crc32(data[:-4]) & 0xFFFFFFFF == struct.unpack("<I", data[-4:])[0], "checksum"
name_len = data[13]
at = 14 + name_len
at += 1 + data[at]
assert struct.unpack("<I", data[at:at + 4])[0] == 2048
heights = struct.unpack("<2048i", data[at + 4:at + 4 + 8192])
objects = data[at + 4 + 8192:at + 4 + 8192 + 2048]
checkpoints = [i for i, o in enumerate(objects) if o == 4]
assert checkpoints == [22], "checkpoints at %s" % checkpoints
plain = [1000 + i * 8 for i in range(2048)]
changed = [i for i in range(2048) if heights[i] != plain[i]]
assert changed and min(changed) <= 8 and max(changed) >= 16, "drawn points %s" % changed[:40]
assert heights[14] - plain[14] > 40, "the drawn stretch is not lower: %d" % (heights[14] - plain[14])
assert all(abs(heights[i] - heights[i - 1]) <= 20 for i in range(1, 2048)), "a step too steep"
PY

# Ride it from the start; the hand tucks (right button) all the way.
e2e_key Return
e2e_settle 300
e2e_mouse_down 3
for i in $(seq 1 100); do [ -f courses/mine.best ] && break; sleep 0.2; done
e2e_mouse_up 3
[ -f courses/mine.best ] || e2e_fail "no best time beside the course after the ride"
best="$(sed -n 2p courses/mine.best)"
id="${best%% *}"
replay="replays/course-$id-best.gdr"
[ -f "$replay" ] || e2e_fail "no $replay"
status=0
"$E2E_BIN" --verify "$replay" >verify.log 2>&1 || status=$?
e2e_expect_eq "$status" 0 "--verify of the ride"
grep -q "completed=yes" verify.log || e2e_fail "the ride did not complete: $(cat verify.log)"
time="$(sed -n 's/.*time=\([0-9.]*\).*/\1/p' verify.log)"
e2e_expect_eq "$(awk -v t="$time" 'BEGIN { printf "%d", t * 100 + 0.5 }')" "${best#* }" "best time against the replay's"

# The replay names its course file: a changed course or a missing file is refused.
cp "$course" course.kept
python3 - "$course" <<'PY'
import struct, sys, zlib
data = bytearray(open(sys.argv[1], "rb").read())
at = 14 + data[13]
at += 1 + data[at] + 4 + 4 * 1000
struct.pack_into("<i", data, at, struct.unpack_from("<i", data, at)[0] + 1)
struct.pack_into("<I", data, len(data) - 4, zlib.crc32(bytes(data[:-4])) & 0xFFFFFFFF)
open(sys.argv[1], "wb").write(data)
PY
status=0
"$E2E_BIN" --verify "$replay" >changed.log 2>&1 || status=$?
e2e_expect_eq "$status" 1 "--verify after the course file changed"
grep -q "^refused: the course file .*mine.gdcourse holds another course" changed.log || e2e_fail "changed course: $(cat changed.log)"
rm "$course"
status=0
"$E2E_BIN" --verify "$replay" >missing.log 2>&1 || status=$?
e2e_expect_eq "$status" 1 "--verify without the course file"
grep -q "^refused: the course it names, .*mine.gdcourse, cannot be read" missing.log || e2e_fail "missing course: $(cat missing.log)"
mv course.kept "$course"

for i in $(seq 1 40); do editor_shown back && break; sleep 0.2; done
editor_shown back || e2e_fail "the editor did not come back after the ride"

# G rates the course with the bot's riders: their box appears at the top right.
e2e_key g
for i in $(seq 1 60); do
    [ "$(e2e_pixel "$(e2e_shot rating)" 1005 75)" = "255 255 255" ] && break
    sleep 0.5
done
[ "$(e2e_pixel "$(e2e_shot rated)" 1005 75)" = "255 255 255" ] || e2e_fail "G showed no rating"

# An unsaved edit: Esc asks; D leaves without saving.
saved="$(sha256sum < "$course")"
e2e_key 1
e2e_click_at 400 450 1 120
e2e_key Escape
e2e_settle 300
asked="$(e2e_shot asked)"
[ "$(e2e_pixel "$asked" 512 300)" = "255 255 255" ] || e2e_fail "Esc with unsaved changes did not ask"
e2e_key d
e2e_settle 500
editor_shown left && e2e_fail "D did not leave the editor"
e2e_expect_eq "$(sha256sum < "$course")" "$saved" "the course after leaving without saving"

# F4 on the selection opens the editor again, on the same course with its unsaved rock; Esc asks
# again, and S saves and leaves.
e2e_key F4
for i in $(seq 1 25); do editor_shown reopened && break; sleep 0.2; done
editor_shown reopened || e2e_fail "F4 on the selection did not open the editor"
e2e_key Escape
e2e_settle 300
[ "$(e2e_pixel "$(e2e_shot asked-again)" 512 300)" = "255 255 255" ] || e2e_fail "the unsaved rock was not asked about"
e2e_key s
e2e_settle 500
editor_shown left-saved && e2e_fail "S did not leave the editor"
[ "$(sha256sum < "$course")" != "$saved" ] || e2e_fail "S did not save the course"
python3 - "$course" <<'PY' || e2e_fail "the saved course has no rock at point 13"
import sys
data = open(sys.argv[1], "rb").read()
at = 14 + data[13]
at += 1 + data[at] + 4 + 8192
assert data[at + 13] == 1, [i for i in range(2048) if data[at + i] == 1]
PY
e2e_pass
