#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer
# (the game library is compiled into build-fuzz/ with the same instrumentation) and runs each
# target in turn, one process at a time.
#
#   bash fuzz/run.sh [seconds per target] [target ...]
#
# Targets: fuzz_tuning fuzz_course_file fuzz_records fuzz_replay fuzz_upload fuzz_gdcourse fuzz_world_json (all by
# default).
# Seeds come from fuzz/seeds/<target>; the growing corpus and any crash inputs stay in build-fuzz/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${GD_FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${1:-180}"
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fuzz_tuning fuzz_course_file fuzz_records fuzz_replay fuzz_upload fuzz_gdcourse fuzz_world_json)

flags="-g -O1 -fno-omit-frame-pointer -fsanitize=address,undefined -fno-sanitize-recover=undefined"
cmake -S "$root" -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=None -DGD_BUILD_TESTS=OFF \
  -DCMAKE_CXX_FLAGS="$flags -fsanitize=fuzzer-no-link" -DCMAKE_C_FLAGS="$flags -fsanitize=fuzzer-no-link" >/dev/null
# The game's layer libraries, top to bottom, as the linker wants them.
layers=(app screens pages editor bot netrecords replay view ride course effects options datafiles audio input assets engine core picture base)
# The records server's handler (fuzz_upload) sits above them.
cmake --build "$build" -j2 --target "${layers[@]/#/gd_}" records_core
archives=()
for layer in "${layers[@]}"; do archives+=("$build/libgd_$layer.a"); done

libs="$(pkg-config --libs jpgalleg allegro freetype2 vorbisfile vorbisenc)"
server_libs="$(pkg-config --libs sqlite3 libpqxx libsodium cpp-httplib)"
for target in "${targets[@]}"; do
  extra=()
  if [ "$target" = fuzz_upload ]; then extra=("$build/server/librecords_core.a" $server_libs); fi
  clang++ -std=c++17 $flags -fsanitize=fuzzer -I"$root" -I"$root/fuzz" \
    "$root/fuzz/$target.cpp" "${extra[@]}" "${archives[@]}" $libs -lpthread -o "$build/$target"
done

# The upload target holds runs to the normal build's data when there is one (scripts/build.sh).
data="${GD_BUILD_DIR:-$root/build}/data"
if [ -d "$data" ]; then
  export GD_FUZZ_DATA_DIR="$data"
else
  echo "fuzz: no built data in $data: fuzz_upload refuses every ride for want of a course" >&2
fi

failed=()
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  artifacts="$build/artifacts/$target/"
  mkdir -p "$corpus" "$artifacts"
  logs="$build/logs/$target"
  mkdir -p "$logs"
  echo "== $target for ${seconds}s"
  # Inputs found by an earlier run are set aside (.earlier): only what this run writes counts.
  find "$artifacts" -type f ! -name '*.earlier' -exec mv {} {}.earlier \;
  # One worker process; its log is fuzz-0.log. An input that runs for 20 s counts as a hang. Leak
  # checking is off: the game library keeps its configuration state for the whole process.
  status=0
  (cd "$logs" && "$build/$target" "$corpus" "$root/fuzz/seeds/$target" -max_total_time="$seconds" \
    -jobs=1 -workers=1 -timeout=20 -detect_leaks=0 -artifact_prefix="$artifacts" -print_final_stats=1 >/dev/null 2>&1) ||
    status=$?
  tail -n 20 "$logs/fuzz-0.log" || true
  # A crash, hang or memory blow-up leaves an input file behind (crash-, timeout-, oom-, leak-).
  mapfile -t found < <(find "$artifacts" -type f ! -name '*.earlier')
  if [ "${#found[@]}" -gt 0 ] || [ "$status" != 0 ]; then
    echo "!! $target: status $status, inputs written: ${found[*]:-none}"
    failed+=("$target")
  fi
done
if [ "${#failed[@]}" -gt 0 ]; then
  echo "fuzzing found faults in: ${failed[*]}" >&2
  exit 1
fi
