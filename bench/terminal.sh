#!/usr/bin/env bash
# The terminal back-end against dialog, measured in a pseudo-terminal: KIVTUNER's start to its
# main menu, the bytes of its first frame, of a Down move and of a typed character, its
# wake-ups while idle and its instructions, each beside dialog's (installed here from Debian
# when it is missing and we may), plus the key probe's bytes for a full repaint and one cell.
set -euo pipefail
build=${1:-build}
for bin in terminal_bench kivtuner KIVTUNER.MVI term_fixture; do
  if [ ! -e "$build/bin/$bin" ]; then
    echo "terminal.sh: $build/bin/$bin is missing; build first (make bench)" >&2
    exit 1
  fi
done
if [ ! -x /usr/bin/dialog ]; then
  if [ "$(id -u)" = 0 ]; then
    echo "terminal.sh: installing dialog" >&2
    apt-get install -y -qq dialog >/dev/null 2>&1 ||
      { apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq dialog >/dev/null; }
  else
    echo "terminal.sh: dialog is missing (apt-get install dialog as root); its rows will miss" >&2
  fi
fi
exec "$build/bin/terminal_bench"
