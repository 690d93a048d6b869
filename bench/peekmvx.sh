#!/usr/bin/env bash
# PEEKMVX showing the last of 1,000,000 screens beside the same screen in a library of one
# screen: start to screen shown, and the largest memory of the process. The libraries are
# written by one process and measured from another, which never held them.
set -euo pipefail
build=${1:-build}
for bin in peekmvx peekmvx_bench; do
  if [ ! -x "$build/bin/$bin" ]; then
    echo "peekmvx.sh: $build/bin/$bin is missing; build first (make bench)" >&2
    exit 1
  fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bin/peekmvx_bench" make "$work"
exec "$build/bin/peekmvx_bench" run "$(cd "$build/bin" && pwd)/peekmvx" "$work"
