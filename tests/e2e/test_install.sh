#!/usr/bin/env bash
# The installed game: `cmake --install` of the build into a temporary prefix, run from another
# folder with an empty home. Checks the layout (and that no test program or tool is installed),
# --version, the one stderr line when the data is missing, the player's files in the XDG folders
# with the control file seeded from the shipped one, --userdir, the window's close button on the
# title and on the selection screen, a ride whose replay lands in the player's data folder, and
# that the installed tree is never written.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
fixtures="$(dirname "$(readlink -f "$0")")/fixtures"
build="$(dirname "$E2E_BIN")"
prefix="$E2E_WORK/prefix"
installed="$prefix/games/grand-descent"
shared="$prefix/share/games/grand-descent"

cmake --install "$build" --prefix "$prefix" >"$E2E_WORK/install.log" 2>&1 ||
    e2e_fail "cmake --install failed: $(tail -5 "$E2E_WORK/install.log")"

# Layout.
for file in games/grand-descent share/games/grand-descent/bitmap-1.hmd share/games/grand-descent/control-1.hmd \
    share/games/grand-descent/ogg/s1.ogg share/applications/grand-descent.desktop \
    share/metainfo/io.github.grand_descent.GrandDescent.metainfo.xml \
    share/icons/hicolor/48x48/apps/grand-descent.png share/icons/hicolor/64x64/apps/grand-descent.png \
    share/icons/hicolor/128x128/apps/grand-descent.png share/icons/hicolor/256x256/apps/grand-descent.png \
    share/icons/hicolor/scalable/apps/grand-descent.svg share/man/man6/grand-descent.6.gz \
    share/doc/grand-descent/copyright; do
    [ -f "$prefix/$file" ] || e2e_fail "not installed: $file"
done
programs="$(cd "$prefix" && find . -type f -perm -u+x | sort | tr '\n' ' ')"
e2e_expect_eq "$programs" "./games/grand-descent " "installed programs"
e2e_expect_eq "$(file -b --mime-type "$prefix/share/icons/hicolor/48x48/apps/grand-descent.png")" image/png "icon type"
e2e_expect_eq "$(identify -format '%wx%h' "$prefix/share/icons/hicolor/128x128/apps/grand-descent.png")" 128x128 "icon size"
e2e_expect_eq "$("$installed" --version)" "grand-descent 1.0.0" "--version"

installed_snapshot() { (cd "$prefix" && find . -type f -print0 | sort -z | xargs -0 sha1sum); }
before="$(installed_snapshot)"

# Missing data: one line on stderr naming the folder looked in, status 1, nothing written.
mkdir -p "$E2E_WORK/lonely/games" "$E2E_WORK/nowhere" "$E2E_WORK/home0"
cp "$installed" "$E2E_WORK/lonely/games/"
(cd "$E2E_WORK/nowhere" && HOME="$E2E_WORK/home0" "$E2E_WORK/lonely/games/grand-descent" --windowed) \
    >"$E2E_WORK/nodata.out" 2>"$E2E_WORK/nodata.err"
e2e_expect_eq "$?" 1 "exit status without data"
e2e_expect_eq "$(wc -l <"$E2E_WORK/nodata.err")" 1 "stderr lines without data"
grep -q "no game data in $E2E_WORK/lonely/share/games/grand-descent" "$E2E_WORK/nodata.err" ||
    e2e_fail "stderr does not name the data folder: $(cat "$E2E_WORK/nodata.err")"
e2e_expect_eq "$(find "$E2E_WORK/home0" "$E2E_WORK/nowhere" -mindepth 1 | wc -l)" 0 "files written without data"

e2e_start_x

# Starts the installed game in $E2E_WORK/elsewhere with HOME=$1 and the remaining arguments.
start_installed() {
    local home="$1"
    shift
    mkdir -p "$E2E_WORK/elsewhere" "$home"
    (cd "$E2E_WORK/elsewhere" && exec env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_STATE_HOME \
        HOME="$home" "$installed" --windowed "$@") >"$E2E_WORK/game.log" 2>&1 &
    E2E_GAME_PID=$!
    e2e_wait_window 15 || e2e_fail "the installed game's window did not appear"
    xdotool mousemove 512 384
    e2e_wait_picture 15 || e2e_fail "the title screen was not drawn"
}

close_button() {
    python3 "$fixtures/close_window.py" "$E2E_WINDOW" || e2e_fail "could not press the close button"
    e2e_wait_exit 10 || e2e_fail "the close button did not end the game"
    e2e_expect_eq "$E2E_STATUS" 0 "exit status after the close button"
}

# An empty home: the player's files appear in the XDG folders, the control file is the shipped
# one; the close button on the selection screen's own loop leaves as the quit button does.
home="$E2E_WORK/home"
start_installed "$home"
cmp -s "$home/.config/grand-descent/control-1.hmd" "$shared/control-1.hmd" ||
    e2e_fail "the control file was not seeded from the shipped one"
e2e_key space
for i in $(seq 1 50); do [ -f "$home/.local/share/grand-descent/score.brd" ] && break; sleep 0.1; done
e2e_settle 500
close_button
for file in .config/grand-descent/settings.ini .config/grand-descent/control-1.hmd .local/share/grand-descent/score.brd; do
    [ -f "$home/$file" ] || e2e_fail "missing in the player's folders: $file"
done
grep -Eq '^maxvolumemaster *= *230$' "$home/.config/grand-descent/settings.ini" ||
    e2e_fail "settings were not saved at the end: $(cat "$home/.config/grand-descent/settings.ini")"
e2e_expect_eq "$(find "$E2E_WORK/elsewhere" -mindepth 1 | wc -l)" 0 "files in the working folder"

# --userdir: all the player's files in one folder, none in the home; close button on the title.
start_installed "$E2E_WORK/home2" --userdir "$E2E_WORK/mine"
close_button
e2e_expect_eq "$(cd "$E2E_WORK/mine" && ls | tr '\n' ' ')" "control-1.hmd settings.ini " "--userdir files"
e2e_expect_eq "$(find "$E2E_WORK/home2" -mindepth 1 | wc -l)" 0 "files in the home with --userdir"

# A ride: Space, "DoziVar mode", course 1, and Esc once the ride is under way. The run is kept as
# replays/last.gdr in the player's data folder (and proves itself with the installed --verify),
# never beside the installed data nor in the working folder.
home3="$E2E_WORK/home3"
start_installed "$home3"
e2e_key space
e2e_settle 800
e2e_click_at 100 45
e2e_click_at 200 470
e2e_settle 4000
e2e_game_running || e2e_fail "the installed game ended during the ride"
e2e_key Escape
last="$home3/.local/share/grand-descent/replays/last.gdr"
for i in $(seq 1 50); do [ -f "$last" ] && break; sleep 0.1; done
[ -f "$last" ] || e2e_fail "no replays/last.gdr in the player's data folder after the ride: $(cd "$E2E_WORK" && find . -name '*.gdr' | tr '\n' ' ')"
e2e_settle 800
close_button
out="$(env -u DISPLAY "$installed" --verify "$last" 2>&1)"
e2e_expect_eq "$?" 0 "--verify of the installed ride ($out)"
e2e_expect_eq "$(cd "$prefix" && find . -name '*.gdr' -o -name replays | wc -l)" 0 "replays in the installed tree"
e2e_expect_eq "$(find "$E2E_WORK/elsewhere" -mindepth 1 | wc -l)" 0 "files in the working folder after the ride"

e2e_expect_eq "$(installed_snapshot)" "$before" "installed tree after playing"
e2e_pass
