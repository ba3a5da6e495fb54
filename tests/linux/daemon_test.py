#!/usr/bin/env python3
"""thermolyx run on a fixture machine with two emulated displays, end to end.

The test moves the fixture's energy counter and /proc/stat once per daemon tick, right
after each tick's reports, so that every second the daemon measures exactly one step:
the usage is then exact, and the power (9.5 J a step) truncates to 9 W for any tick
interval between 0.95 and 1.05 s.
    daemon_test.py THERMOLYX_EMULATED
"""
import os
import re
import signal
import subprocess
import sys
import tempfile
import threading
import time
import unittest

DAEMON = None
STEP_MICROJOULES = 9_500_000
REPORT = re.compile(r"^\S+ \S+ display (\d+): (.*)$")


class FixtureMachine:
    """An Intel desktop's /sys and /proc: coretemp, RAPL package-0 with a subzone."""

    def __init__(self, root):
        self.root = root
        self.energy = 5_000_000
        self.busy = 1000
        self.idle = 9000
        hwmon = "sys/devices/platform/coretemp.0/hwmon/hwmon4"
        self.write(hwmon + "/name", "coretemp\n")
        self.write(hwmon + "/temp1_label", "Package id 0\n")
        self.write(hwmon + "/temp1_input", "52000\n")
        self.write(hwmon + "/temp2_label", "Core 0\n")
        self.write(hwmon + "/temp2_input", "80000\n")
        self.link("../../devices/platform/coretemp.0/hwmon/hwmon4", "sys/class/hwmon/hwmon4")
        rapl = "sys/devices/virtual/powercap/intel-rapl/intel-rapl:0"
        self.write(rapl + "/name", "package-0\n")
        self.write(rapl + "/max_energy_range_uj", "262143328850\n")
        self.write(rapl + "/intel-rapl:0:0/name", "core\n")
        self.write(rapl + "/intel-rapl:0:0/energy_uj", "1\n")
        self.link("../../devices/virtual/powercap/intel-rapl/intel-rapl:0", "sys/class/powercap/intel-rapl:0")
        self.link("../../devices/virtual/powercap/intel-rapl/intel-rapl:0/intel-rapl:0:0",
                  "sys/class/powercap/intel-rapl:0:0")
        self.publish()

    def write(self, relative, text):
        path = os.path.join(self.root, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path + ".new", "w") as f:
            f.write(text)
        os.replace(path + ".new", path)

    def link(self, target, relative):
        path = os.path.join(self.root, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        os.symlink(target, path)

    def publish(self):
        self.write("sys/devices/virtual/powercap/intel-rapl/intel-rapl:0/energy_uj", "%d\n" % self.energy)
        self.write("proc/stat", "cpu  %d 0 0 %d 0 0 0 0 0 0\ncpu0 1 0 0 1 0 0 0 0 0 0\nintr 1 2\n" %
                   (self.busy, self.idle))

    def step(self, microjoules=STEP_MICROJOULES):
        self.energy += microjoules
        self.busy += 30  # 30 % busy in every second
        self.idle += 70
        self.publish()

    def set_temperature(self, millidegrees):
        self.write("sys/devices/platform/coretemp.0/hwmon/hwmon4/temp1_input", "%d\n" % millidegrees)


class Daemon:
    def __init__(self, folder, machine):
        self.folder = folder
        self.machine = machine
        self.config = os.path.join(folder, "thermolyx.conf")
        self.run_dir = os.path.join(folder, "run")
        self.reports = os.path.join(folder, "reports")
        self.control = os.path.join(folder, "control", "displays")
        os.makedirs(os.path.dirname(self.control))
        with open(self.config, "w") as f:
            f.write("# written by the test\nunit = celsius\nshow = power\n")
        with open(self.control, "w") as f:
            f.write("2\n")
        env = dict(os.environ, THERMOLYX_EMULATED_DISPLAYS="2", THERMOLYX_EMULATED_DISPLAY_REPORTS=self.reports,
                   THERMOLYX_EMULATED_DISPLAY_CONTROL=self.control)
        self.log_lines = []
        self.log_lock = threading.Lock()
        self.process = subprocess.Popen(
            [DAEMON, "run", "--root", machine.root, "--config", self.config, "--run-dir", self.run_dir],
            env=env, stderr=subprocess.PIPE, text=True)
        self.reader = threading.Thread(target=self._read_log, daemon=True)
        self.reader.start()
        self.seen = 0

    def _read_log(self):
        for line in self.process.stderr:
            with self.log_lock:
                self.log_lines.append(line.rstrip("\n"))

    def log(self):
        with self.log_lock:
            return list(self.log_lines)

    def wait_log(self, words, timeout=10):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            for line in self.log():
                if words in line:
                    return line
            time.sleep(0.05)
        raise AssertionError("no log line with %r in:\n%s" % (words, "\n".join(self.log())))

    def report_lines(self):
        if not os.path.exists(self.reports):
            return []
        with open(self.reports, encoding="utf-8") as f:
            return [line.rstrip("\n") for line in f if line.endswith("\n")]

    def next_tick(self, timeout=5):
        """The reports of the next tick, {display: text}, once every listed display has one."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            lines = self.report_lines()
            fresh = lines[self.seen:]
            if fresh:
                time.sleep(0.1)  # the other displays' lines of the same tick
                lines = self.report_lines()
                fresh = lines[self.seen:]
                self.seen = len(lines)
                shown = {}
                for line in fresh:
                    match = REPORT.match(line)
                    assert match, line
                    shown[int(match.group(1))] = match.group(2)
                return shown
            time.sleep(0.02)
        raise AssertionError("no report within %s s; log:\n%s" % (timeout, "\n".join(self.log())))

    def tick_and_step(self, **step):
        shown = self.next_tick()
        self.machine.step(**step)
        return shown

    def command(self, *words):
        return subprocess.run([DAEMON, *words, "--config", self.config, "--run-dir", self.run_dir,
                               "--root", self.machine.root] if words[0] != "set" else
                              [DAEMON, *words, "--config", self.config, "--run-dir", self.run_dir],
                              capture_output=True, text=True, timeout=30)


class DaemonEndToEnd(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory(prefix="thermolyx-e2e-")
        self.machine = FixtureMachine(os.path.join(self.folder.name, "machine"))
        self.daemon = Daemon(self.folder.name, self.machine)
        self.addCleanup(self.stop)

    def stop(self):
        if self.daemon.process.poll() is None:
            self.daemon.process.kill()
            self.daemon.process.wait()
        self.daemon.reader.join(timeout=5)
        self.daemon.process.stderr.close()
        self.folder.cleanup()

    def test_the_daemon_follows_the_machine_the_settings_and_the_displays(self):
        d = self.daemon
        d.wait_log("scan (start): 2 displays")
        self.machine.step()  # the one step before the first report
        for line in ("temperature: coretemp Package id 0", "power: powercap package-0", "usage: /proc/stat cpu",
                     "settings: unit celsius, show power"):
            d.wait_log(line)

        # The first report already carries measured values, on both displays.
        self.assertEqual(d.tick_and_step(), {1: "52 °C | 9 W", 2: "52 °C | 9 W"})
        self.machine.set_temperature(61_500)
        self.assertEqual(d.tick_and_step(), {1: "61 °C | 9 W", 2: "61 °C | 9 W"})
        quiet_from = len(d.log())
        for _ in range(3):
            self.assertEqual(d.tick_and_step(), {1: "61 °C | 9 W", 2: "61 °C | 9 W"})
        self.assertEqual(d.log()[quiet_from:], [], "nothing is logged every second")

        # set: the next report follows within 1.5 s.
        d.next_tick()
        asked = time.monotonic()
        result = d.command("set", "unit", "fahrenheit")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("the displays show it from the next report", result.stdout)
        self.machine.step()
        shown = d.tick_and_step()
        self.assertLess(time.monotonic() - asked, 1.5)
        self.assertEqual(shown, {1: "141 °F | 9 W", 2: "141 °F | 9 W"})
        with open(d.config) as f:
            self.assertEqual(f.read(), "# written by the test\nunit = fahrenheit\nshow = power\n")
        self.assertEqual(d.command("set", "show", "usage").returncode, 0)
        self.assertEqual(d.tick_and_step(), {1: "141 °F | 30 %", 2: "141 °F | 30 %"})

        status = d.command("status")
        self.assertEqual(status.returncode, 0, status.stderr)
        for words in ("temperature: coretemp Package id 0\n", "power:       powercap package-0\n",
                      "usage:       /proc/stat cpu\n", "displays:    2\n", "last report: 141 °F | 30 %\n",
                      "settings:    unit fahrenheit, show usage (" + d.config + ")"):
            self.assertIn(words, status.stdout)

        # Unplug one display, then plug one in: each is a scan, and the reports follow.
        with open(d.control, "w") as f:
            f.write("1\n")
        d.wait_log("scan (a display node came or went): 1 display")
        shown = d.tick_and_step()
        if len(shown) != 1:  # a tick may have been under way while the display went
            shown = d.tick_and_step()
        self.assertEqual(shown, {1: "141 °F | 30 %"})
        with open(d.control, "w") as f:
            f.write("2\n")
        d.wait_log("scan (a display node came or went): 2 displays")
        shown = d.tick_and_step()
        if len(shown) != 2:
            shown = d.tick_and_step()
        self.assertEqual(shown, {1: "141 °F | 30 %", 3: "141 °F | 30 %"})

        # A scan names another program that holds a display.
        self.machine.write("proc/4242/comm", "otherapp\n")
        self.machine.link("/dev/hidraw-emulated4", "proc/4242/fd/9")

        # A resume: CLOCK_BOOTTIME jumps ahead of CLOCK_MONOTONIC.
        with open(os.path.join(d.run_dir, "emulated-sleep-ns"), "w") as f:
            f.write("7000000000\n")
        d.wait_log("resumed after 7 s asleep")
        d.wait_log("scan (resume): 2 displays")
        d.wait_log("/dev/hidraw-emulated4 is also held by another program: process 4242 (otherapp)")

        # 999 W or more: nothing is sent, said once; then the reports come back.
        d.next_tick()
        self.machine.step(microjoules=1_200_000_000)
        d.wait_log("power reads 999 W or more: nothing is sent to the displays")
        self.machine.step()
        self.assertEqual(d.tick_and_step(), {1: "141 °F | 30 %", 3: "141 °F | 30 %"})
        d.wait_log("power below 999 W again")

        # SIGHUP reads a file changed by hand.
        with open(d.config, "w") as f:
            f.write("unit = celsius\nshow = power\n")
        d.process.send_signal(signal.SIGHUP)
        d.wait_log("SIGHUP: reading the settings again")
        d.wait_log("settings: unit celsius, show power")
        shown = d.tick_and_step()
        if shown != {1: "61 °C | 9 W", 3: "61 °C | 9 W"}:
            shown = d.tick_and_step()  # the signal came after that tick's reports
        self.assertEqual(shown, {1: "61 °C | 9 W", 3: "61 °C | 9 W"})

        # SIGTERM ends it within a second with status 0 (and the sanitizers found nothing).
        asked = time.monotonic()
        d.process.send_signal(signal.SIGTERM)
        self.assertEqual(d.process.wait(timeout=5), 0)
        self.assertLess(time.monotonic() - asked, 1.0)
        d.reader.join(timeout=5)
        self.assertIn("stopping on SIGTERM", d.log())
        self.assertFalse(os.path.exists(os.path.join(d.run_dir, "control")))
        # Without the daemon, status says what one would use, the displays included.
        alone = d.command("status")
        self.assertEqual(alone.returncode, 3, alone.stdout)
        for words in ("no daemon answers", "temperature: coretemp Package id 0", "displays:    1\n  /dev/hidraw-emulated0\n"):
            self.assertIn(words, alone.stdout)

    def test_a_damaged_settings_file_gives_the_defaults_and_doctor_names_the_line(self):
        d = self.daemon
        d.wait_log("scan (start)")  # signals are the daemon's from here
        # Another program with the first display open, as /proc shows it.
        self.machine.write("proc/4242/comm", "otherapp\n")
        self.machine.link("/dev/hidraw-emulated0", "proc/4242/fd/9")
        with open(d.config, "w") as f:
            f.write("unit = fahrenheit\nshow = wattage\n")
        d.process.send_signal(signal.SIGHUP)
        d.wait_log("settings: line 2 not understood (show takes power or usage): show = wattage")
        doctor = d.command("doctor")
        self.assertEqual(doctor.returncode, 1, doctor.stdout)
        for words in ('missing: line 2 of %s not understood: "show = wattage"' % d.config,
                      "ok:      temperature from coretemp Package id 0",
                      "ok:      power from powercap package-0",
                      "ok:      display /dev/hidraw-emulated0", "ok:      the daemon answers",
                      "missing: /dev/hidraw-emulated0 is held by another program: process 4242 (otherapp)"):
            self.assertIn(words, doctor.stdout)
        # A second daemon on the same run directory refuses to start.
        second = subprocess.run([DAEMON, "run", "--root", self.machine.root, "--config", d.config,
                                 "--run-dir", d.run_dir], capture_output=True, text=True, timeout=30)
        self.assertEqual(second.returncode, 1)
        self.assertIn("another thermolyx daemon answers", second.stderr)
        self.assertEqual(d.command("status").returncode, 0, "the first daemon still answers")
        d.process.send_signal(signal.SIGINT)
        self.assertEqual(d.process.wait(timeout=5), 0)


if __name__ == "__main__":
    DAEMON = os.path.abspath(sys.argv.pop(1))
    unittest.main()
