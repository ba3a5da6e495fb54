"""scripts/release.sh refuses, before it builds or writes anything, a tree whose
release would be wrong: the build with the display emulator, base URLs that share one
folder on the update server, or a version other than the tree's. A tree that passes
gets as far as its build.

    release_refusals_test.py SOURCE WORK [unittest arguments]

The trees here are CMake caches alone: the checks read nothing else.
"""
import os
import shutil
import subprocess
import sys
import unittest

source = work = None

GOOD_CACHE = {
    "THERMOLYX_VERSION:STRING": "2.0.0.3",
    "THERMOLYX_EMULATED_DISPLAY:BOOL": "OFF",
    "THERMOLYX_SOFTWARE_UPDATE_URL:STRING": "https://updates.example.com/caloryn/software/",
    "THERMOLYX_FIRMWARE_UPDATE_URL:STRING": "https://updates.example.com/caloryn/firmware/",
    "THERMOLYX_PUBLISHER_KEY:STRING": "",
}
# Printed once the checks have passed, just before the build.
PASSED_CHECKS = "release: unsigned packages"


class ReleaseRefusalsTest(unittest.TestCase):
    def release(self, changes, *arguments):
        """release.sh on a tree of this cache; returns (exit code, stderr, whether it wrote its folder)."""
        tree = os.path.join(work, "tree")
        out = os.path.join(work, "release")
        shutil.rmtree(tree, ignore_errors=True)
        shutil.rmtree(out, ignore_errors=True)
        os.makedirs(tree)
        with open(os.path.join(tree, "CMakeCache.txt"), "w") as f:
            f.writelines("%s=%s\n" % item for item in dict(GOOD_CACHE, **changes).items())
        done = subprocess.run([os.path.join(source, "scripts", "release.sh"), "--tree", tree, "--out", out,
                               *arguments], capture_output=True, text=True,
                              env={k: v for k, v in os.environ.items() if k != "THERMOLYX_PUBLISHER_PRIVATE_KEY"})
        return done.returncode, done.stderr, os.path.exists(out)

    def test_refused_trees_stop_before_the_build(self):
        cases = [
            ("the display emulator", {"THERMOLYX_EMULATED_DISPLAY:BOOL": "ON"}, (), "THERMOLYX_EMULATED_DISPLAY=ON"),
            ("the display emulator, as TRUE", {"THERMOLYX_EMULATED_DISPLAY:BOOL": "TRUE"}, (),
             "THERMOLYX_EMULATED_DISPLAY=ON"),
            ("one base URL for both", {"THERMOLYX_FIRMWARE_UPDATE_URL:STRING":
                                       GOOD_CACHE["THERMOLYX_SOFTWARE_UPDATE_URL:STRING"]}, (), "name one folder"),
            ("one folder by another scheme and without the last slash",
             {"THERMOLYX_FIRMWARE_UPDATE_URL:STRING": "http://updates.example.com/caloryn/software"}, (),
             "name one folder"),
            ("a version the tree does not carry", {}, ("2.0.0.4",), "is not the version"),
        ]
        for what, changes, arguments, reason in cases:
            with self.subTest(what):
                code, errors, wrote = self.release(changes, *arguments)
                self.assertEqual(code, 1, errors)
                self.assertIn(reason, errors)
                self.assertNotIn(PASSED_CHECKS, errors)
                self.assertFalse(wrote)

    def test_a_tree_that_passes_reaches_its_build(self):
        cases = [
            ("the tree as a release has it", {}, ()),
            ("its own version named", {}, (GOOD_CACHE["THERMOLYX_VERSION:STRING"],)),
            ("the emulator off as 0", {"THERMOLYX_EMULATED_DISPLAY:BOOL": "0"}, ()),
            ("base URLs on one host, one inside the other",
             {"THERMOLYX_FIRMWARE_UPDATE_URL:STRING": "https://updates.example.com/caloryn/software/firmware/"}, ()),
        ]
        for what, changes, arguments in cases:
            with self.subTest(what):
                _, errors, _ = self.release(changes, *arguments)
                self.assertIn(PASSED_CHECKS, errors)


if __name__ == "__main__":
    source, work = sys.argv[1:3]
    os.makedirs(work, exist_ok=True)
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:], verbosity=2)
