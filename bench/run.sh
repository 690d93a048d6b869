#!/usr/bin/env bash
# Runs every benchmark against a build and prints one table: each figure beside its peer or
# floor measured in the same run. bench/run.sh [build directory]
#
# Each figure is measured by its own script or function and prints rows of the form
#   row <TAB> figure <TAB> now <TAB> peer or floor <TAB> goal <TAB> ok|miss|-
# (anything else it prints goes to the terminal as it is). The run fails when a goal is missed.
#   bench/terminal.sh  KIVTUNER against dialog: start, first frame, Down move, typed character,
#                      wake-ups while idle, instructions and dynamic loading (terminal_bench.cpp)
#   bench/peekmvx.sh   PEEKMVX, last of 1,000,000 screens against a one-screen library
#   bench/radixer.sh   RADIXER against a static C program doing the same conversion
#   bench/paste.sh     a 1 MiB paste into a KIVTUNER form field against cat (paste_bench.cpp)
# Timed figures run the program and its peer in turn, round by round, and give medians with the
# spread of the rounds; the machine's load before and after the run is printed with the table,
# as a busy machine can move the timed goals (the instruction and byte counts do not move).
set -u
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)

# The peer dialog is installed by terminal.sh, the one figure script that runs it.
rows=$(mktemp)
trap 'rm -f "$rows"' EXIT
load() { cut -d' ' -f1-3 /proc/loadavg 2>/dev/null || echo unknown; }
load_before=$(load)
status=0
for script in terminal.sh peekmvx.sh radixer.sh view.sh paste.sh; do
  # Rows are kept for the table; whatever else a script says goes on to the terminal.
  if ! "$here/$script" "$build" | tee -a "$rows" | grep -v '^row	'; then :; fi
  [ "${PIPESTATUS[0]}" = 0 ] || { echo "bench: $script failed" >&2; status=1; }
done

echo
echo "Load average (1, 5, 15 minutes) on $(nproc) processors: $load_before before the run," \
  "$(load) after it"
echo
echo "| Figure | Now | Peer or floor | Goal | Met |"
echo "|---|---|---|---|---|"
awk -F '\t' '$1 == "row" {
  met = $6 == "ok" ? "yes" : $6 == "miss" ? "**no**" : ""
  printf "| %s | %s | %s | %s | %s |\n", $2, $3, $4, $5, met
}' "$rows"
grep -q '	miss$' "$rows" && status=1
exit $status
