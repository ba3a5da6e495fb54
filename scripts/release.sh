#!/usr/bin/env bash
# Makes a release of the 32-bit product and of the Linux program in one folder,
# build/release/VERSION/:
#   Software-VERSION.exe          the installer (per-machine, under Program Files)
#   Thermolyx-VERSION-portable.zip  dist/ for users who want no installer
#   update-server/HOST/PATH/      the update server's files below each base URL, to
#                                 be served as they are: "version", the package and,
#                                 when signed, its ".sig"
#   thermolyx_VERSION_ARCH.deb    the Linux program's Debian package (scripts/build-deb.sh)
# The binaries in all of them are stripped of their symbols; each file's size is printed.
#   scripts/release.sh [--tree TREE] [--out FOLDER] [VERSION]
# VERSION is the project version (THERMOLYX_PROJECT_VERSION in CMakeLists.txt), which
# is compiled into every binary: one change there bumps everything. Given here, it must
# equal that version; the script stops otherwise rather than publish mislabelled files.
#   --tree TREE   release from this configured tree, building only it, instead of
#                 running scripts/build.sh for build/win; such a tree may carry a version
#                 of its own (THERMOLYX_VERSION), which is then the release's version
#   --out FOLDER  write the release there instead of build/release/VERSION
#   THERMOLYX_PUBLISHER_PRIVATE_KEY=KEY.pem  signs both packages; required when the build
#                                 was configured with THERMOLYX_PUBLISHER_KEY, and it
#                                 must be that key's private half
#   THERMOLYX_FIRMWARE_VERSION=N  the version the published firmware package carries
#                                 (default 105; decimal digits, the display's two bytes
#                                 in hex); its tool is the stand-in FirmwareUpdateTool.exe
# The base URLs and the key come from the tree's CMake cache.
set -euo pipefail
cd "$(dirname "$0")/.."

fail() { echo "release: $*" >&2; exit 1; }

usage() { sed -n '11,19p' "$0" >&2; exit 2; }
tree=
out=
while [ $# -gt 0 ]; do
    case $1 in
    --tree) tree=${2:?$(usage)}; shift 2 ;;
    --out) out=${2:?$(usage)}; shift 2 ;;
    -*) usage ;;
    *) break ;;
    esac
done
[ $# -le 1 ] || usage

project_version=$(scripts/project-version.sh) || exit 1
firmware_version=${THERMOLYX_FIRMWARE_VERSION:-105}
[[ $firmware_version =~ ^[0-9]{1,10}$ ]] || fail "THERMOLYX_FIRMWARE_VERSION must be 1 to 10 decimal digits, not '$firmware_version'"

if [ -z "$tree" ]; then
    scripts/build.sh
    tree=build/win
    shipped_tree=1
fi
[ -f "$tree/CMakeCache.txt" ] || fail "$tree is not a configured build tree"
tree=$(cd "$tree" && pwd)
cache() { sed -n "s/^$1:[A-Z]*=//p" "$tree/CMakeCache.txt"; }

tree_version=$(cache THERMOLYX_VERSION)
if [ -n "${shipped_tree:-}" ] && [ -n "$tree_version" ]; then
    fail "$tree was configured with THERMOLYX_VERSION=$tree_version, a version for tests: configure it again with -DTHERMOLYX_VERSION="
fi
tree_version=${tree_version:-$project_version}
version=${1:-$tree_version}
[ "$version" = "$tree_version" ] ||
    fail "VERSION $version is not the version $tree and its binaries carry, $tree_version: change THERMOLYX_PROJECT_VERSION in CMakeLists.txt, which every binary, the installer and the packages take, and run again"
[[ $(cache THERMOLYX_EMULATED_DISPLAY) =~ ^([Oo][Nn]|[Tt][Rr][Uu][Ee]|[Yy]([Ee][Ss])?|1)$ ]] &&
    fail "$tree was configured with THERMOLYX_EMULATED_DISPLAY=ON: that program drives an emulated display instead of USB displays and is never shipped"

strip_tool=$(cache CMAKE_STRIP)
objdump=$(cache CMAKE_OBJDUMP)
software_url=$(cache THERMOLYX_SOFTWARE_UPDATE_URL)
firmware_url=$(cache THERMOLYX_FIRMWARE_UPDATE_URL)
publisher_key=$(cache THERMOLYX_PUBLISHER_KEY | tr 'A-F' 'a-f')
out=${out:-build/release/$version}

# The update server: each base URL's path below a folder named after its host. Two
# base URLs that land in one folder would share one "version" file.
server_folder() {
    local rest=${1#*://}
    echo "$out/update-server/${rest%/}"
}
[ "$(server_folder "$software_url")" != "$(server_folder "$firmware_url")" ] ||
    fail "the software and firmware base URLs ($software_url, $firmware_url) name one folder on the update server: the firmware's version file would overwrite the software's"

# Signing: the key the build verifies with and the key that signs must be one pair.
private_key=${THERMOLYX_PUBLISHER_PRIVATE_KEY:-}
if [ -n "$publisher_key" ]; then
    [ -n "$private_key" ] ||
        fail "the build verifies signatures (THERMOLYX_PUBLISHER_KEY), so unsigned packages would be refused: set THERMOLYX_PUBLISHER_PRIVATE_KEY"
    signing_key=$(scripts/sign-package.sh pubkey "$private_key")
    [ "${publisher_key#04}" = "${signing_key#04}" ] ||
        fail "$private_key is not the private half of the build's THERMOLYX_PUBLISHER_KEY"
elif [ -n "$private_key" ]; then
    fail "THERMOLYX_PUBLISHER_PRIVATE_KEY is set, but the build has no THERMOLYX_PUBLISHER_KEY and would not check signatures"
else
    echo "release: unsigned packages (the build has no THERMOLYX_PUBLISHER_KEY); see the README's security section" >&2
fi

if [ -z "${shipped_tree:-}" ]; then
    cmake --build "$tree"
fi
cmake --build "$tree" --target FirmwareUpdateTool

rm -rf "$out"
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The installed layout, stripped.
dist=$work/Thermolyx
cp -r "$tree/dist" "$dist"
while IFS= read -r -d '' binary; do
    "$strip_tool" --strip-all "$binary"
done < <(find "$dist" -type f \( -name '*.exe' -o -name '*.dll' \) -print0)
mapfile -t shipped < <(find "$dist" -type f \( -name '*.exe' -o -name '*.dll' \) | sort)
scripts/check-imports.sh "$objdump" "${shipped[@]}" >/dev/null

installer=$out/Software-$version.exe
cmake -DMAKENSIS="$(cache MAKENSIS_EXECUTABLE)" -DPRODUCT="$(cache THERMOLYX_PRODUCT_NAME)" \
    -DTARGET="$(cache THERMOLYX_INSTALLER_TARGET)" -DVERSION="$version" -DDIST="$dist" -DOUTFILE="$installer" \
    -P installer/make_installer.cmake
out=$(cd "$out" && pwd)
(cd "$work" && zip -q -r -X "$out/Thermolyx-$version-portable.zip" Thermolyx)

# publish FOLDER VERSION NAME EXE: the package NAME-VERSION.zip holding EXE as
# NAME-VERSION.exe at its top level, its signature, and the "version" file.
publish() {
    local folder=$1 package_version=$2 name=$3 exe=$4
    local stem=$name-$package_version
    mkdir -p "$folder" "$work/$stem"
    cp "$exe" "$work/$stem/$stem.exe"
    (cd "$work/$stem" && zip -q -X "$folder/$stem.zip" "$stem.exe")
    if [ -n "$private_key" ]; then
        scripts/sign-package.sh sign "$private_key" "$folder/$stem.zip"
    fi
    printf '%s' "$package_version" >"$folder/version"  # bare text, no line end
}
firmware_tool=$work/FirmwareUpdateTool.exe
cp "$tree/bin/FirmwareUpdateTool.exe" "$firmware_tool"
"$strip_tool" --strip-all "$firmware_tool"
publish "$(server_folder "$software_url")" "$version" Software "$installer"
publish "$(server_folder "$firmware_url")" "$firmware_version" FirmwareUpdateTool "$firmware_tool"

# The Linux program, of the same version, from a clean copy of the sources.
linux_package=$(scripts/build-deb.sh --version "$version" --out "$work/deb")
cp "$linux_package" "$out/"

echo "Release $version in $out, in bytes (dist/ as built -> stripped):"
(cd "$dist" && find . -type f | sort | while IFS= read -r file; do
    printf '%10d -> %10d  dist/%s\n' "$(stat -c %s "$tree/dist/$file")" "$(stat -c %s "$file")" "${file#./}"
done)
(cd "$out" && find . -type f | sort | while IFS= read -r file; do
    printf '%24d  %s\n' "$(stat -c %s "$file")" "${file#./}"
done)
echo "Serve update-server/<host>/ as the root of that host: the base URLs are $software_url and $firmware_url"
