#!/usr/bin/env bash
# The terminal figures of KIVTUNER beside `dialog --menu` with the same 15 items, in an 80 x 25
# pseudo-terminal with TERM=xterm-256color; then the key probe's back-end figures. Each figure
# is one function of terminal_bench.cpp, named here.
set -euo pipefail
build=${1:-build}
for bin in terminal_bench kivtuner keyprobe term_fixture; do
  if [ ! -x "$build/bin/$bin" ]; then
    echo "terminal.sh: $build/bin/$bin is missing; build first (make bench)" >&2
    exit 1
  fi
done
exec "$build/bin/terminal_bench" start first-frame down typed idle backend
