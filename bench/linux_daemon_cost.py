#!/usr/bin/env python3
"""What the Linux daemon costs while it runs: printed figures, not a timed test. Run by
hand from the repository's root:

    bench/linux_daemon_cost.py [SECONDS]    (default 300)

Builds the emulated daemon without sanitizers (build/linux-bench: THERMOLYX_EMULATED_DISPLAY
on, tests off, Release) and a floor program (compiled here with cc -O2) that does only
what any such daemon must: each second the same reads (the package temperature, the
RAPL counter, the first line of /proc/stat) and one report written per display. Both run
side by side for SECONDS with two displays on a fixture machine whose counter and
/proc/stat this script moves every second. Then for each: CPU from /proc/PID/schedstat
as a share of one core, and the peak resident set (VmHWM).
Goals: the daemon at most 0.02 % of a core and at most 2x the floor, and at most 4 MB.
"""
import os
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TREE = os.path.join(ROOT, "build", "linux-bench")

FLOOR_SOURCE = r"""
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <sys/timerfd.h>
#include <unistd.h>

static long read_file(const char* path, char* buffer, size_t size) {
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    ssize_t n = read(fd, buffer, size - 1);
    close(fd);
    if (n < 0) return -1;
    buffer[n] = 0;
    return n;
}

int main(int argc, char** argv) {
    if (argc != 5) return 2;
    int timer = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC);
    struct itimerspec second = {{1, 0}, {1, 0}};
    timerfd_settime(timer, 0, &second, NULL);
    FILE* reports = fopen(argv[4], "a");
    unsigned char report[65] = {7};
    for (;;) {
        uint64_t expirations;
        if (read(timer, &expirations, sizeof expirations) != sizeof expirations) return 1;
        char text[4096];
        long temperature = read_file(argv[1], text, sizeof text) > 0 ? strtol(text, NULL, 10) : 0;
        unsigned long long energy = read_file(argv[2], text, sizeof text) > 0 ? strtoull(text, NULL, 10) : 0;
        read_file(argv[3], text, sizeof text);
        report[1] = (unsigned char)(temperature / 100000 % 10);
        report[5] = (unsigned char)(energy % 10);
        /* One write per display, as each display takes its own report. */
        for (int display = 1; display <= 2; ++display) {
            fprintf(reports, "display %d: %u%u%u\n", display, report[1], report[2], report[3]);
            fflush(reports);
        }
    }
}
"""


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path + ".new", "w") as f:
        f.write(text)
    os.replace(path + ".new", path)


def build_daemon():
    subprocess.run(["cmake", "-S", ROOT, "-B", TREE, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
                    "-DTHERMOLYX_TESTS=OFF", "-DTHERMOLYX_SANITIZE=OFF", "-DTHERMOLYX_EMULATED_DISPLAY=ON"],
                   check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", TREE, "--target", "thermolyx"], check=True, stdout=subprocess.DEVNULL)
    return os.path.join(TREE, "app", "linux", "thermolyx")


def build_floor(folder):
    source = os.path.join(folder, "floor.c")
    with open(source, "w") as f:
        f.write(FLOOR_SOURCE.replace("#include <string.h>", "#include <stdlib.h>\n#include <string.h>"))
    binary = os.path.join(folder, "floor")
    subprocess.run(["cc", "-O2", "-o", binary, source], check=True)
    return binary


def make_machine(root):
    hwmon = os.path.join(root, "sys/devices/platform/coretemp.0/hwmon/hwmon2")
    write(hwmon + "/name", "coretemp\n")
    write(hwmon + "/temp1_label", "Package id 0\n")
    write(hwmon + "/temp1_input", "52000\n")
    write(hwmon + "/temp2_label", "Core 0\n")
    write(hwmon + "/temp2_input", "50000\n")
    os.makedirs(os.path.join(root, "sys/class/hwmon"))
    os.symlink("../../devices/platform/coretemp.0/hwmon/hwmon2", os.path.join(root, "sys/class/hwmon/hwmon2"))
    rapl = os.path.join(root, "sys/devices/virtual/powercap/intel-rapl/intel-rapl:0")
    write(rapl + "/name", "package-0\n")
    write(rapl + "/max_energy_range_uj", "262143328850\n")
    os.makedirs(os.path.join(root, "sys/class/powercap"))
    os.symlink("../../devices/virtual/powercap/intel-rapl/intel-rapl:0",
               os.path.join(root, "sys/class/powercap/intel-rapl:0"))
    # The paths the daemon reads: through the class links, as on a real machine.
    return (os.path.join(root, "sys/class/hwmon/hwmon2/temp1_input"),
            os.path.join(root, "sys/class/powercap/intel-rapl:0/energy_uj"), os.path.join(root, "proc/stat"))


def cpu_ns(pid):
    with open("/proc/%d/schedstat" % pid) as f:
        return int(f.read().split()[0])


def peak_rss_kb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def main():
    seconds = int(sys.argv[1]) if len(sys.argv) > 1 else 300
    daemon = build_daemon()
    with tempfile.TemporaryDirectory(prefix="thermolyx-bench-") as folder:
        floor = build_floor(folder)
        root = os.path.join(folder, "machine")
        temperature, energy_file, stat = make_machine(root)
        energy, busy, idle = 0, 1000, 9000

        def move_sensors():
            write(energy_file, "%d\n" % energy)
            write(stat, "cpu  %d 0 0 %d 0 0 0 0 0 0\nintr 1\n" % (busy, idle))

        move_sensors()
        control = os.path.join(folder, "control", "displays")
        write(control, "2\n")
        env = dict(os.environ, THERMOLYX_EMULATED_DISPLAYS="2",
                   THERMOLYX_EMULATED_DISPLAY_REPORTS=os.path.join(folder, "reports"),
                   THERMOLYX_EMULATED_DISPLAY_CONTROL=control)
        log = open(os.path.join(folder, "daemon.log"), "w")
        processes = {
            "thermolyx": subprocess.Popen([daemon, "run", "--root", root, "--config", os.path.join(folder, "none.conf"),
                                           "--run-dir", os.path.join(folder, "run")], env=env, stderr=log),
            "floor": subprocess.Popen([floor, temperature, energy_file, stat, os.path.join(folder, "floor-reports")]),
        }
        time.sleep(3)  # past start-up: the steady state is what runs for days
        started = time.monotonic()
        first = {name: cpu_ns(p.pid) for name, p in processes.items()}
        while time.monotonic() - started < seconds:
            time.sleep(1)
            energy += 40_000_000
            busy += 25
            idle += 75
            move_sensors()
        elapsed_ns = (time.monotonic() - started) * 1e9
        figures = {name: (cpu_ns(p.pid) - first[name], peak_rss_kb(p.pid)) for name, p in processes.items()}
        for p in processes.values():
            p.terminate()
            p.wait()
        log.close()
        with open(os.path.join(folder, "reports"), encoding="utf-8") as f:
            lines = f.read().splitlines()
        print("%d s, two emulated displays, fixture sensors moving every second; last report: %s" %
              (seconds, lines[-1] if lines else "none"))
        for name, (cpu, rss) in figures.items():
            print("%-10s CPU %.4f %% of one core (%.0f us a second), peak RSS %.2f MB" %
                  (name, 100.0 * cpu / elapsed_ns, cpu / 1e3 / (elapsed_ns / 1e9), rss / 1024.0))
        daemon_cpu, floor_cpu = figures["thermolyx"][0], figures["floor"][0]
        print("thermolyx / floor CPU: %.2fx (goal: at most 0.02 %% of a core, 2x the floor, 4 MB)" %
              (daemon_cpu / floor_cpu if floor_cpu else float("inf")))


if __name__ == "__main__":
    main()
