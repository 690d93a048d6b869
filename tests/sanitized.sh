#!/bin/sh
# The whole suite (unit, program and pseudo-terminal tests) again, on binaries built with
# AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer. Every executable of that
# build writes its reports into BUILD/sanitizer-reports, whatever environment it was started
# with; the run fails when a test fails or when that folder holds a report afterwards.
#   tests/sanitized.sh BUILD JOBS
set -eu
build=$1
jobs=$2
reports=$build/sanitizer-reports

# clang's runtime writes the reports of both sanitizers where they are told to; with g++ the
# undefined-behaviour reports of the programs the tests start reach only their standard error.
cxx=$(command -v clang++ || command -v g++ || echo c++)
# CMake keeps the compiler a build folder was first configured with.
if [ -f "$build/CMakeCache.txt" ] &&
  ! grep -q "^CMAKE_CXX_COMPILER:[A-Z]*=$cxx\$" "$build/CMakeCache.txt"; then
  rm -rf "$build"
fi
cmake -S . -B "$build" -DSANITIZE=ON -DCMAKE_CXX_COMPILER="$cxx" >/dev/null
cmake --build "$build" -j "$jobs"

rm -rf "$reports"
mkdir -p "$reports"
chmod 1777 "$reports" # tests run some programs as an ordinary user
echo "== The whole suite on sanitized binaries ($cxx: ASan, LeakSanitizer, UBSan)"
status=0
(cd "$build" && ctest --output-on-failure -j "$jobs") || status=$?

count=$(find "$reports" -type f | wc -l)
if [ "$count" -gt 0 ]; then
  for report in "$reports"/*; do
    echo "---- $report"
    cat "$report"
  done
  echo "== Sanitized suite: $count report(s) from the tests and the programs they started, in $reports"
  exit 1
fi
echo "== Sanitized suite: no sanitizer report from the tests or the programs they started"
exit "$status"
