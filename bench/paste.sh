#!/usr/bin/env bash
# A 1 MiB paste into a KIVTUNER form field against cat reading the same bytes, in a
# pseudo-terminal (paste_bench.cpp).
set -euo pipefail
build=${1:-build}
for bin in paste_bench kivtuner KIVTUNER.MVI; do
  if [ ! -e "$build/bin/$bin" ]; then
    echo "paste.sh: $build/bin/$bin is missing; build first (make bench)" >&2
    exit 1
  fi
done
exec "$build/bin/paste_bench"
