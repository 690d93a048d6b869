#!/bin/sh
# Builds the fuzz targets with clang and runs them.
#   fuzz/run.sh test BUILD RUNS JOBS     every seed of fuzz/corpus/TARGET once, then RUNS new
#                                         inputs from a fixed seed (the step of make test)
#   fuzz/run.sh time BUILD SECONDS JOBS  each target for SECONDS, the inputs it finds kept in
#                                         BUILD/corpus/TARGET (make fuzz)
# A target that crashes, leaks or breaks one of its rules fails the run; the input that did it
# is left as BUILD/artifacts/TARGET-crash-... and its log in BUILD/logs/TARGET.log.
set -eu
mode=$1
build=$2
amount=$3
jobs=$4
corpora=fuzz/corpus

# Without clang the test run goes on without this step; make fuzz cannot.
unable() {
  if [ "$mode" = test ]; then
    echo "== Fuzzing skipped: $1"
    exit 0
  fi
  echo "== Cannot fuzz: $1"
  exit 1
}
cxx=$(command -v clang++ || true)
[ -n "$cxx" ] || unable "no clang++ (the fuzz targets need clang and its libFuzzer runtime)"
# The targets' scratch files: in a folder of their own, removed at the end. Its name is in
# capitals, as the programs spell a DOS name: a path found as it is needs no search of a
# large temporary folder for a name in another case.
scratch=${TMPDIR:-/tmp}/FUZZ$$
mkdir -p "$scratch"
trap 'rm -rf "$scratch"' EXIT
probe=$scratch/PROBE
mkdir -p "$probe"
printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' \
  >"$probe/probe.cpp"
"$cxx" -fsanitize=fuzzer "$probe/probe.cpp" -o "$probe/probe" 2>/dev/null ||
  unable "$cxx has no libFuzzer runtime (Debian: libclang-rt-dev)"

cmake -S fuzz -B "$build" -DCMAKE_CXX_COMPILER="$cxx" >/dev/null
cmake --build "$build" -j "$jobs"
mkdir -p "$build/logs" "$build/artifacts"

targets=$(cd fuzz && ls ./*_fuzzer.cpp | sed 's|^\./||; s|\.cpp$||')

# One target: its seeds replayed, then new inputs. Prints one line; returns non-zero on a find.
run_target() {
  name=$1
  log=$build/logs/$name.log
  seeds=$corpora/$name
  set -- -artifact_prefix="$build/artifacts/$name-" -timeout=10 -print_final_stats=1
  if [ -f "fuzz/dict/$name.dict" ]; then set -- "$@" -dict="fuzz/dict/$name.dict"; fi
  TMPDIR=$scratch/$(echo "$name" | tr a-z A-Z)
  export TMPDIR
  mkdir -p "$TMPDIR"
  count=0
  seedarg=
  if [ -d "$seeds" ]; then
    count=$(find "$seeds" -type f | wc -l)
    seedarg=$seeds
  fi
  if [ "$mode" = test ]; then
    # New inputs go to a scratch folder; the committed seeds are only read.
    work=$build/scratch/$name
    rm -rf "$work"
    mkdir -p "$work"
    if [ "$count" -gt 0 ] && ! "$build/$name" "$@" -runs=0 "$seeds" >"$log" 2>&1; then
      echo "fuzz $name: replaying its $count seeds FAILED (log: $log)"
      tail -n 40 "$log"
      return 1
    fi
    if ! "$build/$name" "$@" -seed=1 -runs="$amount" "$work" $seedarg >>"$log" 2>&1; then
      echo "fuzz $name: FAILED within $amount inputs (log: $log)"
      tail -n 40 "$log"
      return 1
    fi
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    echo "fuzz $name: $count seeds replayed, $execs inputs run, no failure"
  else
    work=$build/corpus/$name
    mkdir -p "$work"
    if ! "$build/$name" "$@" -max_total_time="$amount" "$work" $seedarg >"$log" 2>&1; then
      echo "fuzz $name: FAILED (log: $log)"
      tail -n 40 "$log"
      return 1
    fi
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    echo "fuzz $name: $execs inputs in ${amount}s, corpus $(find "$work" -type f | wc -l) inputs in $work"
  fi
}

if [ "$mode" = test ]; then
  echo "== Fuzzing: every seed corpus replayed, then $amount new inputs for each target"
else
  echo "== Fuzzing: each target for $amount seconds, $jobs at a time"
fi
# The targets run side by side, as many at a time as there are jobs; each prints when done.
failed=$build/failed
rm -f "$failed"
running=0
for name in $targets; do
  (run_target "$name" || touch "$failed") &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait
    running=0
  fi
done
wait
if [ -e "$failed" ]; then
  echo "== Fuzzing found a failure; see above"
  exit 1
fi
echo "== Fuzzing: no failure"
