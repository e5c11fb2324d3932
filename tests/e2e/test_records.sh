#!/usr/bin/env bash
# Records end to end, on a data set whose course 1 ends at its first checkpoint a few seconds in:
# a completed run in "DoziVar mode" writes score.brd with the run's values and a valid
# "dontcheat"; one in "Practice" rewrites the file with the values unchanged; a tampered file is
# dropped, with the stored and the computed checksum kept under "dontcheatWas1"/"dontcheatWas2".
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
e2e_start_x
e2e_prepare_workdir
python3 "$(dirname "$0")/fixtures/quick_course.py" "$E2E_WORK/data" --course quick --tuning 1 ||
    e2e_fail "could not write the quick course"
brd="$E2E_WORK/score.brd"

# Prints the value of KEY in SECTION of score.brd, or "absent".
brd_get() {
    awk -v want="$1" -v key="$2" '
        /^\[.*\]$/ {section = substr($0, 2, length($0) - 2); next}
        section == want {split($0, kv, "="); k = kv[1]; gsub(/ /, "", k)
                         if (k == key) {v = kv[2]; gsub(/ /, "", v); print v; found = 1; exit}}
        END {if (!found) print "absent"}' "$brd"
}

# The integrity value of the twenty records in the file, wrapped to signed 32 bits.
brd_checksum() {
    local sum=0 i=0 section bt mlae ftc fb fc sq
    for section in p h m e; do
        # A missing key reads as -1, as in the game.
        read -r bt mlae ftc fb fc <<<"$(for key in bt mlae ftc fb fc; do
            v="$(brd_get $section $key)"; [ "$v" = absent ] && v=-1; printf '%s ' "$v"; done)"
        sq=$((i * i))
        sum=$((sum + (sq + 3) * bt - (sq + 1) * mlae + (sq + 4) * ftc - (sq + 5) * fb + (sq + 2) * fc))
        i=$((i + 1))
    done
    sum=$((sum & 0xFFFFFFFF))
    [ "$sum" -ge 2147483648 ] && sum=$((sum - 4294967296))
    echo "$sum"
}

# The twenty record values, one line.
brd_values() {
    local section key out=""
    for section in p h m e; do
        for key in bt mlae ftc fb fc; do out+="$(brd_get $section $key) "; done
    done
    echo "$out"
}

# The formula itself, on the known table of course 1 only (4523 3 0 2 1, the rest -1).
cat >"$brd" <<'BRD'
[p]
bt = 4523
mlae = 3
ftc = 0
fb = 2
fc = 1
BRD
for s in h m e; do printf '[%s]\nbt = -1\nmlae = -1\nftc = -1\nfb = -1\nfc = -1\n' $s >>"$brd"; done
e2e_expect_eq "$(brd_checksum)" 13535 "checksum formula of the test itself"
rm -f "$brd"

# From the title: Space, pick the mode, ride course 1 until score.brd changes, back on the selection.
ride_course_1() {
    local mode_y="$1" before i
    # An old time stamp, so that any rewrite shows.
    touch -d '2000-01-01' "$brd" 2>/dev/null
    before="$(stat -c %Y "$brd" 2>/dev/null || echo none)"
    e2e_click_at 100 "$mode_y"
    e2e_click_at 200 470
    for i in $(seq 1 150); do
        [ "$(stat -c %Y "$brd" 2>/dev/null || echo none)" != "$before" ] && break
        e2e_game_running || e2e_fail "the game ended during the ride"
        sleep 0.1
    done
    [ "$(stat -c %Y "$brd" 2>/dev/null || echo none)" != "$before" ] || e2e_fail "the course was not completed in 15 s (no score.brd written)"
    e2e_settle 500
}

e2e_start_game
e2e_key space
e2e_settle 800
# Entering the selection without a records file creates it, empty and valid.
e2e_expect_eq "$(brd_get scores dontcheat)" -26 "dontcheat of a new records file"
e2e_expect_eq "$(brd_checksum)" -26 "checksum of a new records file"

# --- DoziVar mode: the run's values are stored ------------------------------------------------
started=$(date +%s%N)
ride_course_1 45
ride_ms=$((($(date +%s%N) - started) / 1000000))
read -r bt mlae ftc fb fc rest <<<"$(brd_values)"
e2e_log "stored after the DoziVar run: $bt $mlae $ftc $fb $fc (ride took $ride_ms ms of wall time)"
[ "$bt" -gt 0 ] && [ "$((bt * 10))" -le "$ride_ms" ] || e2e_fail "best time $bt hundredths for a ride of $ride_ms ms"
e2e_expect_eq "$mlae $ftc $fb $fc" "3 0 0 0" "lives, times caught, collisions, crashes of a clean run"
e2e_expect_eq "$rest" "-1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1" "records of the other courses"
e2e_expect_eq "$(brd_get scores dontcheat)" "$(brd_checksum)" "dontcheat after the DoziVar run"
dozivar_values="$(brd_values)"
dozivar_check="$(brd_get scores dontcheat)"

# --- Practice: the file is rewritten with the same values -------------------------------------
ride_course_1 124
e2e_expect_eq "$(brd_values)" "$dozivar_values" "records after a Practice run"
e2e_expect_eq "$(brd_get scores dontcheat)" "$dozivar_check" "dontcheat after a Practice run"

e2e_click_at 918 45
e2e_wait_exit 10 || e2e_fail "the quit button did not end the game"
e2e_expect_eq "$E2E_STATUS" 0 "exit status"

# --- Tampered: a better time written by hand is dropped with both checksums noted -------------
sed -i '/^\[p\]/,/^\[/ s/^bt *= *.*/bt = 1/' "$brd"
e2e_expect_eq "$(brd_get p bt)" 1 "tampered best time"
tampered_sum="$(brd_checksum)"
e2e_start_game
e2e_key space
e2e_settle 1000
e2e_expect_eq "$(brd_get scores dontcheatWas1)" "$dozivar_check" "dontcheatWas1 (the stored value)"
e2e_expect_eq "$(brd_get scores dontcheatWas2)" "$tampered_sum" "dontcheatWas2 (the value computed from the file)"
e2e_expect_eq "$(brd_get scores dontcheat)" -26 "dontcheat of the dropped table"

# The dropped table is what the next completed run starts from: only its own values are stored.
ride_course_1 45
read -r bt mlae ftc fb fc rest <<<"$(brd_values)"
[ "$bt" -gt 1 ] || e2e_fail "the tampered best time survived: $bt"
e2e_expect_eq "$(brd_get scores dontcheat)" "$(brd_checksum)" "dontcheat after the run that follows a dropped table"

e2e_click_at 918 45
e2e_wait_exit 10 || e2e_fail "the quit button did not end the game"
e2e_expect_eq "$E2E_STATUS" 0 "exit status"
e2e_pass
