#!/usr/bin/env bash
# Starts the suite's main program from a build: KIVTUNER in a scratch directory when it
# exists, else the key probe, else RADIXER's help.
set -eu
build=${1:-build}
bin="$build/bin"
if [ -x "$bin/kivtuner" ]; then
  scratch="$build/scratch"
  mkdir -p "$scratch"
  cd "$scratch" && exec "../bin/kivtuner"
elif [ -x "$bin/keyprobe" ]; then
  exec "$bin/keyprobe"
else
  exec "$bin/radixer" '/?'
fi
