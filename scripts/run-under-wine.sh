#!/usr/bin/env bash
# Runs Thermolyx.exe of a build tree made with the display emulator
# (-DTHERMOLYX_EMULATED_DISPLAY=ON) under Wine, beside the stand-in sensor server, and
# shows what the emulated displays receive. scripts/run.sh builds the tree and calls it.
#   scripts/run-under-wine.sh TREE win32|win64 [DISPLAYS] [SECONDS] [hwinfo]
# TREE holds dist/; the Wine prefix and the files of the run go into TREE too.
# DISPLAYS: emulated displays plugged in at start (default 1); SECONDS: stop after
# that long (default: run until Ctrl-C); hwinfo: TREE's emulated HWiNFO publishes its
# shared memory before the program starts, and the server reads it.
set -euo pipefail
cd "$(dirname "$0")/.."
tree=$(cd "${1:?usage: run-under-wine.sh TREE win32|win64 [DISPLAYS] [SECONDS]}" && pwd)
arch=${2:?usage: run-under-wine.sh TREE win32|win64 [DISPLAYS] [SECONDS]}
displays=${3:-1}
seconds=${4:-}
monitor=${5:-}
case $arch in
    win32) loader=/usr/lib/wine/wine ;;
    win64) loader=/usr/lib/wine/wine64 ;;
    *) echo "run-under-wine.sh: '$arch' is not win32 or win64" >&2; exit 2 ;;
esac
dist=$tree/dist

say() { printf 'run.sh: %s\n' "$*"; }

# The same rule as the sensor server's: a CPU temperature from a coretemp, k10temp or
# zenpower hwmon device; power from the first RAPL domain.
host_temperature_readable() {
    local folder name
    for folder in /sys/class/hwmon/hwmon*; do
        name=$(cat "$folder/name" 2>/dev/null) || continue
        case $name in coretemp* | k10temp* | zenpower*) ;; *) continue ;; esac
        cat "$folder/temp1_input" >/dev/null 2>&1 && return 0
    done
    return 1
}
host_power_readable() { cat /sys/class/powercap/intel-rapl:0/energy_uj >/dev/null 2>&1; }

# Waits up to $1 seconds for the command after it to succeed.
wait_for() {
    local limit=$1 waited=0
    shift
    until "$@"; do
        [ "$waited" -ge $((limit * 5)) ] && return 1
        sleep 0.2
        waited=$((waited + 1))
    done
}

# --- The display, the prefix and the files of this run -------------------------------

run=$tree/run
mkdir -p "$run"
reports=$run/display-reports.txt
control=$run/displays.txt
screenshot=$run/window.png
: >"$reports"
echo "$displays" >"$control"

xvfb_pid=
prefix_used=
# Whatever still runs in the run's own prefix (the program, its sensor server) ends
# with the script.
cleanup() {
    [ -n "$prefix_used" ] && wineserver -k 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ]; then
    # Xvfb picks a free display number and writes it to file descriptor 3.
    exec 3< <(Xvfb -displayfd 1 -screen 0 1920x1080x24 -nolisten tcp 2>/dev/null & echo "pid $!")
    read -r _ xvfb_pid <&3
    read -r number <&3
    export DISPLAY=:$number
    say "no X display: started Xvfb on $DISPLAY"
fi

export WINE_TEST_PREFIX=$tree/wineprefix WINE_TEST_ARCH=$arch
# Makes the prefix once (about 15 seconds the first time).
scripts/wine-run.sh cmd /c exit >/dev/null
export WINEPREFIX=$WINE_TEST_PREFIX WINEARCH=$arch WINELOADER=$loader WINEDEBUG=-all
prefix_used=yes
export WINEDLLOVERRIDES="mscoree,mshtml="
wine() { "$loader" "$@"; }
# Wine reaches the host's files through Z:.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

export THERMOLYX_EMULATED_DISPLAYS=$displays
export THERMOLYX_EMULATED_DISPLAY_REPORTS=$(windows_path "$reports")
export THERMOLYX_EMULATED_DISPLAY_CONTROL=$(windows_path "$control")

# --- Run -----------------------------------------------------------------------------

# Left-overs of an earlier run would hold the single-instance mutex or the sensor block.
wineserver -k 2>/dev/null || true

# What Wine and the program's sensor server print goes to a file, not the terminal.
output=$run/program-output.txt
: >"$output"
if [ -n "$monitor" ]; then
    "$loader" "$tree/bin/monitor_emulator.exe" "$monitor" intel >>"$output" 2>&1 &
    say "an emulated $monitor publishes an Intel desktop's readings (61 °C, 88 W, 37 %)"
fi
(cd "$dist" && exec "$loader" Thermolyx.exe) >>"$output" 2>&1 &
program_pid=$!
say "started $dist/Thermolyx.exe (Wine $arch, DISPLAY=$DISPLAY); what it prints goes to $output"

window_id() { xdotool search --onlyvisible --name '^DIGITAL$' 2>/dev/null | head -n 1; }
window_shown() { [ -n "$(window_id)" ]; }
if ! wait_for 60 window_shown; then
    say "the program's window did not appear within 60 seconds" >&2
    exit 1
fi

# The program starts its own server, which reads the host's sensors. Where the host
# has no readable CPU temperature (a virtual machine, a container), it is replaced
# by one that publishes the demo curve, so the numbers move.
# Wine 8's tasklist lists nothing; the host's process list shows the server by the
# Windows path the program started it with.
server_runs() { ps -eo args | grep -F "$(windows_path "$dist")" | grep -qi 'SensovoServer\.exe'; }
wait_for 20 server_runs || say "the program has not started its sensor server yet"
if [ -n "$monitor" ]; then
    say "sensor server: the emulated $monitor's readings"
elif host_temperature_readable; then
    power=$(host_power_readable && echo "RAPL energy counter" || echo "nowhere (shown as 0 W)")
    say "sensor server: the host's sensors (temperature from hwmon, power from $power, usage from /proc/stat)"
else
    say "sensor server: this host has no readable CPU temperature, so the stand-in server runs with -demo"
    wine taskkill /F /IM SensovoServer.exe >/dev/null 2>&1 || true
    (cd "$dist/Sensovo" && exec "$loader" SensovoServer.exe -demo) >>"$output" 2>&1 &
fi

say "each report the emulated display receives is written, decoded, to $reports"
if ! wait_for 30 test -s "$reports"; then
    say "no report reached the emulated display within 30 seconds" >&2
    exit 1
fi
# A few ticks, so that the window shows the readings the display shows.
sleep 3
# Asked now: Wine makes the X window afresh as it turns layered, so an earlier id may be gone.
read -r left top width height < <(xdotool getwindowgeometry --shell "$(window_id)" |
    awk -F= '/^X=/{x=$2} /^Y=/{y=$2} /^WIDTH=/{w=$2} /^HEIGHT=/{h=$2} END{print x, y, w, h}')
import -window root -crop "${width}x${height}+${left}+${top}" +repage "$screenshot"
say "screenshot of the window: $screenshot"
log="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Local/Caloryn Files/Thermolyx.log"
if [ -f "$log" ]; then
    say "the program's log: $log"
fi
say "plug emulated displays in or out: echo 2 > $control"

# Follow the reports until the time is up or Ctrl-C.
tail -n +1 -f "$reports" &
tail_pid=$!
if [ -n "$seconds" ]; then
    sleep "$seconds"
else
    trap 'echo' INT
    wait "$program_pid" || true
fi
kill "$tail_pid" 2>/dev/null || true

# An orderly exit: a close request, as a session sends at log-off; the program stops
# its sensor server on the way out.
wine taskkill /IM Thermolyx.exe >/dev/null 2>&1 || true
program_ended() { ! kill -0 "$program_pid" 2>/dev/null; }
wait_for 20 program_ended || say "the program did not end within 20 seconds"
say "done; the decoded reports stay in $reports"
