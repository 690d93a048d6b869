#!/usr/bin/env bash
# RADIXER against /usr/bin/printf writing the same bytes for the same conversion: wall time
# (hyperfine, whole processes side by side) and instructions (valgrind's callgrind, which
# counts the same on every run). Prints both ratios radixer / printf; 1.0 or less means
# RADIXER is not slower.
set -euo pipefail

build=${1:-build}
radixer="$build/bin/radixer"
printf_bin=/usr/bin/printf
if [ ! -x "$radixer" ]; then
  echo "radixer.sh: $radixer is missing; build first (make)" >&2
  exit 1
fi
for tool in hyperfine valgrind; do
  command -v "$tool" >/dev/null || { echo "radixer.sh: $tool is missing (make deps)" >&2; exit 1; }
done

# The same conversion both ways: "#123" to hexadecimal, output piped as in a script.
radixer_args=('#123')
printf_args=('\n#%d = $%X\n' 123 123)
want=$("$radixer" "${radixer_args[@]}" | od -c)
got=$("$printf_bin" "${printf_args[@]}" | od -c)
if [ "$want" != "$got" ]; then
  echo "radixer.sh: the two commands do not write the same bytes" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Wall time. No shell in between, so only the two processes are measured.
if ! hyperfine --shell=none --warmup 50 --runs 1000 --style basic \
  --command-name radixer "$radixer '#123'" \
  --command-name printf "$printf_bin '\\n#%d = \$%X\\n' 123 123" \
  --export-csv "$work/wall.csv" >"$work/hyperfine.txt" 2>&1; then
  cat "$work/hyperfine.txt" >&2
  exit 1
fi
mean_of() { awk -F, -v name="$1" '$1 == name { print $2 }' "$work/wall.csv"; }
wall_radixer=$(mean_of radixer)
wall_printf=$(mean_of printf)

# Instructions of the whole process, start-up and dynamic loading included.
instructions() {
  valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.%p" "$@" 2>&1 >/dev/null |
    awk '/Collected :/ { print $NF }'
}
ir_radixer=$(instructions "$radixer" "${radixer_args[@]}")
ir_printf=$(instructions "$printf_bin" "${printf_args[@]}")

awk -v wr="$wall_radixer" -v wp="$wall_printf" -v ir="$ir_radixer" -v ip="$ir_printf" 'BEGIN {
  printf "RADIXER against printf, converting #123 (ratio radixer / printf; at most 1.0 to pass)\n"
  printf "  wall time     radixer %8.1f us   printf %8.1f us   ratio %.3f\n", wr * 1e6, wp * 1e6, wr / wp
  printf "  instructions  radixer %10d   printf %10d   ratio %.3f\n", ir, ip, ir / ip
  exit (wr / wp <= 1.0 && ir / ip <= 1.0) ? 0 : 1
}'
