#!/usr/bin/env bash
# .ci/run cannot be switched off from the environment: started with every variable that would
# skip or shorten a stage (and a preload), the test script it runs (a stand-in here that prints
# what it was given) still sees every stage pinned and nothing else.
#   ci_run_pins_test.sh SOURCE_DIR
set -uo pipefail
source_dir="$(cd "${1:?source folder}" && pwd)"
work="$(mktemp -d "${TMPDIR:-/tmp}/gd-ci-pins.XXXXXX")"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/.ci" "$work/scripts"
cp "$source_dir/.ci/run" "$work/.ci/run"
cat >"$work/scripts/test.sh" <<'STUB'
env | grep -E '^(GD_|E2E_|LD_PRELOAD=|ASAN_OPTIONS=)' | sort
STUB

seen="$(cd "$work" && env GD_SKIP_SANITIZED=1 GD_SOAK_SECONDS=0 GD_FUZZ_SECONDS=0 GD_BUILD_DIR=/nowhere \
    GD_BAD_DATA_CASES="images:random" GD_E2E_BACKTRACE=0 E2E_KEEP=1 ASAN_OPTIONS=detect_leaks=0 \
    LD_PRELOAD= bash "$work/.ci/run" 2>"$work/stderr")"
status=$?
expected=$'GD_FUZZ_SECONDS=20\nGD_SKIP_SANITIZED=0\nGD_SOAK_SECONDS=60'
if [ "$status" != 0 ] || [ "$seen" != "$expected" ]; then
    echo "FAIL: .ci/run (status $status) handed the test script:" >&2
    echo "$seen" | sed 's/^/    /' >&2
    echo "expected:" >&2
    echo "$expected" | sed 's/^/    /' >&2
    exit 1
fi
grep -q "GD_SKIP_SANITIZED" "$work/stderr" || { echo "FAIL: .ci/run did not name what it dropped" >&2; exit 1; }
echo "PASS"
