#!/usr/bin/env python3
"""What the running program costs under Wine, with the display emulator: printed
figures, not a timed test. Run by hand from the repository's root:

    bench/program_cost.py [win32|win64]

Without an argument it picks as the test scripts do (scripts/windows-suites.sh): the
shipped 32-bit build where the machine runs 32-bit x86 code, else the x86_64 one.

Builds two trees with the display emulator (build/bench-refused-ARCH,
build/bench-unreachable-ARCH), whose update server addresses are a closed loopback
port and one that never answers; the update server is a build option, so each
address needs its own build. The one that never answers is a loopback port whose
listen queue this script keeps full, so the system drops every further connection
request unanswered, as on the way to an unreachable host; an outside address such
as 10.255.255.1 is no use where a proxy between the machine and the net accepts
every connection. Then, under Wine on the X display (Xvfb when there is none):
- time from start to the first report at the emulated display, three starts each;
- CPU time over 60 s with the window shown, then hidden, as a share of one core
  (utime + stime): the program's own threads (the process from /proc/PID/stat less
  the display emulator's thread), the emulator's thread apart (it is named "HID
  emulator"; /proc/PID/task/TID/stat), since the shipped program has no such thread,
  and the prefix's wineserver, which does work on the program's behalf;
- the working set (VmRSS) a minute after start;
- time from plugging a second display in (the control file) to its first report.
Goals: under 0.5 % of a core shown, under 0.1 % hidden, first report under 2 s.
"""
import contextlib
import os
import re
import socket
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))

from program_under_wine import ProgramUnderWine  # noqa: E402

REFUSING_PORT = 9  # loopback "discard": nothing listens there on a machine of this kind
SILENT_PORT = 47631
SERVERS = {
    "refused": "https://127.0.0.1:%d/caloryn/" % REFUSING_PORT,
    "unreachable": "https://127.0.0.1:%d/caloryn/" % SILENT_PORT,
}
CLOSE_POINT = (378, 22)
# The display emulator's thread, as it names itself (Wine passes the name to Linux).
EMULATOR_THREAD = "HID emulator"
MEASURE_SECONDS = 60
TICKS = os.sysconf("SC_CLK_TCK")


def say(text):
    print("program_cost: " + text, flush=True)


def build(arch, server):
    tree = os.path.join(ROOT, "build", "bench-%s-%s" % (server, arch))
    toolchain = "mingw-x86_64-posix.cmake" if arch == "win64" else "mingw-i686-posix.cmake"
    url = SERVERS[server]
    subprocess.run(["cmake", "-S", ROOT, "-B", tree, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
                    "-DCMAKE_TOOLCHAIN_FILE=" + os.path.join(ROOT, "cmake", toolchain),
                    "-DTHERMOLYX_TESTS=OFF", "-DTHERMOLYX_EMULATED_DISPLAY=ON",
                    "-DTHERMOLYX_SOFTWARE_UPDATE_URL=%ssoftware/" % url,
                    "-DTHERMOLYX_FIRMWARE_UPDATE_URL=%sfirmware/" % url],
                   check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", tree, "--target", "Thermolyx", "SensovoServer_Sensovo",
                    "SensovoServer_SensovoWin7"], check=True, stdout=subprocess.DEVNULL)
    return tree


def describe_server(server):
    """What a connection to the server's address meets on this machine now."""
    host, port = "127.0.0.1", (REFUSING_PORT if server == "refused" else SILENT_PORT)
    started = time.monotonic()
    try:
        socket.create_connection((host, port), timeout=3).close()
        outcome = "ACCEPTED (the figure is not what it claims)"
    except socket.timeout:
        outcome = "no answer within 3 s"
    except OSError as error:
        outcome = "%s after %.3f s" % (error.strerror, time.monotonic() - started)
    return "%s:%d: %s" % (host, port, outcome)


class Run:
    """One tree's program under Wine, with the emulator's files in a folder of its own."""

    def __init__(self, tree, arch):
        self.folder = tempfile.mkdtemp(prefix="thermolyx-bench-")
        self.reports = os.path.join(self.folder, "display-reports.txt")
        self.control = os.path.join(self.folder, "displays.txt")
        windows = lambda path: "Z:" + path.replace("/", "\\")
        self.program = ProgramUnderWine(os.path.join(tree, "dist"), os.path.join(tree, "wineprefix"), arch,
                                        os.path.join(tree, "wine-run"),
                                        {"THERMOLYX_EMULATED_DISPLAYS": "1",
                                         "THERMOLYX_EMULATED_DISPLAY_REPORTS": windows(self.reports),
                                         "THERMOLYX_EMULATED_DISPLAY_CONTROL": windows(self.control)})

    def plug(self, count):
        with open(self.control, "w") as f:
            f.write("%d\n" % count)

    def has_report(self, display):
        with open(self.reports, encoding="utf-8", errors="replace") as f:
            return re.search(r" display %d: -?\d+ °[CF] \| " % display, f.read()) is not None

    def start(self):
        """Starts with one display and a fresh state; returns (process, seconds to the first report)."""
        self.program.reset_state()
        open(self.reports, "w").close()
        self.plug(1)
        started = time.monotonic()
        process = self.program.start()
        if not self.program.wait_until(lambda: self.has_report(1), 30, step=0.01):
            raise SystemExit("program_cost: no report at the emulated display within 30 s")
        return process, time.monotonic() - started

    def stop(self, process):
        self.program.close()
        process.wait(60)
        self.program.reset_state()

    @staticmethod
    def stat_ticks(path):
        with open(path) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return int(fields[11]) + int(fields[12])  # utime, stime

    def ticks(self, pids):
        return sum(self.stat_ticks("/proc/%d/stat" % pid) for pid in pids)

    @staticmethod
    def emulator_threads(pid):
        """The task ids of the display emulator's threads in process `pid`."""
        found = []
        for task in os.listdir("/proc/%d/task" % pid):
            try:
                with open("/proc/%d/task/%s/comm" % (pid, task)) as f:
                    if f.read().strip() == EMULATOR_THREAD:
                        found.append(int(task))
            except OSError:
                continue  # the thread ended meanwhile
        return found

    def emulator_ticks(self, pid, tasks):
        total = 0
        for task in tasks:
            try:
                total += self.stat_ticks("/proc/%d/task/%d/stat" % (pid, task))
            except OSError:
                pass
        return total

    def wineservers(self):
        prefix = "WINEPREFIX=" + self.program.env["WINEPREFIX"]
        found = []
        for pid in filter(str.isdigit, os.listdir("/proc")):
            try:
                with open("/proc/%s/cmdline" % pid, "rb") as f:
                    name = os.path.basename(f.read().split(b"\0")[0].decode(errors="replace"))
                with open("/proc/%s/environ" % pid, "rb") as f:
                    environment = f.read().decode(errors="replace").split("\0")
            except OSError:
                continue
            if name.startswith("wineserver") and prefix in environment:
                found.append(int(pid))
        return found

    def cpu_share(self, seconds):
        """(program's own threads, emulator thread, wineserver) CPU time over `seconds`
        as shares of one core."""
        program, server = self.program.host_processes("Thermolyx.exe"), self.wineservers()
        if len(program) != 1:
            raise SystemExit("program_cost: %d host processes of Thermolyx.exe" % len(program))
        pid = program[0]
        emulator = self.emulator_threads(pid)
        if not emulator:
            raise SystemExit("program_cost: no thread named '%s' in process %d" % (EMULATOR_THREAD, pid))

        def sample():
            return self.ticks(program), self.emulator_ticks(pid, emulator), self.ticks(server), time.monotonic()

        before = sample()
        time.sleep(seconds)
        after = sample()
        elapsed = after[3] - before[3]
        process, emulated, wineserver = ((after[i] - before[i]) / TICKS / elapsed for i in range(3))
        return process - emulated, emulated, wineserver

    def working_set(self):
        pid = self.program.host_processes("Thermolyx.exe")[0]
        with open("/proc/%d/status" % pid) as f:
            return re.search(r"^VmRSS:\s*(\d+) kB", f.read(), re.MULTILINE).group(1)


class SilentServer:
    """Listens on SILENT_PORT and never accepts; its queue, filled at once, leaves
    every later connection request unanswered."""

    def __enter__(self):
        self.listener = socket.socket()
        self.listener.bind(("127.0.0.1", SILENT_PORT))
        self.listener.listen(0)
        self.fillers = []
        while True:
            filler = socket.socket()
            filler.settimeout(0.5)
            try:
                filler.connect(("127.0.0.1", SILENT_PORT))
            except socket.timeout:
                filler.close()
                return self
            self.fillers.append(filler)

    def __exit__(self, *_):
        for filler in self.fillers:
            filler.close()
        self.listener.close()


def first_reports(run):
    times = []
    for _ in range(3):
        process, seconds = run.start()
        times.append(seconds)
        run.stop(process)
    return " ".join("%.2f s" % t for t in times)


def resident_cost(run):
    process, _ = run.start()
    started = time.monotonic()
    run.program.wait_for_window()
    shown = run.cpu_share(MEASURE_SECONDS)
    time.sleep(max(0.0, started + 60 - time.monotonic()))
    say("working set a minute after start: %s kB (VmRSS of Thermolyx.exe)" % run.working_set())
    run.program.click(*CLOSE_POINT)
    if not run.program.wait_until(lambda: not run.program.windows(), 10):
        raise SystemExit("program_cost: the close button did not hide the window")
    time.sleep(2)
    hidden = run.cpu_share(MEASURE_SECONDS)
    for state, (program, emulator, server) in (("shown", shown), ("hidden", hidden)):
        say("CPU over %d s, window %s: the program's own threads %.3f %% of a core "
            "(the display emulator's thread %.3f %% more; wineserver %.3f %%)"
            % (MEASURE_SECONDS, state, 100 * program, 100 * emulator, 100 * server))
    plugged = time.monotonic()
    run.plug(2)
    if not run.program.wait_until(lambda: run.has_report(2), 30, step=0.01):
        raise SystemExit("program_cost: no report at the plugged display within 30 s")
    say("plug-in to the new display's first report: %.2f s" % (time.monotonic() - plugged))
    run.stop(process)


def default_arch():
    """(arch, why) as the test scripts choose their Windows build."""
    chosen = subprocess.run(["bash", "-c", '. scripts/windows-suites.sh && echo "$windows_suites" && '
                             'echo "$windows_suites_why"'], cwd=ROOT, capture_output=True, text=True, check=True)
    suites, why = chosen.stdout.splitlines()[:2]
    return ("win32" if "32" in suites.split() else "win64"), why


def main():
    if len(sys.argv) > 1:
        arch, why = sys.argv[1], "asked for on the command line"
    else:
        arch, why = default_arch()
    if arch not in ("win64", "win32"):
        raise SystemExit("usage: bench/program_cost.py [win32|win64]")
    say("measuring the %s build: %s" % (arch, why))
    xvfb = None
    if not os.environ.get("DISPLAY"):
        read, write = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
                                pass_fds=(write,), stderr=subprocess.DEVNULL)
        os.close(write)
        os.environ["DISPLAY"] = ":" + os.read(read, 16).decode().strip()
        say("no X display: started Xvfb on " + os.environ["DISPLAY"])
    try:
        say("machine load: " + subprocess.run(["uptime"], capture_output=True, text=True).stdout.strip())
        for server in SERVERS:
            tree = build(arch, server)
            with SilentServer() if server == "unreachable" else contextlib.nullcontext():
                say("update server %s (%s)" % (SERVERS[server], describe_server(server)))
                run = Run(tree, arch)
                say("start to the first report, %s: %s" % (server, first_reports(run)))
                if server == "refused":
                    resident_cost(run)
        say("machine load: " + subprocess.run(["uptime"], capture_output=True, text=True).stdout.strip())
    finally:
        if xvfb:
            xvfb.terminate()


if __name__ == "__main__":
    main()
