#!/usr/bin/env bash
# Builds the game and its tests with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-asan/ (or $GD_ASAN_BUILD_DIR) and runs the unit tests and the sanitized end-to-end ride
# with leak checking. Any sanitizer report fails the run.
#
# The data is not made a second time: build-asan/data points at the normal build's data
# ($GD_DATA_SOURCE, default build/data), so run scripts/build.sh first.
#
#   bash scripts/test-sanitized.sh            unit tests + sanitized end-to-end tests
#   GD_ASAN_ONLY_BUILD=1 bash scripts/...     build only (the soak uses this)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${GD_ASAN_BUILD_DIR:-$root/build-asan}"
data="$(readlink -f "${GD_DATA_SOURCE:-${GD_BUILD_DIR:-$root/build}/data}")"
[ -d "$data" ] || { echo "test-sanitized: no data at $data (run scripts/build.sh first)" >&2; exit 1; }

# -O1 keeps the sanitized build quick to compile and fast enough to play.
cmake -S "$root" -B "$build" -DGD_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DCMAKE_C_FLAGS_DEBUG="-g -O1" >/dev/null

mkdir -p "$build"
if [ ! -L "$build/data" ]; then rm -rf "$build/data"; fi
ln -sfn "$data" "$build/data"

# Every program (the game, its tools, the tests) but not the targets that make data, which would
# write through the link, nor those that install or package.
mapfile -t targets < <(cmake --build "$build" --target help | awk '$1 == "..." {print $2}' |
    grep -Ev '^(all|clean|depend|edit_cache|rebuild_cache|test|gamecore|testsupport|ridekit)$' |
    grep -Ev '^(install|list_install_components|package)|^game|data$|\.[ios]$')
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"
[ "${GD_ASAN_ONLY_BUILD:-0}" = 1 ] && exit 0

source "$root/tests/sanitizer/options.sh"
cd "$build"
ctest --output-on-failure --no-tests=error -j"$(nproc)" -L unit
ctest --output-on-failure --no-tests=error -R '^e2e_test_sanitized'
