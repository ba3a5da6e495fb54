#!/usr/bin/env bash
# Sets the machine up, builds Thermolyx with the display emulator in place of hidapi,
# and runs it under Wine beside the stand-in sensor server, so that a newcomer sees the
# readings reach "the display". That build is for running and testing only and is
# never shipped (the shipped product is build/win).
#   scripts/run.sh [--seconds N] [--displays N] [--hwinfo] [--no-setup]
# --seconds N   stop the program after N seconds (default: run until Ctrl-C)
# --displays N  emulated displays plugged in at start (default 1)
# --hwinfo      an emulated HWiNFO publishes its shared memory (an Intel desktop's
#               readings) and the sensor server takes its numbers from there
# --no-setup    skip scripts/setup.sh (the packages are there already)
# While it runs, writing a count into the control file it names plugs emulated
# displays in or out, and the program hears of it as it would of a real display.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

seconds=
displays=1
monitor=
setup=yes
while [ $# -gt 0 ]; do
    case $1 in
        --seconds) seconds=${2:?--seconds needs a number}; shift 2 ;;
        --displays) displays=${2:?--displays needs a number}; shift 2 ;;
        --hwinfo) monitor=hwinfo; shift ;;
        --no-setup) setup=no; shift ;;
        *) echo "run.sh: unknown argument '$1'" >&2; exit 2 ;;
    esac
done

say() { printf 'run.sh: %s\n' "$*"; }

# --- Set-up and build ---------------------------------------------------------------

if [ "$setup" = yes ]; then
    say "installing what the build needs (scripts/setup.sh)"
    scripts/setup.sh
fi

. scripts/windows-suites.sh
if [[ " $windows_suites " == *" 32 "* ]]; then
    bits=32 toolchain=cmake/mingw-i686-posix.cmake arch=win32
else
    bits=64 toolchain=cmake/mingw-x86_64-posix.cmake arch=win64
fi
say "$windows_suites_why; running the ${bits}-bit build"

tree=build/run$bits
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}
# The toolchain counts only when a tree is first configured; given again, CMake warns
# that it went unused.
configure=(-DCMAKE_BUILD_TYPE=Release -DTHERMOLYX_TESTS=OFF -DTHERMOLYX_EMULATED_DISPLAY=ON)
[ -f "$tree/CMakeCache.txt" ] || configure+=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain")
cmake -S . -B "$tree" "${configure[@]}" >/dev/null
cmake --build "$tree"
[ -z "$monitor" ] || cmake --build "$tree" --target monitor_emulator

exec scripts/run-under-wine.sh "$tree" "$arch" "$displays" "$seconds" "$monitor"

