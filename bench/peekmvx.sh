#!/usr/bin/env bash
# PEEKMVX showing the last screen of a library of 100,000 screens, as a whole process in a
# pseudo-terminal: start to screen shown at most 20 ms; the bytes it writes for the screen.
set -euo pipefail
build=${1:-build}
for bin in peekmvx peekmvx_bench; do
  if [ ! -x "$build/bin/$bin" ]; then
    echo "peekmvx.sh: $build/bin/$bin is missing; build first (make bench)" >&2
    exit 1
  fi
done
exec "$build/bin/peekmvx_bench" "$build/bin/peekmvx"
