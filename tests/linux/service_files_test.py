#!/usr/bin/env python3
"""The files the package installs beside thermolyx, checked by systemd's own tools.
    service_files_test.py APP_LINUX_FOLDER THERMOLYX
"""
import fnmatch
import os
import re
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

FOLDER = None
THERMOLYX = None

# udev(7): the keys a rule may match on and the keys it may assign, with their operators.
MATCH_KEYS = {"ACTION", "DEVPATH", "KERNEL", "KERNELS", "NAME", "SYMLINK", "SUBSYSTEM", "SUBSYSTEMS", "DRIVER",
              "DRIVERS", "ATTR", "ATTRS", "SYSCTL", "TAG", "TAGS", "ENV", "CONST", "TEST", "PROGRAM", "RESULT"}
ASSIGN_KEYS = {"NAME", "SYMLINK", "OWNER", "GROUP", "MODE", "SECLABEL", "ATTR", "SYSCTL", "ENV", "TAG", "RUN",
               "LABEL", "GOTO", "IMPORT", "OPTIONS"}
TOKEN = re.compile(r'\s*([A-Z_]+)(\{[^}]*\})?\s*(==|!=|\+=|-=|:=|=)\s*"([^"]*)"\s*(,|$)')


def parse_rule(line):
    """The (key, attribute, operator, value) tokens of a rule line; raises on a bad one."""
    tokens = []
    at = 0
    while at < len(line):
        match = TOKEN.match(line, at)
        if not match:
            raise ValueError("cannot parse at column %d: %r" % (at, line[at:]))
        key, attribute, operator, value, _ = match.groups()
        matching = operator in ("==", "!=")
        if (matching and key not in MATCH_KEYS) or (not matching and key not in ASSIGN_KEYS):
            raise ValueError("%s cannot take %s" % (key, operator))
        tokens.append((key, attribute, operator, value))
        at = match.end()
    return tokens


def rule_lines(path):
    with open(path) as f:
        text = f.read().replace("\\\n", "")
    return [line for line in text.splitlines() if line.strip() and not line.lstrip().startswith("#")]


class UdevRules(unittest.TestCase):
    path = None

    @classmethod
    def setUpClass(cls):
        cls.path = os.path.join(FOLDER, "thermolyx.rules")

    def test_udevadm_verify_or_a_parse_of_every_line(self):
        udevadm = shutil.which("udevadm")
        probe = subprocess.run([udevadm, "verify", "--help"], capture_output=True, text=True) if udevadm else None
        if probe is not None and probe.returncode == 0:
            result = subprocess.run(["udevadm", "verify", "--resolve-names=never", self.path],
                                    capture_output=True, text=True)
            self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        # This udevadm (systemd 252) has no verify: every line parses by udev(7)'s rules.
        for line in rule_lines(self.path):
            parse_rule(line)
        with self.assertRaises(ValueError):
            parse_rule('SUBSYSTEM="hidraw", MODE=="0660"')  # the check itself refuses a broken rule

    def test_displays_go_to_the_group_and_the_seat_never_to_everyone(self):
        rules = [parse_rule(line) for line in rule_lines(self.path)]
        hidraw = [r for r in rules if ("SUBSYSTEM", None, "==", "hidraw") in r]
        self.assertEqual(len(hidraw), 1)
        kernels = [value for key, _, _, value in hidraw[0] if key == "KERNELS"]
        self.assertTrue(fnmatch.fnmatchcase("0003:1A2C:4984.0005", kernels[0]))  # the display's hid device
        self.assertFalse(fnmatch.fnmatchcase("0003:046D:C31C.0001", kernels[0]))  # a keyboard
        assigned = {(key, operator): value for key, _, operator, value in hidraw[0]}
        self.assertEqual(assigned[("GROUP", "=")], "thermolyx")
        self.assertEqual(int(assigned[("MODE", "=")], 8) & 0o007, 0)
        self.assertEqual(assigned[("TAG", "+=")], "uaccess")

    def test_energy_counters_go_to_the_group_only(self):
        rules = [parse_rule(line) for line in rule_lines(self.path)]
        powercap = [r for r in rules if ("SUBSYSTEM", None, "==", "powercap") in r]
        self.assertEqual(len(powercap), 1)
        runs = [value for key, _, _, value in powercap[0] if key == "RUN"]
        self.assertIn("/bin/chgrp thermolyx /sys%p/energy_uj", runs)
        modes = [shlex.split(run)[1] for run in runs if shlex.split(run)[0].endswith("chmod")]
        self.assertEqual(len(modes), 1)
        self.assertEqual(int(modes[0], 8) & 0o007, 0, "energy_uj must never become readable by everyone")


class ServiceUnit(unittest.TestCase):
    def unit_for_this_tree(self, folder):
        """The unit with ExecStart= naming the built thermolyx (verify checks that it runs)."""
        with open(os.path.join(FOLDER, "thermolyx.service")) as f:
            text = f.read()
        path = os.path.join(folder, "thermolyx.service")
        with open(path, "w") as f:
            f.write(text.replace("/usr/bin/thermolyx", THERMOLYX))
        return path, text

    def test_systemd_analyze_verify_finds_nothing(self):
        with tempfile.TemporaryDirectory() as folder:
            path, _ = self.unit_for_this_tree(folder)
            result = subprocess.run(["systemd-analyze", "--man=no", "verify", path], capture_output=True, text=True)
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertEqual(result.stderr.strip(), "")

    def test_security_exposure_stays_low(self):
        with tempfile.TemporaryDirectory() as folder:
            path, _ = self.unit_for_this_tree(folder)
            result = subprocess.run(["systemd-analyze", "security", "--offline=true", "--no-pager", path],
                                    capture_output=True, text=True)
            match = re.search(r"Overall exposure level for thermolyx.service: (\d+\.\d+)", result.stdout)
            self.assertIsNotNone(match, result.stdout + result.stderr)
            self.assertLessEqual(float(match.group(1)), 1.5, result.stdout)

    def test_exec_start_runs_with_the_shipped_settings(self):
        with tempfile.TemporaryDirectory() as folder:
            _, text = self.unit_for_this_tree(folder)
            command = re.search(r"^ExecStart=(.*)$", text, re.M).group(1)
            argv = shlex.split(command.replace("/usr/bin/thermolyx", THERMOLYX))
            # The run directory and the settings file as the package installs them, but here.
            argv += ["--run-dir", os.path.join(folder, "run"), "--config", os.path.join(FOLDER, "thermolyx.conf")]
            process = subprocess.Popen(argv, stderr=subprocess.PIPE, text=True)
            time.sleep(1.5)
            process.send_signal(signal.SIGTERM)
            _, log = process.communicate(timeout=10)
            self.assertEqual(process.returncode, 0, log)
            self.assertIn("settings: unit celsius, show power\n", log)
            self.assertNotIn("not understood", log)


if __name__ == "__main__":
    FOLDER = os.path.abspath(sys.argv.pop(1))
    THERMOLYX = os.path.abspath(sys.argv.pop(1))
    unittest.main()
