#!/usr/bin/env bash
# Bad data, every kind of file the game reads: missing, empty, cut in half, or random bytes. Each
# case starts the game on a scratch copy of the data, enters the selection and rides course 1
# where the controls allow, and must end as designed: the game runs on and quits with status 0,
# or, when a font cannot be had, it ends with status 0 and log.dat holding exactly the tag. It
# must never crash, hang, or write a file other than settings.ini, data/control-1.hmd, score.brd
# and log.dat.
#   GD_BAD_DATA_CASES="kind:how ..." runs only those cases (e.g. "images:random score:empty").
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
fixtures="$(dirname "$(readlink -f "$0")")/fixtures"
e2e_start_x
base="$E2E_WORK"
trap 'E2E_WORK="$base"; e2e_cleanup' EXIT

data_files() { (cd "$E2E_DATA" && find -L . -path "./$1" -type f | sed 's|^\./|data/|' | sort); }

# kind | files, relative to the working folder (globs under data/ are expanded against the data)
#      | the file to use when the data has none of them yet
cases_table() {
    cat <<'TABLE'
settings|settings.ini
control|data/control-1.hmd
bitmap-menu|data/bitmap-menu.hmd
bitmap-1|data/bitmap-1.hmd
bitmap-level|data/bitmap-level.hmd
course-1|data/course-1.hmd
sfx-1|data/sfx-1.hmd
font-1|data/font-1.hmd
tuning|data/states/*.hms|data/states/play-1.hms
course-file|data/states/bin-1.hmb
score|score.brd
images|data/img/*
sounds|data/sfx/*
songs|data/ogg/*
font|FONT_OF:ANKLE_HG_TTF
TABLE
}

# What the game may write; everything else must stay as it was.
WRITABLE='^(settings\.ini|data/control-1\.hmd|score\.brd|log\.dat)$'
snapshot() {
    (cd "$E2E_WORK" && find -L . -type f ! -name game.log -printf '%P\0' | sort -z | xargs -0 -r sha1sum)
}

# Prints the files of one kind; fonts are found through their definition.
expand_files() {
    local spec="$1" tag section file
    case "$spec" in
        FONT_OF:*)
            tag="${spec#FONT_OF:}"
            file="$(awk -v tag="$tag" '
                /^\[.*\]$/ {s = substr($0, 2, length($0) - 2); next}
                /=/ {split($0, kv, "="); k = kv[1]; v = kv[2]; gsub(/^ +| +$/, "", k); gsub(/^ +| +$/, "", v)
                     val[s, k] = v; if (k == "tag" && v == tag) sec = s}
                END {name = val[sec, "filenameoverride"]; if (name == "") name = sec
                     ext = val[sec, "ext"]; if (ext == "") ext = val["guidelines", "defaultext"]
                     dir = val["guidelines", "assetdir"]; gsub(/\\/, "/", dir)
                     if (sec != "") print dir "/" name "." ext}' "$E2E_DATA/font-1.hmd")"
            [ -n "$file" ] && echo "$file" ;;
        data/*\**) data_files "${spec#data/}" ;;
        *) echo "$spec" ;;
    esac
}

failures=0
case_fail() {
    e2e_log "FAIL $1: $2"
    sed 's/^/    /' "$E2E_WORK/game.log" | grep -v '^    ALSA lib' | tail -15 >&2
    failures=$((failures + 1))
}

# Runs one case; returns after the game has ended.
run_case() {
    local kind="$1" how="$2" seed="$3" files=("${@:4}") name="$1:$2"
    E2E_WORK="$base/$kind-$how"
    mkdir -p "$E2E_WORK"
    e2e_prepare_workdir
    e2e_write_settings $'[game]\nfullscreen = 0'
    # Files the game may not find by default, present so that they can be spoiled: a valid
    # empty records table and a stored course 1.
    printf '[scores]\ndontcheat = -26\n' >"$E2E_WORK/score.brd"
    local states="$E2E_WORK/data/states" entry
    if [ -L "$states" ]; then
        rm "$states"
        mkdir "$states"
        for entry in "$E2E_DATA/states"/*; do ln -s "$entry" "$states/"; done
    fi
    mkdir -p "$states"
    cp "$base/bin-1.hmb" "$states/bin-1.hmb"
    python3 "$fixtures/spoil.py" "$E2E_WORK" "$how" "$seed" "${files[@]}" || { case_fail "$name" "could not spoil"; return; }
    local before
    before="$(snapshot)"

    local expected_tag=""
    if [ "$kind" = font ] && [ "$how" != truncated ]; then expected_tag=ANKLE_HG_TTF; fi
    if [ "$kind" = font-1 ] && [ "$how" = missing ]; then expected_tag=ANKLE_HG_TTF; fi

    (cd "$E2E_WORK" && exec "$E2E_BIN") >"$E2E_WORK/game.log" 2>&1 &
    E2E_GAME_PID=$!
    if ! e2e_wait_window 20; then
        e2e_wait_exit 5
        case_fail "$name" "no window (status $E2E_STATUS)"
        return
    fi
    xdotool mousemove 512 384
    e2e_settle 300

    # The control file decides whether the game can be driven at all.
    local driven=0
    grep -Eq '^useKeyboard *= *[1-9]' "$E2E_WORK/data/control-1.hmd" 2>/dev/null &&
        grep -Eq '^useMouse *= *[1-9]' "$E2E_WORK/data/control-1.hmd" 2>/dev/null && driven=1
    if [ "$driven" = 1 ]; then
        e2e_game_running && e2e_key space
        e2e_settle 500
        if e2e_game_running; then
            e2e_mouse_move 200 470
            e2e_settle 80
            e2e_click 1 120
            e2e_settle 700
        fi
        # Esc leaves the ride for the title and quits there; the selection (if the course did not
        # start) is left by its quit button.
        local attempt
        # Keys are held 200 ms: a loaded machine may poll the game less often than 40 times a second.
        for attempt in 1 2 3 4; do
            e2e_game_running || break
            e2e_key Escape 200
            e2e_settle 300
            e2e_game_running || break
            e2e_key Escape 200
            e2e_settle 300
            e2e_game_running || break
            e2e_mouse_move 918 45
            e2e_settle 80
            e2e_click 1 120
            e2e_settle 500
        done
        if ! e2e_wait_exit 10; then case_fail "$name" "did not end (hang?) after Esc and the quit button"; return; fi
    else
        # Without keyboard or mouse the title stays; it must keep running until stopped.
        e2e_settle 1500
        if ! e2e_game_running; then
            e2e_wait_exit 1
            [ -f "$E2E_WORK/log.dat" ] || { case_fail "$name" "ended by itself without controls (status $E2E_STATUS)"; return; }
        else
            kill "$E2E_GAME_PID"
            e2e_wait_exit 10
            E2E_STATUS=0
        fi
    fi

    if [ "$E2E_STATUS" != 0 ]; then case_fail "$name" "exit status $E2E_STATUS"; return; fi
    if grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$E2E_WORK/game.log"; then
        case_fail "$name" "sanitizer report"; return
    fi
    if [ -f "$E2E_WORK/log.dat" ]; then
        local logged
        logged="$(cat "$E2E_WORK/log.dat")"
        [ "$(wc -l <"$E2E_WORK/log.dat")" = 0 ] || { case_fail "$name" "log.dat holds a line end"; return; }
        [ -n "$logged" ] || { case_fail "$name" "empty log.dat"; return; }
        if [ -n "$expected_tag" ] && [ "$logged" != "$expected_tag" ]; then
            case_fail "$name" "log.dat holds '$logged', expected '$expected_tag'"; return
        fi
    elif [ -n "$expected_tag" ]; then
        case_fail "$name" "no log.dat for the missing font"; return
    fi

    # Only the files the game names may have changed or appeared.
    local changed
    changed="$(diff <(echo "$before") <(snapshot) | awk '/^[<>]/ {print $3}' | sort -u | grep -Ev "$WRITABLE")"
    if [ -n "$changed" ]; then case_fail "$name" "wrote files it does not own: $(echo $changed)"; return; fi
    e2e_log "ok $name ($([ -f "$E2E_WORK/log.dat" ] && echo "log.dat $(cat "$E2E_WORK/log.dat")" || echo "ran on"))"
    rm -rf "$E2E_WORK"
}

# The stored course 1 every case starts from: calm, so the short ride cannot end by itself.
mkdir -p "$base/template/data"
python3 "$fixtures/quick_course.py" "$base/template/data" --course calm --tuning none || e2e_fail "no course"
cp "$base/template/data/states/bin-1.hmb" "$base/bin-1.hmb"

wanted="${GD_BAD_DATA_CASES:-}"
seed=1
started=$(date +%s)
while IFS='|' read -r kind spec fallback; do
    mapfile -t files < <(expand_files "$spec")
    [ "${#files[@]}" -gt 0 ] || [ -z "$fallback" ] || files=("$fallback")
    [ "${#files[@]}" -gt 0 ] || { e2e_log "no files for $kind ($spec)"; failures=$((failures + 1)); continue; }
    for how in missing empty truncated random; do
        seed=$((seed + 1))
        if [ -n "$wanted" ] && [[ " $wanted " != *" $kind:$how "* ]]; then continue; fi
        run_case "$kind" "$how" "$seed" "${files[@]}"
    done
done < <(cases_table)
E2E_WORK="$base"
e2e_log "table done in $(($(date +%s) - started)) s, $failures failing"
[ "$failures" = 0 ] || e2e_fail "$failures bad-data cases failed"
e2e_pass
