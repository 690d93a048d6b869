#!/usr/bin/env bash
# The tree's habits, each runnable on its own (make test runs the checks):
#   scripts/check-style.sh format             every source file as .clang-format lays it out
#   scripts/check-style.sh format --fix       lays them out so (clang-format -i)
#   scripts/check-style.sh tidy BUILD [JOBS]  no finding of .clang-tidy's checks in the files
#                                             BUILD compiles (its compile_commands.json)
#   scripts/check-style.sh tidy BUILD JOBS --fix   applies the fixes clang-tidy offers; read
#                                             them before committing, then run format --fix
# A check whose tool is missing says so and passes, unless STYLE_TOOLS_REQUIRED=1.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mode=${1:-}

missing() {
  echo "== Style: $1 not installed (Debian: $2), check skipped"
  [ "${STYLE_TOOLS_REQUIRED:-0}" != 1 ] || exit 1
  exit 0
}

case "$mode" in
format)
  command -v clang-format >/dev/null || missing clang-format clang-format
  cd "$root"
  mapfile -d '' files < <(find src tests tools bench fuzz -type f \
    \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print0 | sort -z)
  if [ "${2:-}" = --fix ]; then
    clang-format -i "${files[@]}"
  else
    clang-format --dry-run -Werror "${files[@]}"
  fi
  ;;
tidy)
  build=${2:?the build folder whose compile_commands.json names the files}
  jobs=${3:-4}
  command -v run-clang-tidy >/dev/null || missing run-clang-tidy clang-tidy
  [ -f "$build/compile_commands.json" ] || {
    echo "== Style: $build/compile_commands.json missing (configure $build with cmake first)"
    exit 1
  }
  fix=()
  [ "${4:-}" != --fix ] || fix=(-fix)
  log=$(mktemp)
  trap 'rm -f "$log"' EXIT
  echo "== clang-tidy over src, tests, tools and bench ($jobs at once)"
  status=0
  run-clang-tidy -p "$build" -j "$jobs" -quiet "${fix[@]}" "$root/(src|tests|tools|bench)/" \
    >"$log" 2>&1 || status=$?
  # Only the findings, each once (a header's finding comes from every file that includes it).
  findings=$(sed 's/\x1b\[[0-9;]*m//g' "$log" | grep -E '^[^ ]+:[0-9]+:[0-9]+: (warning|error): ' | sort -u || true)
  if [ "$status" -ne 0 ] || [ -n "$findings" ]; then
    if [ -n "$findings" ]; then
      echo "$findings"
      echo "== clang-tidy: $(echo "$findings" | wc -l) finding(s)"
    else
      sed 's/\x1b\[[0-9;]*m//g' "$log" | tail -40
      echo "== clang-tidy failed"
    fi
    exit 1
  fi
  echo "== clang-tidy: no finding"
  ;;
*)
  sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'
  exit 2
  ;;
esac
