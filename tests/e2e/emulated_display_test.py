"""Thermolyx.exe built with the display emulator, under Wine: what reaches a display
when the user clicks, and when a display is plugged in or out.

    emulated_display_test.py EMULATED_DIST WINE_PREFIX ARCH WINE_RUN [unittest arguments]
"""
import os
import re
import shutil
import sys
import tempfile
import time
import unittest

from program_under_wine import ProgramUnderWine

UNIT_POINT = (100, 200)
MODE_POINT = (300, 200)
# One report a second, and the pointer, Wine and the file between the click and it.
CLICK_TO_REPORT_SECONDS = 1.5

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


class EmulatedDisplayTest(unittest.TestCase):
    def setUp(self):
        program.reset_state()
        files.reset()
        self.run_ = program.start()
        program.wait_for_window()
        self.assertTrue(program.wait_until(lambda: files.reports_since(0), 20), files.lines())

    def tearDown(self):
        if self.run_.poll() is None:
            self.run_.kill()
            self.run_.wait(30)
        program.reset_state()

    def test_clicks_on_the_unit_and_mode_areas_change_the_report_flags(self):
        self.assertRegex(files.reports_since(0)[0], r"°C \| -?\d+ W$")
        steps = (("unit to Fahrenheit", UNIT_POINT, r"°F \| -?\d+ W$"),
                 ("mode to usage rate", MODE_POINT, r"°F \| -?\d+ %$"),
                 ("unit back to Celsius", UNIT_POINT, r"°C \| -?\d+ %$"),
                 ("mode back to power", MODE_POINT, r"°C \| -?\d+ W$"))
        for name, point, expected in steps:
            with self.subTest(name):
                seen = len(files.lines())
                program.click(*point)
                clicked = time.monotonic()
                reached = program.wait_until(
                    lambda: any(re.search(expected, text) for text in files.reports_since(seen)),
                    CLICK_TO_REPORT_SECONDS, step=0.05)
                self.assertTrue(reached, "no report matching %r %.1f s after the click: %s"
                                % (expected, time.monotonic() - clicked, files.reports_since(seen)))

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


if __name__ == "__main__":
    dist, prefix, arch, wine_run = sys.argv[1:5]
    folder = tempfile.mkdtemp(prefix="thermolyx-emulated-")
    try:
        files = EmulatedDisplays(folder)
        files.reset()
        program = ProgramUnderWine(dist, prefix, arch, wine_run, files.environment())
        result = unittest.main(argv=[sys.argv[0]] + sys.argv[5:], verbosity=2, exit=False).result
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    sys.exit(0 if result.wasSuccessful() else 1)
