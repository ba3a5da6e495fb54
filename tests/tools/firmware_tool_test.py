"""The stand-in firmware tool records each run, and nothing else, where a publisher
finds it: one line with its own path in %LOCALAPPDATA%\\Caloryn Files\\FirmwareUpdateTool.log.

    firmware_tool_test.py TOOL WINE_RUN [unittest arguments]
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

TOOL = None
WINE_RUN = None


def wine(*args):
    return subprocess.run([WINE_RUN, *args], capture_output=True, text=True, check=True).stdout.strip()


class FirmwareToolTest(unittest.TestCase):
    def test_each_run_appends_a_line_with_its_own_path(self):
        local = wine("cmd", "/c", "echo %LOCALAPPDATA%")
        record = os.path.join(wine("winepath", "-u", local), "Caloryn Files", "FirmwareUpdateTool.log")
        if os.path.exists(record):
            os.remove(record)
        with tempfile.TemporaryDirectory() as folder:
            # Named as a firmware package names it.
            tool = os.path.join(folder, "FirmwareUpdateTool-106.exe")
            shutil.copy(TOOL, tool)
            windows_tool = "Z:" + tool.replace("/", "\\")
            for _ in range(2):
                self.assertEqual(subprocess.run([WINE_RUN, tool]).returncode, 0)
        with open(record, "rb") as f:
            self.assertEqual(f.read().decode("utf-8").split("\r\n"), [windows_tool, windows_tool, ""])


if __name__ == "__main__":
    TOOL, WINE_RUN = sys.argv[1:3]
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:], verbosity=2)
