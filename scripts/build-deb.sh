#!/usr/bin/env bash
# Builds the Debian package kivsuite_VERSION_ARCH.deb (and its -dbgsym) into OUT from a copy of
# the tree made there: dpkg-buildpackage writes beside the tree it builds and leaves its
# build directory inside it, so the checkout itself stays as it was and nothing lands in its
# parent. Prints the path of the .deb.
# Usage: build-deb.sh SOURCE_DIR OUT_DIR [JOBS]
set -euo pipefail
src=$(realpath "$1")
mkdir -p "$2"
out=$(realpath "$2")
jobs=${3:-$(nproc)}

version=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)
copy="$out/kivsuite-${version%-*}"
rm -rf "$copy" "$out"/kivsuite_"$version"_* "$out"/kivsuite-dbgsym_"$version"_*
mkdir -p "$copy"
# What the checkout holds, without its builds: the files git knows or would take, or, outside
# git, everything but build/ and the output folder.
if git -C "$src" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  # shellcheck disable=SC2016
  (cd "$src" && git ls-files -z --cached --others --exclude-standard |
    xargs -0 -r sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' sh |
    tar --null -T - -cf -) | tar -C "$copy" -xf -
else
  tar -C "$src" --exclude=./build --exclude="./${out#"$src"/}" -cf - . | tar -C "$copy" -xf -
fi

cd "$copy"
if ! DEB_BUILD_OPTIONS="nocheck parallel=$jobs" dpkg-buildpackage -us -uc -b >"$out/build.log" 2>&1
then
  tail -n 40 "$out/build.log" >&2
  echo "build-deb: dpkg-buildpackage failed; the whole log is $out/build.log" >&2
  exit 1
fi
cd "$out"
rm -rf "$copy"
echo "$out/kivsuite_${version}_$(dpkg --print-architecture).deb"
