#!/usr/bin/env bash
# Builds the Debian package of the Linux program, thermolyx_VERSION_ARCH.deb, with
# debhelper from a clean copy of the source tree (the files git tracks or would
# track: never a build/ folder), checks it with lintian (no error and no warning may
# remain) and prints its path.
#   scripts/build-deb.sh [--version VERSION] [--out FOLDER]
# The package's version is the project version (THERMOLYX_PROJECT_VERSION in
# CMakeLists.txt): debian/changelog is written from it here, and the binary is
# built with it, so it is defined once.
#   --version VERSION  another version (the package test's older release)
#   --out FOLDER       where the package goes (default build/deb)
set -euo pipefail
cd "$(dirname "$0")/.."

usage() { sed -n '6p;10,11p' "$0" >&2; exit 2; }
version=
out=build/deb
while [ $# -gt 0 ]; do
    case $1 in
    --version) version=${2:?$(usage)}; shift 2 ;;
    --out) out=${2:?$(usage)}; shift 2 ;;
    *) usage ;;
    esac
done
version=${version:-$(scripts/project-version.sh)}
[[ $version =~ ^[0-9]+(\.[0-9]+){0,3}$ ]] ||
    { echo "build-deb: '$version' is not a version CMake takes (1 to 4 numbers joined by dots)" >&2; exit 1; }

mkdir -p "$out"
out=$(cd "$out" && pwd)
# dpkg-buildpackage writes the package beside the source folder.
source_tree=$out/thermolyx-$version
rm -rf "$source_tree"
mkdir "$source_tree"
git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
    tar --null -T - -cf - | tar -xf - -C "$source_tree"

# The changelog's date is the last commit's, so that one tree builds one package.
cat >"$source_tree/debian/changelog" <<CHANGELOG
thermolyx ($version) unstable; urgency=medium

  * Release $version.

 -- $(sed -n 's/^Maintainer: //p' debian/control)  $(git log -1 --format=%aD)
CHANGELOG

arch=$(dpkg --print-architecture)
package=$out/thermolyx_${version}_$arch.deb
rm -f "$package"
(cd "$source_tree" && dpkg-buildpackage --build=binary --no-sign) >"$out/build-$version.log" 2>&1 ||
    { tail -n 40 "$out/build-$version.log" >&2; echo "build-deb: dpkg-buildpackage failed; the whole log: $out/build-$version.log" >&2; exit 1; }
rm -rf "$source_tree"

echo "build-deb: lintian $package" >&2
lintian --fail-on error,warning --display-info "$package" >&2 ||
    { echo "build-deb: lintian found errors or warnings in $package" >&2; exit 1; }
echo "$package"
