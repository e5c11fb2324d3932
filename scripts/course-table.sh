#!/usr/bin/env bash
# Rides every course with the rider bot over a range of seeds, once with the built-in policy and
# once doing nothing, and prints one table row per course. Usage:
#   scripts/course-table.sh [SEEDS (default 20)] [MODE lives|practice (default lives)]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${GD_BUILD_DIR:-$root/build}"
bot="$build/tools/rider_bot"
seeds="${1:-20}"
mode="${2:-lives}"
[ -x "$bot" ] || { echo "course-table: build first ($bot missing)" >&2; exit 1; }

printf '| course | bot completed | bot median time (s) | bot crashes/run | bot caught/run | idle caught | idle caught after head start: median, max (s) |\n'
printf '|---|---|---|---|---|---|---|\n'
for course in 1 2 3 4; do
  for seed in $(seq 1 "$seeds"); do
    echo "bot $("$bot" --course "$course" --seed "$seed" --mode "$mode")"
    echo "idle $("$bot" --course "$course" --seed "$seed" --mode "$mode" --idle)"
  done | awk -v course="$course" -v seeds="$seeds" '
    function field(name,   i, kv) { for (i = 2; i <= NF; i++) { split($i, kv, "="); if (kv[1] == name) return kv[2] } return "" }
    function median(a, n,   i, j, t) {
      for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
      if (n == 0) return "-"
      return (n % 2) ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    }
    $1 == "bot" {
      if (field("completed") == "yes") { done++; times[done] = field("time") }
      crashes += field("crashes"); caught += field("caught")
    }
    $1 == "idle" {
      if (field("first_caught") != "never") {
        n++; after[n] = field("first_caught") - field("headstart")
        if (after[n] > worst) worst = after[n]
      }
    }
    END {
      printf "| %d | %d/%d | %s | %.2f | %.2f | %d/%d | %s, %s |\n", course, done, seeds, median(times, done),
             crashes / seeds, caught / seeds, n, seeds, median(after, n), (n ? sprintf("%.2f", worst) : "-")
    }'
done
