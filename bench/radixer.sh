#!/usr/bin/env bash
# RADIXER beside its floor, a static C program doing the same conversion (bench/radixer_floor.c,
# built here): instructions of the whole process (valgrind's callgrind, the same on every run)
# and wall time (hyperfine, whole processes, the two in turn round by round). Goal: at most twice
# the floor's instructions.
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

# Wall time in rounds, the program and the floor in turn within each, so both see the same load;
# the figures are the medians of the rounds' means, with their spread.
rounds=15
for round in $(seq "$rounds"); do
  hyperfine --shell=none --warmup 5 --runs 40 --style none \
    --command-name radixer "$radixer '#123'" --command-name floor "$floor '#123'" \
    --export-csv "$work/wall.csv" >/dev/null 2>&1
  awk -F, '$1 == "radixer" { r = $2 } $1 == "floor" { f = $2 } END { print r, f }' \
    "$work/wall.csv" >>"$work/rounds"
done

awk -v ir="$ir_radixer" -v fl="$ir_floor" -v rounds="$rounds" '
function count(n,   s, out) {
  s = sprintf("%d", n); out = ""
  while (length(s) > 3) { out = "," substr(s, length(s) - 2) out; s = substr(s, 1, length(s) - 3) }
  return s out
}
function median(a, n,   i, j, t) {
  for (i = 2; i <= n; i++) for (j = i; j > 1 && a[j - 1] > a[j]; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
  return a[int((n + 1) / 2)]
}
{ n++; r[n] = $1 * 1e6; f[n] = $2 * 1e6; lo_r = (n == 1 || r[n] < lo_r) ? r[n] : lo_r
  hi_r = (n == 1 || r[n] > hi_r) ? r[n] : hi_r; lo_f = (n == 1 || f[n] < lo_f) ? f[n] : lo_f
  hi_f = (n == 1 || f[n] > hi_f) ? f[n] : hi_f }
END {
  printf "row\tRADIXER instructions\t%s (%.2f×)\t%s for a static C program doing the same conversion\t≤ 2× that program (≤ %s)\t%s\n",
    count(ir), ir / fl, count(fl), count(2 * fl), (ir <= 2 * fl) ? "ok" : "miss"
  printf "row\tRADIXER wall time (median of %d rounds, each in turn)\t%.0f µs (%.0f-%.0f)\t%.0f µs (%.0f-%.0f) for that program\t-\t-\n",
    rounds, median(r, n), lo_r, hi_r, median(f, n), lo_f, hi_f
}' "$work/rounds"
