#!/usr/bin/env bash
# Installs what is missing, checks the include layers, builds, and runs every test (unit and end-to-end), then the same unit
# tests and a short ride and soak under AddressSanitizer, UndefinedBehaviorSanitizer and leak checks,
# and a short run of every fuzz target, so that they keep building and keep finding nothing.
#   GD_SKIP_SANITIZED=1   only the normal build and its tests
#   GD_SOAK_SECONDS=N     length of the sanitized soak (default 60; 0 skips it)
#   GD_FUZZ_SECONDS=N     how long each fuzz target runs (default 20; 0 skips building and running them)
#   GD_BUILD_DIR=DIR      the normal build's folder (default build/)
# .ci/run pins all of them, whatever the environment says.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
for name in GD_SOAK_SECONDS GD_FUZZ_SECONDS; do
    value="${!name:-0}"
    [[ "$value" =~ ^[0-9]+$ ]] || { echo "test: $name must be a whole number of seconds, not '$value'" >&2; exit 2; }
done
skip_sanitized="${GD_SKIP_SANITIZED:-0}"
soak="${GD_SOAK_SECONDS:-60}"
fuzz="${GD_FUZZ_SECONDS:-20}"
if [ "$skip_sanitized" = 1 ]; then
    echo "test: stages: setup, layers, build, tests (the sanitized stages are skipped: GD_SKIP_SANITIZED=1)" >&2
else
    echo "test: stages: setup, layers, build, tests, sanitized tests, soak ${soak}s, fuzzers ${fuzz}s each" >&2
fi
bash "$root/scripts/setup.sh"
bash "$root/scripts/check-layers.sh"
bash "$root/scripts/build.sh"
(
    cd "${GD_BUILD_DIR:-$root/build}"
    # The sanitized end-to-end tests run against the sanitized build below.
    ctest --output-on-failure --no-tests=error -j"$(nproc)" -E '^e2e_test_sanitized'
)
[ "$skip_sanitized" = 1 ] && exit 0
bash "$root/scripts/test-sanitized.sh"
if [ "$soak" -gt 0 ]; then
    # Random input only: the random-bytes data sweep belongs to the long soak, run by hand.
    bash "$root/scripts/soak.sh" --seconds "$soak" --spoil-every 0
fi
if [ "$fuzz" -gt 0 ]; then
    bash "$root/fuzz/run.sh" "$fuzz"
fi
