#!/usr/bin/env bash
# Runs every benchmark against a build: bench/run.sh [build directory]. Each one prints its
# figures; the run fails when one of them misses its goal.
set -u
build=${1:-build}
here=$(dirname "$0")
status=0

"$here/radixer.sh" "$build" || status=1
"$here/peekmvx.sh" "$build" || status=1
"$here/terminal.sh" "$build" || status=1
"$here/view.sh" "$build" || status=1

exit $status
