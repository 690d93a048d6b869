#!/usr/bin/env bash
# RADIXER beside its floor, a static C program doing the same conversion (bench/radixer_floor.c,
# built here): instructions of the whole process (valgrind's callgrind, the same on every run)
# and wall time (hyperfine, whole processes side by side). Goal: at most twice the floor's
# instructions.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
radixer="$build/bin/radixer"
for tool in valgrind hyperfine cc; do
  command -v "$tool" >/dev/null || { echo "radixer.sh: $tool is missing (make deps)" >&2; exit 1; }
done
[ -x "$radixer" ] || { echo "radixer.sh: $radixer is missing; build first (make)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
floor="$work/radixer_floor"
cc -O2 -static -o "$floor" "$here/radixer_floor.c"

# The same bytes both ways, piped as in a script.
if [ "$("$radixer" '#123' | od -c)" != "$("$floor" '#123' | od -c)" ]; then
  echo "radixer.sh: RADIXER and the floor do not write the same bytes" >&2
  exit 1
fi

instructions() {
  valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.%p" "$@" 2>&1 >/dev/null \
    </dev/null | awk '/Collected :/ { print $NF }'
}
ir_radixer=$(instructions "$radixer" '#123')
ir_floor=$(instructions "$floor" '#123')

hyperfine --shell=none --warmup 50 --runs 500 --style none \
  --command-name radixer "$radixer '#123'" --command-name floor "$floor '#123'" \
  --export-csv "$work/wall.csv" >/dev/null 2>&1
mean_of() { awk -F, -v name="$1" '$1 == name { print $2 }' "$work/wall.csv"; }

awk -v ir="$ir_radixer" -v fl="$ir_floor" -v wr="$(mean_of radixer)" -v wf="$(mean_of floor)" '
function count(n,   s, out) {
  s = sprintf("%d", n); out = ""
  while (length(s) > 3) { out = "," substr(s, length(s) - 2) out; s = substr(s, 1, length(s) - 3) }
  return s out
}
BEGIN {
  printf "row\tRADIXER instructions\t%s (%.2f×)\t%s for a static C program doing the same conversion\t≤ 2× that program (≤ %s)\t%s\n",
    count(ir), ir / fl, count(fl), count(2 * fl), (ir <= 2 * fl) ? "ok" : "miss"
  printf "row\tRADIXER wall time\t%.0f µs\t%.0f µs for that program\t-\t-\n", wr * 1e6, wf * 1e6
}'
