#!/usr/bin/env bash
# Full screen on today's desktops: the game keeps the desktop's resolution and shows its picture
# scaled to the screen's height, 4:3 and centred, on 1920x1080 and 3840x2160 screens with and
# without a window manager; the title and selection buttons answer clicks where the picture shows
# them, and clicks on the black margins do nothing. A 3840x2160 screen with scaling = sharp shows
# it at 2x with margins all round. On a 1024x768 screen full screen is the picture as it always
# was.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
check="$(dirname "$0")/fixtures/imagecheck.py"
e2e_prepare_workdir
title_img="$(e2e_asset "$E2E_DATA" bitmap-menu TITLE_IMG)" || exit 1
levsel="$(e2e_asset "$E2E_DATA" bitmap-level LEV_SEL_IMG)" || exit 1
lit="$(e2e_asset "$E2E_DATA" bitmap-level LEV_SEL_G_IMG)" || exit 1

# The picture's rectangle on the screen in use: PX PY PW PH.
picture_rect() {
    local w="$1" h="$2" filter="$3"
    if [ "$filter" = sharp ]; then
        local k=$((w / 1024 < h / 768 ? w / 1024 : h / 768))
        echo "$(((w - k * 1024) / 2)) $(((h - k * 768) / 2)) $((k * 1024)) $((k * 768))"
    else
        local pw=$(((h * 1024 * 2 + 768) / (2 * 768)))
        echo "$(((w - pw) / 2)) 0 $pw $h"
    fi
}

# Screen position of the picture's pixel X Y (its first screen pixel).
to_screen() {
    echo "$((PX + (($1 * PW + 1023) / 1024))) $((PY + (($2 * PH + 767) / 768)))"
}

# The picture cut out of a screenshot and brought back to 1024x768, for the picture checks.
picture_of() {
    local shot="$1" out="${1%.png}-picture.png"
    convert "$shot" -crop "${PW}x${PH}+${PX}+${PY}" +repage -resize '1024x768!' "$out" || e2e_fail "cannot cut $shot"
    echo "$out"
}

# Clicks are held 400 ms: a 4K frame on a loaded machine can take long enough for a shorter
# press to come and go between two polls.
click_picture() {
    # shellcheck disable=SC2046
    e2e_click_at $(to_screen "$1" "$2") 1 400
}

# One desktop: SIZE (WxH), WM (none|openbox), FILTER (smooth|sharp).
run_desktop() {
    local size="$1" wm="$2" filter="$3" name="$1-$2-$3"
    local w="${size%x*}" h="${size#*x}"
    e2e_log "--- $name"
    E2E_SCREEN="$size"
    e2e_start_x
    [ "$wm" = openbox ] && e2e_start_wm
    e2e_write_settings "$(printf '[game]\nfullscreen = 1\nscaling = %s\n' "$filter")"
    e2e_start_game
    read -r PX PY PW PH <<<"$(picture_rect "$w" "$h" "$filter")"
    e2e_expect_eq "$(e2e_window_size)" "$size" "$name: the full-screen window takes the desktop's size"

    e2e_wait_picture 10 || e2e_fail "$name: the title screen shows no picture"
    # Park the pointer on the left margin: the picture shows it at its left edge.
    e2e_mouse_move 2 "$((h / 2))"
    e2e_settle 300
    local shot box
    shot="$(e2e_shot "$name-title")"
    # Everything that is not black is the picture: 4:3, the screen's full height (or 2x for
    # sharp), centred.
    box="$(convert "$shot" -bordercolor black -border 1 -trim -format '%w %h %X %Y' info:)"
    read -r bw bh bx by <<<"$box"
    e2e_expect_eq "$bw ${bh} $((bx - 1)) $((by - 1))" "$PW $PH $PX $PY" "$name: the picture's box (w h x y)"
    [ $((PW * 3)) -eq $((PH * 4)) ] || e2e_fail "$name: the picture is not 4:3 ($PW x $PH)"
    python3 "$check" same "$(picture_of "$shot")" "$title_img" 0 0 1024 768 >/dev/null ||
        e2e_fail "$name: the scaled picture is not the title"

    # A click on the picture leaves the title for the selection.
    click_picture 512 600
    local selection
    selection="$(e2e_await_shot "$shot" change "$name-selection")" || e2e_fail "$name: a click on the title did not change the screen"
    e2e_settle 500
    e2e_game_running || e2e_fail "$name: the game ended on the way to the selection"

    # Tali's button, clicked where the picture shows it, lights up; DoziVar mode stays lit.
    click_picture 610 100
    e2e_mouse_move 2 "$((h / 2))"
    e2e_settle 400
    selection="$(picture_of "$(e2e_shot "$name-tali")")"
    python3 "$check" lit "$selection" "$lit" "$levsel" 523 12 179 183 >/dev/null || e2e_fail "$name: Tali did not light up"
    python3 "$check" plain "$selection" "$lit" "$levsel" 320 12 177 183 >/dev/null || e2e_fail "$name: Juno stayed lit"

    # A click on the margin beside (or, with margins above, over) the quit button does nothing.
    if [ "$PY" -gt 0 ]; then
        e2e_click_at "$(to_screen 900 0 | cut -d' ' -f1)" $((PY / 2)) 1 400
    else
        e2e_click_at $((w - 2)) "$(to_screen 0 40 | cut -d' ' -f2)" 1 400
    fi
    e2e_settle 400
    e2e_game_running || e2e_fail "$name: a click on the margin ended the game"

    click_picture 900 40
    e2e_wait_exit 10 || e2e_fail "$name: the quit button did not end the game"
    e2e_expect_eq "$E2E_STATUS" 0 "$name: exit status after the quit button"
    e2e_stop_x
    rm -f "$E2E_WORK/settings.ini"
}

run_desktop 1920x1080 none smooth
run_desktop 1920x1080 openbox smooth
run_desktop 3840x2160 none smooth
run_desktop 3840x2160 openbox smooth
run_desktop 3840x2160 none sharp

# 1024x768: full screen is the classic mode, the screen the picture itself.
e2e_log "--- 1024x768"
E2E_SCREEN=1024x768
e2e_start_x
e2e_write_settings $'[game]\nfullscreen = 1'
e2e_start_game
e2e_expect_eq "$(e2e_window_size)" 1024x768 "1024x768: window size"
e2e_wait_picture 10 || e2e_fail "1024x768: the title screen shows no picture"
shot="$(e2e_shot title-1024)"
python3 "$check" same "$shot" "$title_img" 0 0 1024 768 >/dev/null || e2e_fail "1024x768: the title is not on screen"
e2e_key space
e2e_await_shot "$shot" change selection-1024 >/dev/null || e2e_fail "1024x768: Space did not bring up the selection"
e2e_settle 500
e2e_click_at 900 40
e2e_wait_exit 10 || e2e_fail "1024x768: the quit button did not end the game"
e2e_expect_eq "$E2E_STATUS" 0 "1024x768: exit status after the quit button"
e2e_pass
