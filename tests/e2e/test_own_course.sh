#!/usr/bin/env bash
# Own courses end to end: --course refuses a damaged file, one with no checkpoint and one with
# ground out of range with one line and status 2, before any window opens. From the selection, F5
# lists the courses folder (a damaged file is listed as damaged); a click on a course rides it,
# and its completion keeps the best time beside the course (<name>.best) and the run as
# replays/course-<id>-best.gdr, which --verify proves. score.brd is not touched by the ride.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
e2e_start_x
e2e_prepare_workdir
fixture="$(cd "$(dirname "$0")" && pwd)/fixtures/own_course.py"
cd "$E2E_WORK" || e2e_fail "no work dir"

for bad in "--cut:is a damaged course file" "--no-checkpoint:has no checkpoint" "--ground-out:has ground out of the range"; do
    flag="${bad%%:*}"
    said="${bad#*:}"
    python3 "$fixture" bad.gdcourse "Bad" 1 40 "$flag" || e2e_fail "could not write bad.gdcourse"
    status=0
    timeout 20 "$E2E_BIN" --course bad.gdcourse >out.log 2>err.log || status=$?
    e2e_expect_eq "$status" 2 "--course with $flag: exit status"
    e2e_expect_eq "$(grep -vc '^ALSA\|^$' err.log)" 1 "--course with $flag: lines on stderr"
    grep -q "bad.gdcourse $said" err.log || e2e_fail "--course with $flag said: $(cat err.log)"
done

mkdir -p courses
python3 "$fixture" courses/a-broken.gdcourse "Broken" 1 40 --cut
python3 "$fixture" courses/hop.gdcourse "Short Hop" 1 40

e2e_start_game
e2e_key space
e2e_settle 800
[ -f score.brd ] || e2e_fail "no score.brd after the selection opened"
records_before="$(sha256sum < score.brd)"
e2e_key F5
e2e_settle 500
page="$(e2e_shot page)"
e2e_mouse_move 300 190     # the second row: Short Hop
e2e_settle 100
e2e_click 1 120
for i in $(seq 1 75); do
    [ -f courses/hop.best ] && break
    sleep 0.2
done
[ -f courses/hop.best ] || e2e_fail "no best time beside the course after riding it"
e2e_settle 500
best="$(sed -n 2p courses/hop.best)"
id="${best%% *}"
replay="replays/course-$id-best.gdr"
[ -f "$replay" ] || e2e_fail "no $replay"
status=0
"$E2E_BIN" --verify "$replay" >verify.log 2>&1 || status=$?
e2e_expect_eq "$status" 0 "--verify of the best run"
grep -q "completed=yes" verify.log || e2e_fail "the best run did not complete: $(cat verify.log)"
time="$(sed -n 's/.*time=\([0-9.]*\).*/\1/p' verify.log)"
e2e_expect_eq "$(awk -v t="$time" 'BEGIN { printf "%d", t * 100 + 0.5 }')" "${best#* }" "best time against the replay's"
e2e_expect_eq "$(sha256sum < score.brd)" "$records_before" "score.brd after riding an own course"
e2e_pass
