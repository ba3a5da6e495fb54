#!/usr/bin/env bash
# Builds thermolyx with the display emulator (build/linux-run, no sanitizers) and runs
# it against this machine's own /sys and /proc: first `thermolyx doctor`, which says
# what it could read and what is missing, then the daemon in the foreground with two
# emulated displays whose reports go to the terminal. Ctrl-C ends it.
#   scripts/run-linux.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
tree=build/linux-run
cmake -S . -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTHERMOLYX_TESTS=OFF \
    -DTHERMOLYX_SANITIZE=OFF -DTHERMOLYX_EMULATED_DISPLAY=ON >/dev/null
cmake --build "$tree" --target thermolyx >/dev/null
mkdir -p "$tree/run"
config=$tree/run/thermolyx.conf
[ -f "$config" ] || cp app/linux/thermolyx.conf "$config"
options=(--config "$config" --run-dir "$tree/run")
echo "== thermolyx doctor (this machine's /sys and /proc)"
THERMOLYX_EMULATED_DISPLAYS=2 "$tree/app/linux/thermolyx" doctor "${options[@]}" || true
echo "== thermolyx run, two emulated displays (Ctrl-C ends it)"
export THERMOLYX_EMULATED_DISPLAYS=2
if [ $# -gt 0 ]; then
    exec timeout -s INT "$1" "$tree/app/linux/thermolyx" run "${options[@]}"
fi
exec "$tree/app/linux/thermolyx" run "${options[@]}"
