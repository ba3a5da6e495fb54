"""Thermolyx.exe built with the display emulator, under Wine, fed fixed readings by the
stand-in sensor server: what reaches a display and the window when the user clicks,
and when a display is plugged in or out.

    emulated_display_test.py EMULATED_DIST WINE_PREFIX ARCH WINE_RUN [unittest arguments]
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
from concurrent.futures import ThreadPoolExecutor

from program_under_wine import ProgramUnderWine

UNIT_POINT = (100, 200)
MODE_POINT = (300, 200)
# One report a second, and the pointer, Wine and the file between the click and it;
# the setting and the window change at the click itself.
CLICK_TO_REPORT_SECONDS = 1.5
CLICK_TO_CHANGE_SECONDS = 1.5
# What the stand-in server publishes from its values file: fractions that the program
# truncates, and a usage rate that differs from the power.
PUBLISHED_VALUES = "temperature=45.9\npower=65.2\nusage=37.5\n"
SERVER_FOLDERS = ("Sensovo", "SensovoWin7")
# Client rectangles (left, top, right, bottom) of each switch's picture with the
# number above it: the temperature over the unit area, the second number over the
# mode area.
UNIT_SIDE = (30, 85, 177, 220)
MODE_SIDE = (222, 85, 385, 220)

program = None
files = None


class EmulatedDisplays:
    """The emulator's files: the reports it writes and the count of plugged displays."""

    def __init__(self, folder):
        self.reports = os.path.join(folder, "display-reports.txt")
        self.control = os.path.join(folder, "displays.txt")

    def environment(self):
        windows = lambda path: "Z:" + path.replace("/", "\\")
        return {"THERMOLYX_EMULATED_DISPLAYS": "1",
                "THERMOLYX_EMULATED_DISPLAY_REPORTS": windows(self.reports),
                "THERMOLYX_EMULATED_DISPLAY_CONTROL": windows(self.control)}

    def reset(self):
        open(self.reports, "w").close()
        self.plug(1)

    def plug(self, count):
        with open(self.control, "w") as f:
            f.write("%d\n" % count)

    def lines(self):
        with open(self.reports, encoding="utf-8", errors="replace") as f:
            return f.read().splitlines()

    def reports_since(self, count, display=1):
        """(display, text) of the readings reports after the first `count` lines."""
        found = []
        for line in self.lines()[count:]:
            match = re.search(r" display (\d+): (-?\d+ °[CF] \| -?\d+ (?:W|%))$", line)
            if match and int(match.group(1)) == display:
                found.append(match.group(2))
        return found


def pixels(rect):
    """The screen's pixels of a client rectangle of the visible window, as bytes; None
    without a visible window."""
    place = program.geometry()
    if place is None:
        return None
    left, top, right, bottom = rect
    crop = "%dx%d+%d+%d" % (right - left, bottom - top, place[0] + left, place[1] + top)
    done = subprocess.run(["import", "-window", "root", "-crop", crop, "-depth", "8", "rgb:-"], capture_output=True)
    return done.stdout if done.returncode == 0 else None


def turns_true_within(probe, seconds):
    """Whether probe() turns true within `seconds` from now. Asks until it does, or until
    a probe begun after the time still finds it false: a slow probe on a loaded machine
    cannot make a change that came in time look late."""
    deadline = time.monotonic() + seconds
    while True:
        began = time.monotonic()
        if probe():
            return True
        if began > deadline:
            return False
        time.sleep(0.05)


class EmulatedDisplayTest(unittest.TestCase):
    def setUp(self):
        program.reset_state()
        files.reset()
        self.run_ = program.start()
        program.wait_for_window()
        # The first ticks may come before the program's server has published anything.
        self.assertTrue(program.wait_until(lambda: "45 °C | 65 W" in files.reports_since(0), 30), files.lines()[-5:])

    def tearDown(self):
        if self.run_.poll() is None:
            self.run_.kill()
            self.run_.wait(30)
        program.reset_state()

    def test_clicks_flip_the_setting_the_window_and_the_reported_readings(self):
        # name, point, setting and its value after the click, the side of the window
        # that changes, the report that follows
        steps = (("unit to Fahrenheit", UNIT_POINT, "tempe_type", "1", UNIT_SIDE, "113 °F | 65 W"),
                 ("mode to usage rate", MODE_POINT, "device_type", "1", MODE_SIDE, "113 °F | 37 %"),
                 ("unit back to Celsius", UNIT_POINT, "tempe_type", "0", UNIT_SIDE, "45 °C | 37 %"),
                 ("mode back to power", MODE_POINT, "device_type", "0", MODE_SIDE, "45 °C | 65 W"))
        shown = "45 °C | 65 W"
        for name, point, setting, value, side, expected in steps:
            with self.subTest(name):
                # The readings are fixed: what changes on the screen changes because of the
                # click. Past the next tick's repaint, the window must look the same.
                before = pixels(side)
                self.assertIsNotNone(before, "no visible window to look at")
                time.sleep(1.1)
                self.assertEqual(pixels(side), before, "the window changed without a click")
                seen = len(files.lines())
                program.click(*point)
                probes = {
                    "setting": lambda: program.setting(setting) == value,
                    "window": lambda: pixels(side) not in (before, None),
                    "report": lambda: expected in files.reports_since(seen),
                }
                with ThreadPoolExecutor(len(probes)) as pool:
                    changed = {what: pool.submit(turns_true_within, probe, CLICK_TO_REPORT_SECONDS
                                                 if what == "report" else CLICK_TO_CHANGE_SECONDS)
                               for what, probe in probes.items()}
                    late = [what for what, future in changed.items() if not future.result()]
                reports = files.reports_since(seen)
                self.assertEqual(late, [], "not changed in time; setting %r, reports %s"
                                 % (program.setting(setting), reports))
                # A report already on its way may still show the readings before the click.
                self.assertEqual(set(reports) - {shown, expected}, set(), reports)
                shown = expected

    def test_a_plugged_display_gets_reports_and_an_unplugged_one_none(self):
        files.plug(2)
        self.assertTrue(program.wait_until(lambda: files.reports_since(0, display=2), 10), files.lines()[-5:])
        files.plug(0)
        # The emulator reads its control file every 200 ms; a report already on its way may land.
        time.sleep(1.5)
        seen = len(files.lines())
        time.sleep(2.5)
        self.assertEqual(files.lines()[seen:], [])
        self.assertIsNone(self.run_.poll(), "the program ended when its displays went away")


def dist_with_published_values(dist, folder):
    """A copy of the layout whose servers publish PUBLISHED_VALUES; the build's own stays
    as it is for whoever runs it next."""
    copy = os.path.join(folder, "dist")
    shutil.copytree(dist, copy)
    for server in SERVER_FOLDERS:
        with open(os.path.join(copy, server, "SensovoValues.txt"), "w") as f:
            f.write(PUBLISHED_VALUES)
    return copy


if __name__ == "__main__":
    dist, prefix, arch, wine_run = sys.argv[1:5]
    folder = tempfile.mkdtemp(prefix="thermolyx-emulated-")
    try:
        files = EmulatedDisplays(folder)
        files.reset()
        program = ProgramUnderWine(dist_with_published_values(dist, folder), prefix, arch, wine_run,
                                   files.environment())
        result = unittest.main(argv=[sys.argv[0]] + sys.argv[5:], verbosity=2, exit=False).result
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    sys.exit(0 if result.wasSuccessful() else 1)
