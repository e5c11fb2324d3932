#!/usr/bin/env bash
# Builds the game data twice, each time in a fresh build folder, and compares the two data/
# folders byte for byte. Usage: bash art/tools/check_reproducible.sh [scratch folder]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
scratch="${1:-$(mktemp -d)}"
for n in 1 2; do
  rm -rf "$scratch/build$n"
  cmake -S "$root" -B "$scratch/build$n" -DGD_BUILD_TESTS=OFF >/dev/null
  cmake --build "$scratch/build$n" --target gamedata -j2 >/dev/null
done
if diff -r "$scratch/build1/data" "$scratch/build2/data"; then
  echo "reproducible: $(find "$scratch/build1/data" -type f | wc -l) files, $(du -sh "$scratch/build1/data" | cut -f1), identical"
else
  echo "NOT reproducible" >&2
  exit 1
fi
