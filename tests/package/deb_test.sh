#!/usr/bin/env bash
# The Debian package as make deb builds it: lintian finds no error and no warning, and the
# .deb unpacked into a scratch root lays the suite out as `make install PREFIX=/usr` does, with
# stripped programs whose debug information is in the -dbgsym package. The build leaves the
# checkout and the folder around it as they were.
# Usage: deb_test.sh SOURCE_DIR OUT_DIR JOBS
set -u
src=$(realpath "$1") out=$2 jobs=$3
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# dpkg-buildpackage's own outputs land in the folder above the tree it builds; only those
# are looked for there, since that folder may be shared (a clone in /tmp).
tree_state() {
  git -C "$src" status --porcelain --ignored=no 2>/dev/null
  find "$src/.." -maxdepth 1 \( -name 'kivsuite*' -o -name '*.deb' -o -name '*.ddeb' \
    -o -name '*.changes' -o -name '*.buildinfo' -o -name '*.dsc' \) -printf '%f\n' | sort
}
before=$(tree_state)
deb=$(MAKEFLAGS="" "$src/scripts/build-deb.sh" "$src" "$out" "$jobs") || exit 1
[[ $(tree_state) == "$before" ]] || fail "the build changed the checkout or its parent folder"

version=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)
arch=$(dpkg --print-architecture)
[[ $deb == */kivsuite_${version}_$arch.deb && -f $deb ]] || fail "no kivsuite_${version}_$arch.deb"
dbgsym=${deb%/*}/kivsuite-dbgsym_${version}_$arch.deb
[[ -f $dbgsym ]] || fail "no debug symbol package beside it"

# Errors and warnings only; lintian's information and experimental tags pass.
findings=$(lintian --fail-on none "$deb" 2>/dev/null | grep -E '^[EW]: ')
[[ -z $findings ]] || fail "lintian:"$'\n'"$findings"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root/pkg" && dpkg-deb -x "$dbgsym" "$root/dbg" || exit 1
usr=$root/pkg/usr
for file in KIVTUNER.MVI KIVTUNER.MVT EPSON.PRT; do
  [[ -f $usr/lib/kivsuite/$file ]] || fail "no lib/kivsuite/$file"
done
for page in "$src"/man/*.1; do
  name=${page##*/}
  [[ -f $usr/share/man/man1/$name.gz ]] || fail "no manual page $name"
done
for prog in kivtuner peekmvx radixer; do
  cmp -s "$src/completion/kivsuite.bash" "$usr/share/bash-completion/completions/$prog" ||
    fail "no bash completion for $prog"
done
cmp -s "$src/completion/_kivsuite" "$usr/share/zsh/vendor-completions/_kivsuite" ||
  fail "no zsh completion where Debian's zsh looks"
grep -q '^License: MIT$' "$usr/share/doc/kivsuite/copyright" || fail "copyright names no MIT licence"

for prog in kivtuner peekmvx radixer mvxmake keyprobe; do
  program=$usr/lib/kivsuite/$prog
  [[ -x $program ]] || { fail "no lib/kivsuite/$prog"; continue; }
  [[ $(readlink "$usr/bin/$prog") == ../lib/kivsuite/$prog ]] || fail "bin/$prog is no relative link"
  [[ $("$usr/bin/$prog" --version) == "$prog ${version%-*}" ]] ||
    fail "$prog --version does not give the package's version ${version%-*}"
  sections=$(readelf -S --wide "$program")
  grep -qE '\.(symtab|debug_info) ' <<<"$sections" && fail "$prog is not stripped"
  # The debug information the stripping took, under the program's build id.
  id=$(readelf -n "$program" | sed -n 's/.*Build ID: \([0-9a-f]*\).*/\1/p')
  debug=$root/dbg/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug
  readelf -S --wide "$debug" 2>/dev/null | grep -q '\.debug_info ' ||
    fail "kivsuite-dbgsym holds no debug information for $prog (build id ${id:-none})"
done
exit $((failures > 0))
