#!/usr/bin/env bash
# The golden rides: one replay of every shipped course, ridden by the rider bot's practised rider
# on the shipped data, each with the summary --verify must print for it. A change to the physics,
# the course rules or the replay format fails here until the rides are made again (README,
# "Golden rides").
#   bash tests/replays/check_golden.sh GAME_BINARY [FOLDER]
set -uo pipefail
game="${1:?game binary}"
folder="${2:-$(dirname "$0")}"
failed=0
count=0
for replay in "$folder"/course-*.gdr; do
    expected="${replay%.gdr}.expected"
    [ -f "$expected" ] || { echo "golden: $(basename "$replay") has no $(basename "$expected")"; failed=1; continue; }
    got="$(env -u DISPLAY "$game" --verify "$replay" 2>&1)"
    status=$?
    count=$((count + 1))
    if [ "$status" != 0 ] || [ "$got" != "$(cat "$expected")" ]; then
        echo "golden: $(basename "$replay") (status $status)"
        diff <(cat "$expected") <(echo "$got") | sed 's/^/    /'
        failed=1
    fi
done
[ "$count" -gt 0 ] || { echo "golden: no replays in $folder"; exit 1; }
[ "$failed" = 0 ] && echo "golden: $count rides verified as recorded"
exit "$failed"
