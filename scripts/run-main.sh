#!/usr/bin/env bash
# Starts the suite's main program from a build: KIVTUNER in a scratch directory when it
# exists, else the key probe, else RADIXER's help.
set -eu
build=${1:-build}
bin="$build/bin"
if [ -x "$bin/kivtuner" ]; then
  # A copy of the program with its help library and printer definitions, so that its home
  # directory is the scratch directory too: KIV.CFG, DEBUG.TXT and saved screens are made
  # there, never beside the build's own files or in the user's directories.
  scratch="$build/scratch"
  mkdir -p "$scratch"
  cp -f "$bin/kivtuner" "$scratch/"
  for companion in "$bin"/KIVTUNER.MV? "$bin"/*.PRT; do
    if [ -e "$companion" ]; then cp -f "$companion" "$scratch/"; fi
  done
  # The user's own settings directory is looked in too; the scratch one stands in for it.
  cd "$scratch" && XDG_CONFIG_HOME="$PWD/config" exec ./kivtuner
elif [ -x "$bin/keyprobe" ]; then
  exec "$bin/keyprobe"
else
  exec "$bin/radixer" '/?'
fi
