"""Thermolyx.exe of the installed layout under Wine: what a user sees of its start,
its window, its switches, its single running copy and its exit.

    program_test.py DIST WINE_PREFIX ARCH WINE_RUN [unittest arguments]
"""
import os
import subprocess
import sys
import unittest

from program_under_wine import ProgramUnderWine

WIDTH, HEIGHT = 400, 250
UNIT_POINT = (100, 200)
MODE_POINT = (300, 200)
CLOSE_POINT = (378, 22)
# The tray menu: the version, the number of displays, "Exit".
TRAY_MENU_ROWS, TRAY_MENU_EXIT = 3, 2

program = None


class ProgramTest(unittest.TestCase):
    def setUp(self):
        program.reset_state()
        self.runs = []

    def tearDown(self):
        for run in self.runs:
            if run.poll() is None:
                run.kill()
                run.wait(30)
        program.reset_state()

    def start(self, *args):
        run = program.start(*args)
        self.runs.append(run)
        return run

    def test_first_start_shows_the_window_in_the_corner_and_starts_the_server(self):
        self.start()
        program.wait_for_window()
        screen_width, screen_height = map(int, subprocess.run(
            ["xdotool", "getdisplaygeometry"], capture_output=True, text=True, check=True).stdout.split())
        # No taskbar on the virtual display: the work area is the whole screen.
        corner = (screen_width - 402, screen_height - 252, WIDTH, HEIGHT)
        # Wine makes the X window afresh as it turns layered: ask until it settles.
        self.assertTrue(program.wait_until(lambda: program.geometry() == corner, 10), program.geometry())
        self.assertTrue(program.wait_until(lambda: program.setting("led_switch") == "1", 10))
        self.assertTrue(program.wait_until(lambda: program.running("SensovoServer.exe"), 10))
        self.assertIsNone(program.setting("tempe_type"))

    def test_clicks_on_the_switches_write_the_settings(self):
        self.start()
        program.wait_for_window()
        for point, name in ((UNIT_POINT, "tempe_type"), (MODE_POINT, "device_type")):
            with self.subTest(name):
                program.click(*point)
                self.assertTrue(program.wait_until(lambda: program.setting(name) == "1", 10), program.setting(name))
                program.click(*point)
                self.assertTrue(program.wait_until(lambda: program.setting(name) == "0", 10), program.setting(name))

    def test_the_close_button_hides_the_window_and_a_tray_left_click_shows_it(self):
        self.start()
        program.wait_for_window()
        program.click(*CLOSE_POINT)
        self.assertTrue(program.wait_until(lambda: not program.windows(), 10), "the close button did not hide it")
        program.click_tray_icon(1)
        self.assertTrue(program.wait_until(lambda: program.geometry() is not None, 10))

    def test_the_tray_menus_exit_ends_with_0_and_leaves_the_server_running(self):
        run = self.start()
        program.wait_for_window()
        self.assertTrue(program.wait_until(lambda: program.running("SensovoServer.exe"), 10))
        program.choose_from_tray_menu(TRAY_MENU_EXIT, TRAY_MENU_ROWS)
        self.assertEqual(run.wait(60), 0)
        self.assertTrue(program.running("SensovoServer.exe"))
        # The worker's last line comes before the exit's, whatever it was doing.
        self.assertEqual(program.log_lines()[-1:], ["exit: 0 from the tray menu"])
        # A process ended at once takes no icon with it: one left behind is a ghost.
        self.assertFalse(program.tray_shown(), "the tray icon stayed after the exit")

    def test_a_second_start_shows_the_hidden_window_and_ends_with_0(self):
        self.start()
        program.wait_for_window()
        program.click(*CLOSE_POINT)
        self.assertTrue(program.wait_until(lambda: not program.windows(), 10), "the close button did not hide it")
        second = self.start()
        self.assertEqual(second.wait(60), 0)
        self.assertTrue(program.wait_until(lambda: program.geometry() is not None, 10))

    def test_the_hide_switch_starts_without_a_visible_window(self):
        self.start("-hide")
        program.wait_for_window(visible=False)
        self.assertTrue(program.wait_until(lambda: program.setting("led_switch") == "1", 20))
        self.assertTrue(program.wait_until(lambda: not program.windows(), 10))
        self.assertTrue(program.wait_until(program.tray_shown, 10), "no tray icon: nothing brings the window back")

    def test_the_orderly_exit_ends_with_1_stops_the_server_and_logs_the_run(self):
        run = self.start("-hide")
        program.wait_for_window(visible=False)
        self.assertTrue(program.wait_until(lambda: program.running("SensovoServer.exe"), 10))
        program.close()
        self.assertEqual(run.wait(60), 1)
        self.assertFalse(program.running("SensovoServer.exe"))
        lines = program.log_lines()
        self.assertRegex(lines[0] if lines else "", r'^start: version \d+(\.\d+){3}, command line "-hide"$', lines)
        self.assertIn("stopped SensovoServer.exe", "\n".join(lines))
        self.assertEqual(lines[-1], "exit: 1", lines)

    def test_a_server_left_by_an_earlier_run_is_stopped_at_start(self):
        left_over = subprocess.Popen([program.loader, os.path.join(program.dist, "Sensovo", "SensovoServer.exe")],
                                     env=program.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.runs.append(left_over)
        self.assertTrue(program.wait_until(lambda: program.running("SensovoServer.exe"), 20))
        self.start()
        left_over.wait(60)  # ended by the program, not by this test
        program.wait_for_window()
        self.assertTrue(program.wait_until(lambda: program.running("SensovoServer.exe"), 10))


if __name__ == "__main__":
    dist, prefix, arch, wine_run = sys.argv[1:5]
    program = ProgramUnderWine(dist, prefix, arch, wine_run)
    unittest.main(argv=[sys.argv[0]] + sys.argv[5:], verbosity=2)
