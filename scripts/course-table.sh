#!/usr/bin/env bash
# Rides every course with the rider bot over a range of seeds - once for each rider skill and
# once doing nothing - prints the tables of docs/courses.md and draws the ladder (finish rate by
# skill and course) as an SVG picture. One bot process rides all the seeds of a skill on a course.
# Usage:
#   scripts/course-table.sh [SEEDS (default 40)] [MODE lives|practice (default lives)] [SVG FILE]
# The picture goes to docs/course-ladder.svg unless a file is named ("-" draws none).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${GD_BUILD_DIR:-$root/build}"
bot="$build/tools/rider_bot"
seeds="${1:-40}"
mode="${2:-lives}"
svg="${3:-$root/docs/course-ladder.svg}"
skills="newcomer casual practised expert"
[ -x "$bot" ] || { echo "course-table: build first ($bot missing)" >&2; exit 1; }

rides="$(mktemp)"
trap 'rm -f "$rides"' EXIT
for course in 1 2 3 4; do
  for skill in $skills idle; do
    if [ "$skill" = idle ]; then
      "$bot" --course "$course" --seeds "1-$seeds" --mode "$mode" --idle
    else
      "$bot" --course "$course" --seeds "1-$seeds" --mode "$mode" --skill "$skill"
    fi | sed "s/^/course=$course skill=$skill /"
  done
done >"$rides"

awk -v seeds="$seeds" -v skills="$skills" -v svg="$svg" '
  function field(name,   i, kv) { for (i = 1; i <= NF; i++) { split($i, kv, "="); if (kv[1] == name) return kv[2] } return "" }
  function median(list,   a, n, i, j, t) {
    n = split(list, a, " ")
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] + 0 < a[i] + 0) { t = a[i]; a[i] = a[j]; a[j] = t }
    if (n == 0) return "-"
    return sprintf("%.1f", (n % 2) ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2)
  }
  {
    c = field("course"); k = field("skill")
    if (k == "idle") {
      if (field("first_caught") != "never") {
        after = field("first_caught") - field("headstart")
        caught[c]++; afters[c] = afters[c] " " after
        if (after > worst[c]) worst[c] = after
      }
      next
    }
    rides[c, k]++
    if (field("completed") == "yes") { done[c, k]++; times[c, k] = times[c, k] " " field("time") }
    crashes[c, k] += field("crashes"); catches[c, k] += field("caught")
  }
  END {
    n = split(skills, skill, " ")
    printf "Finish rate over %d seeds, and the median time of the finished runs:\n\n", seeds
    printf "| course |"; for (i = 1; i <= n; i++) printf " %s |", skill[i]; printf "\n"
    printf "|---|"; for (i = 1; i <= n; i++) printf "---|"; printf "\n"
    for (c = 1; c <= 4; c++) {
      printf "| %d |", c
      for (i = 1; i <= n; i++) {
        rate[c, i] = 100 * done[c, skill[i]] / seeds
        printf " %.0f %% (%d/%d), %s s |", rate[c, i], done[c, skill[i]], seeds, median(times[c, skill[i]])
      }
      printf "\n"
    }
    printf "\nCrashes and catches per run, and the rider who does nothing:\n\n"
    printf "| course |"; for (i = 1; i <= n; i++) printf " %s crashes, caught |", skill[i]
    printf " idle caught | idle caught after head start: median, max (s) |\n"
    printf "|---|"; for (i = 1; i <= n; i++) printf "---|"; printf "---|---|\n"
    for (c = 1; c <= 4; c++) {
      printf "| %d |", c
      for (i = 1; i <= n; i++) printf " %.2f, %.2f |", crashes[c, skill[i]] / seeds, catches[c, skill[i]] / seeds
      printf " %d/%d | %s, %s |\n", caught[c], seeds, median(afters[c]), (caught[c] ? sprintf("%.2f", worst[c]) : "-")
    }
    if (svg == "-") exit

    # The ladder: one line per skill across the four courses, finish rate upward.
    w = 560; h = 340; left = 56; right = 130; top = 24; bottom = 46
    pw = w - left - right; ph = h - top - bottom
    split("#d9822b #3b8bd0 #2e9b57 #7a3fb0", colour, " ")
    printf "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" viewBox=\"0 0 %d %d\" font-family=\"sans-serif\" font-size=\"12\">\n", w, h, w, h > svg
    printf "<title>Finish rate by rider skill and course, %d seeds each</title>\n", seeds > svg
    printf "<rect width=\"%d\" height=\"%d\" fill=\"#ffffff\"/>\n", w, h > svg
    for (p = 0; p <= 100; p += 25) {
      y = top + ph * (1 - p / 100)
      printf "<line x1=\"%d\" y1=\"%.1f\" x2=\"%d\" y2=\"%.1f\" stroke=\"#dddddd\"/>\n", left, y, left + pw, y > svg
      printf "<text x=\"%d\" y=\"%.1f\" text-anchor=\"end\">%d %%</text>\n", left - 6, y + 4, p > svg
    }
    for (c = 1; c <= 4; c++) {
      x = left + pw * (c - 1) / 3
      printf "<text x=\"%.1f\" y=\"%d\" text-anchor=\"middle\">course %d</text>\n", x, top + ph + 18, c > svg
    }
    printf "<text x=\"%.1f\" y=\"%d\" text-anchor=\"middle\" fill=\"#555555\">finish rate over %d seeds</text>\n", left + pw / 2, h - 8, seeds > svg
    for (i = 1; i <= n; i++) {
      points = ""
      for (c = 1; c <= 4; c++) points = points sprintf("%.1f,%.1f ", left + pw * (c - 1) / 3, top + ph * (1 - rate[c, i] / 100))
      printf "<polyline points=\"%s\" fill=\"none\" stroke=\"%s\" stroke-width=\"2.5\"/>\n", points, colour[i] > svg
      for (c = 1; c <= 4; c++) {
        printf "<circle cx=\"%.1f\" cy=\"%.1f\" r=\"4\" fill=\"%s\"><title>%s, course %d: %.0f %%</title></circle>\n",
               left + pw * (c - 1) / 3, top + ph * (1 - rate[c, i] / 100), colour[i], skill[i], c, rate[c, i] > svg
      }
      printf "<line x1=\"%d\" y1=\"%d\" x2=\"%d\" y2=\"%d\" stroke=\"%s\" stroke-width=\"2.5\"/>\n", left + pw + 16, top + 10 + 22 * (i - 1), left + pw + 36, top + 10 + 22 * (i - 1), colour[i] > svg
      printf "<text x=\"%d\" y=\"%d\">%s</text>\n", left + pw + 42, top + 14 + 22 * (i - 1), skill[i] > svg
    }
    printf "</svg>\n" > svg
  }' "$rides"
