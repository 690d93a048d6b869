#!/usr/bin/env bash
# KIVTUNER's start-up in instructions (valgrind's callgrind, the same on every run): from its
# start to the main menu on an 80 x 25 pseudo-terminal, then F10 leaves it. Besides the total,
# the parts the goal depends on: the DOS-name lookup, the colour pairs, dynamic loading.
set -euo pipefail
build=${1:-build}
for bin in kivtuner terminal_bench; do
  [ -x "$build/bin/$bin" ] || { echo "kivtuner.sh: $build/bin/$bin is missing; build first (make bench)" >&2; exit 1; }
done
command -v valgrind >/dev/null || { echo "kivtuner.sh: valgrind is missing (make deps)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bin/terminal_bench" profile-start "$work/kivtuner.cg"
callgrind_annotate --inclusive=yes --threshold=100 "$work/kivtuner.cg" 2>/dev/null | awk '
function count(n,   s, out) {
  s = sprintf("%d", n); out = ""
  while (length(s) > 3) { out = "," substr(s, length(s) - 2) out; s = substr(s, 1, length(s) - 3) }
  return s out
}
function mega(n) { return sprintf("%.1f M", n / 1e6) }
# Inclusive counts; a function listed under two names (with and without its object) counts once.
function take(name, n) { if (n > got[name] + 0) got[name] = n }
{ n = $1; gsub(/,/, "", n); n = n + 0 }
/PROGRAM TOTALS/ { total = n }
index($0, "pc::HostPath(") > 0 { take("lookup", n) }
/[?]:init_pair \[/ || /:init_pair \[/ { take("pairs", n) }
/init_extended_pair/ { take("pairs2", n) }
/rtld.c:_dl_start / { take("dl", n) }
/_dl_runtime_resolve/ && !/=>/ { take("resolve", n) }
END {
  pairs = got["pairs"] > got["pairs2"] ? got["pairs"] : got["pairs2"]
  dl = got["dl"] + got["resolve"]
  printf "row\tKIVTUNER start-up instructions\t%s\t-\t≤ 5 M\t%s\n", mega(total), total <= 5e6 ? "ok" : "miss"
  printf "row\tof them, the DOS-name lookup\t%s (%.0f%%)\t-\t-\t-\n", mega(got["lookup"]), 100 * got["lookup"] / total
  printf "row\tof them, colour pairs set up at start\t%s\t-\t-\t-\n", mega(pairs)
  printf "row\tof them, dynamic loading\t%s\t-\t-\t-\n", mega(dl)
}'
