#!/usr/bin/env bash
# The terminal back-end: bytes written for a full 80x25 frame and for a change of one cell,
# and the time from a program's start to its first frame, measured in a pseudo-terminal.
set -euo pipefail
build=${1:-build}
for bin in terminal_bench keyprobe term_fixture; do
  if [ ! -x "$build/bin/$bin" ]; then
    echo "terminal.sh: $build/bin/$bin is missing; build first (make bench)" >&2
    exit 1
  fi
done
exec "$build/bin/terminal_bench"
