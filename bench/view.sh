#!/usr/bin/env bash
# The 25-row screen in windows of 24 rows beside 25: time to the first frame and the bytes of
# a frame that moves the row left out, measured in a pseudo-terminal.
set -euo pipefail
build=${1:-build}
for bin in view_bench term_fixture; do
  if [ ! -x "$build/bin/$bin" ]; then
    echo "view.sh: $build/bin/$bin is missing; build first (make bench)" >&2
    exit 1
  fi
done
exec "$build/bin/view_bench"
