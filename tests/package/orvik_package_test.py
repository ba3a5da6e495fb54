#!/usr/bin/env python3
"""Orvik as a program outside this tree uses it.

Installs a Windows build tree into a fresh prefix, compiles every installed header
on its own against that prefix, builds examples/orvik_dialog from the prefix alone
with the tree's compilers, and runs it under Wine: its dialog must show its
background, picture, button and readings, and end by itself.

Usage: orvik_package_test.py TREE SOURCE_DIR CMAKE CXX RC WINE_RUN
"""
import os
import subprocess
import sys
import tempfile
import time
import unittest

TREE, SOURCE, CMAKE, CXX, RC, WINE_RUN = sys.argv[1:7]
EXAMPLE = os.path.join(SOURCE, "examples", "orvik_dialog")
HEADER_CHECK = os.path.join(SOURCE, "tests", "package", "header_check")
TITLE = "Orvik example"
SECONDS_SHOWN = 12  # the example's own close timer

# The example's layout, client coordinates of its 400 x 250 window.
BACKGROUND = (200, 30, (0x28, 0x38, 0x48))
PICTURE_CENTRE = (52, 202, (0xF0, 0x80, 0x20))
PICTURE_RING = (76, 202, (0xFF, 0xFF, 0xFF))
BUTTON_NORMAL = (288, 204, (0x30, 0x70, 0xC0))
TEMPERATURE_BOX = (45, 85, 165, 145)
POWER_BOX = (235, 85, 385, 145)


def run(*args, **kwargs):
    done = subprocess.run(list(args), stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, **kwargs)
    if done.returncode != 0:
        raise AssertionError("%s failed (%d):\n%s" % (" ".join(args), done.returncode, done.stdout))
    return done.stdout


def configure_and_build(source, build, prefix):
    """Configures `source` against `prefix` with the tree's compilers and builds it."""
    run(CMAKE, "-S", source, "-B", build, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
        "-DCMAKE_SYSTEM_NAME=Windows", "-DCMAKE_CXX_COMPILER=" + CXX, "-DCMAKE_RC_COMPILER=" + RC,
        "-DCMAKE_PREFIX_PATH=" + prefix)
    run(CMAKE, "--build", build)


def headers_read(build):
    """Every header the compiler read while building `build`, from ninja's records."""
    listing = run("ninja", "-C", build, "-t", "deps")
    return {line.strip() for line in listing.splitlines() if line.startswith("    ")}


def screen_pixels(left, top, width, height):
    """The screen's pixels in the rectangle, as rows of (r, g, b)."""
    ppm = subprocess.run(["import", "-window", "root", "-depth", "8", "-crop", "%dx%d+%d+%d" % (width, height, left, top),
                          "ppm:-"], stdout=subprocess.PIPE, check=True).stdout
    # P6 header: magic, width, height, maximum, then one whitespace byte.
    fields = ppm.split(maxsplit=4)
    assert fields[:4] == [b"P6", b"%d" % width, b"%d" % height, b"255"], fields[:4]
    data = fields[4]
    return [[tuple(data[(y * width + x) * 3:(y * width + x) * 3 + 3]) for x in range(width)] for y in range(height)]


def near(pixel, expected, tolerance=3):
    return all(abs(a - b) <= tolerance for a, b in zip(pixel, expected))


def bright_pixels(pixels, box):
    left, top, right, bottom = box
    return sum(1 for y in range(top, bottom) for x in range(left, right) if min(pixels[y][x]) >= 0xF0)


def find_window(timeout):
    """The id and geometry of the example's visible window, once it is there."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % TITLE],
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True).stdout.split()
        if found:
            shell = run("xdotool", "getwindowgeometry", "--shell", found[0])
            geometry = dict(line.split("=", 1) for line in shell.split())
            return found[0], {key: int(value) for key, value in geometry.items() if key != "WINDOW"}
        time.sleep(0.2)
    return None, None


class OrvikPackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.TemporaryDirectory(prefix="orvik-package-")
        cls.prefix = os.path.join(cls.work.name, "prefix")
        run(CMAKE, "--install", TREE, "--prefix", cls.prefix)

    @classmethod
    def tearDownClass(cls):
        cls.work.cleanup()

    def test_1_prefix_holds_the_library_its_import_library_headers_and_package(self):
        for path in ("bin/Orvik.dll", "lib/libOrvik.dll.a", "lib/cmake/Orvik/OrvikConfig.cmake",
                     "lib/cmake/Orvik/OrvikConfigVersion.cmake", "include/orvik/core/mdialog.h",
                     "include/orvik/controls/mbutton.h", "include/orvik/render/mrender.h"):
            self.assertTrue(os.path.isfile(os.path.join(self.prefix, path)), path)
        with open(os.path.join(self.prefix, "bin", "Orvik.dll"), "rb") as installed, \
                open(os.path.join(TREE, "bin", "Orvik.dll"), "rb") as built:
            self.assertEqual(installed.read(), built.read())

    def test_2_every_installed_header_compiles_on_its_own(self):
        build = os.path.join(self.work.name, "headers")
        configure_and_build(HEADER_CHECK, build, self.prefix)
        self.assertEqual(self.repository_headers(build), [])

    def test_3_example_built_from_the_prefix_shows_its_dialog_and_ends(self):
        build = os.path.join(self.work.name, "example")
        configure_and_build(EXAMPLE, build, self.prefix)
        self.assertEqual(self.repository_headers(build), [])
        program = os.path.join(build, "orvik_dialog.exe")
        self.assertTrue(os.path.isfile(os.path.join(build, "Orvik.dll")), "Orvik.dll is copied beside the program")

        # The pointer stays off the button, which would show its hover frame.
        subprocess.run(["xdotool", "mousemove", "0", "0"], check=True)
        started = subprocess.Popen([WINE_RUN, program, str(SECONDS_SHOWN)], cwd=build)
        try:
            window, geometry = find_window(timeout=90)
            self.assertIsNotNone(window, "the example's window never showed")
            self.assertEqual((geometry["WIDTH"], geometry["HEIGHT"]), (400, 250))
            time.sleep(1)  # its first paint
            pixels = screen_pixels(geometry["X"], geometry["Y"], 400, 250)
            for x, y, colour in (BACKGROUND, PICTURE_CENTRE, PICTURE_RING, BUTTON_NORMAL):
                self.assertTrue(near(pixels[y][x], colour), "(%d, %d) is %s, not %s" % (x, y, pixels[y][x], colour))
            self.assertGreater(bright_pixels(pixels, TEMPERATURE_BOX), 200, "the temperature is not drawn")
            self.assertGreater(bright_pixels(pixels, POWER_BOX), 200, "the power is not drawn")
            # It ends by its own timer, with the result of DoOK.
            self.assertEqual(started.wait(timeout=SECONDS_SHOWN + 60), 0)
        finally:
            if started.poll() is None:
                started.kill()
                started.wait()

    def repository_headers(self, build):
        """Headers read from this repository, the example's own aside: none when the
        build used the installed prefix alone."""
        read = [os.path.realpath(path) for path in headers_read(build)]
        installed = os.path.realpath(self.prefix) + os.sep
        self.assertTrue(any(path.startswith(installed) for path in read), "no header was read from the prefix")
        repository = os.path.realpath(SOURCE) + os.sep
        example = os.path.realpath(EXAMPLE) + os.sep
        return sorted(path for path in read if path.startswith(repository) and not path.startswith(example))

if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
