"""The installer of this build tree on a fresh Wine machine: a silent install, an
upgrade over an older version, a silent uninstall, and uninstalls that ask about the
user's settings, answered from the keyboard of the test's X display.

    installer_test.py INSTALLER VERSION DIST MAKE_INSTALLER_ARGS PREFIX ARCH WINE_RUN WORK [unittest arguments]

MAKE_INSTALLER_ARGS is the cmake command line ("|"-separated) that makes an installer
from -DDIST, -DVERSION and -DOUTFILE given after it: the test makes the older version
with it.
"""
import filecmp
import os
import shutil
import subprocess
import sys
import time
import unittest

from machine_under_wine import (PROGRAM, SETTINGS_KEY, STARTUP_TASK, UNINSTALL_KEY, MachineUnderWine)

OLDER_VERSION = "0.9.1"
INSTALL_FOLDER = r"C:\Program Files" + "\\" + PROGRAM

args = None
machine = None


def wait_for_window(title, timeout=60):
    """The X window of this exact title once it shows."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % title],
                               capture_output=True, text=True).stdout.split()
        if found:
            return int(found[0])
        time.sleep(0.5)
    raise AssertionError("no window titled %r appeared" % title)


def press(title, key):
    """A key press in the window of this title. With no window manager the keyboard
    goes where the pointer is, so the pointer moves onto the window first."""
    window = wait_for_window(title)
    place = dict(line.split("=", 1) for line in subprocess.run(
        ["xdotool", "getwindowgeometry", "--shell", str(window)], capture_output=True, text=True,
        check=True).stdout.split())
    x = int(place["X"]) + int(place["WIDTH"]) // 2
    y = int(place["Y"]) + int(place["HEIGHT"]) // 2
    subprocess.run(["xdotool", "mousemove", "--sync", str(x), str(y)], check=True)
    time.sleep(0.3)
    subprocess.run(["xdotool", "key", key], check=True)


def tree_of(folder):
    """Every file below the folder, as relative paths."""
    return sorted(os.path.relpath(os.path.join(root, name), folder)
                  for root, _, names in os.walk(folder) for name in names)


class InstallerTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        machine.make_fresh()
        # The older version: another Orvik.dll and a skin image that the newer one no
        # longer ships.
        cls.older_dist = os.path.join(args.work, "older-dist")
        shutil.rmtree(cls.older_dist, ignore_errors=True)
        shutil.copytree(args.dist, cls.older_dist)
        with open(os.path.join(cls.older_dist, "Orvik.dll"), "ab") as f:
            f.write(b"older build")
        os.makedirs(os.path.join(cls.older_dist, "skins", "theme1"), exist_ok=True)
        with open(os.path.join(cls.older_dist, "skins", "theme1", "img_retired.png"), "wb") as f:
            f.write(b"retired")
        cls.older_installer = os.path.join(args.work, "Software-%s.exe" % OLDER_VERSION)
        subprocess.run(args.make_installer + ["-DDIST=" + cls.older_dist, "-DVERSION=" + OLDER_VERSION,
                                              "-DOUTFILE=" + cls.older_installer, "-P", args.make_installer_script],
                       check=True)

    def assertInstalled(self, dist, version):
        installed = machine.host_path(INSTALL_FOLDER)
        self.assertEqual(tree_of(installed), sorted(tree_of(dist) + ["Uninstall.exe"]))
        _, mismatch, errors = filecmp.cmpfiles(dist, installed, tree_of(dist), shallow=False)
        self.assertEqual((mismatch, errors), ([], []), "installed files differ from " + dist)
        self.assertEqual(machine.registry_value(UNINSTALL_KEY, "DisplayVersion"), version)
        self.assertEqual(machine.registry_value(UNINSTALL_KEY, "DisplayName"), PROGRAM)
        self.assertEqual(machine.registry_value(UNINSTALL_KEY, "InstallLocation"), INSTALL_FOLDER)
        self.assertEqual(machine.registry_value(UNINSTALL_KEY, "UninstallString"),
                         '"%s\\Uninstall.exe"' % INSTALL_FOLDER)
        self.assertEqual(machine.registry_value(UNINSTALL_KEY, "QuietUninstallString"),
                         '"%s\\Uninstall.exe" /S' % INSTALL_FOLDER)
        self.assertTrue(os.path.isfile(os.path.join(machine.start_menu_programs(), PROGRAM + ".lnk")))

    def test_install_upgrade_and_uninstall(self):
        # A folder asked for on the command line is not taken: the program runs elevated
        # at logon, so its files stay where only administrators write.
        public = machine.host_path(r"C:\users\Public\Thermolyx")
        self.assertEqual(machine.run_installer(self.older_installer, "/S", r"/D=C:\users\Public\Thermolyx"), 0)
        self.assertFalse(os.path.exists(public))
        self.assertInstalled(self.older_dist, OLDER_VERSION)

        # What the running program leaves: its settings, its logon task and a staged update.
        machine.set_registry_dword(SETTINGS_KEY, "tempe_type", 1)
        machine.create_logon_task(STARTUP_TASK, INSTALL_FOLDER + "\\" + PROGRAM + ".exe", args.work)
        staged = os.path.join(machine.program_data(), "Caloryn Updates", "install-1-2-3")
        os.makedirs(staged)
        with open(os.path.join(staged, "Software-%s.exe" % OLDER_VERSION), "wb") as f:
            f.write(b"staged")

        # The upgrade replaces the files in place and drops what the new version does not ship.
        self.assertEqual(machine.run_installer(args.installer, "/S"), 0)
        self.assertInstalled(args.dist, args.version)
        self.assertEqual(sorted(os.listdir(machine.program_files())).count(PROGRAM), 1)
        self.assertTrue(machine.logon_task_exists(STARTUP_TASK), "an upgrade keeps the logon task")
        self.assertEqual(machine.registry_value(SETTINGS_KEY, "tempe_type"), "0x1")

        # The uninstaller removes the program, its shortcut, its entry, its task and the
        # staged updates; a silent one keeps the user's settings.
        uninstaller = machine.host_path(INSTALL_FOLDER + r"\Uninstall.exe")
        self.assertEqual(machine.run_installer(uninstaller, "/S"), 0)
        self.assertFalse(os.path.exists(machine.host_path(INSTALL_FOLDER)))
        self.assertFalse(os.path.exists(os.path.join(machine.start_menu_programs(), PROGRAM + ".lnk")))
        self.assertFalse(machine.registry_key_exists(UNINSTALL_KEY))
        self.assertFalse(machine.logon_task_exists(STARTUP_TASK))
        self.assertFalse(os.path.exists(os.path.join(machine.program_data(), "Caloryn Updates")))
        self.assertEqual(machine.registry_value(SETTINGS_KEY, "tempe_type"), "0x1")

    def test_an_uninstall_with_its_window_asks_whether_to_remove_the_settings(self):
        caption = "%s %s Uninstall" % (PROGRAM, args.version)
        answers = [("y", False), ("n", True)]  # the question's Yes and No, as their mnemonics
        for answer, settings_kept in answers:
            with self.subTest(answer=answer):
                self.assertEqual(machine.run_installer(args.installer, "/S"), 0)
                machine.set_registry_dword(SETTINGS_KEY, "tempe_type", 1)
                uninstaller = machine.host_path(INSTALL_FOLDER + r"\Uninstall.exe")
                # It runs on as a copy of itself, which the keys below drive to its end.
                started = subprocess.Popen([machine.loader, machine.windows_path(uninstaller)], env=machine.env,
                                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                press(caption + ": Confirmation", "Return")  # its default button, Uninstall
                press(caption, answer)
                press(caption + ": Completed", "Return")  # Close
                machine.settle()
                started.wait(30)
                self.assertFalse(os.path.exists(machine.host_path(INSTALL_FOLDER)))
                self.assertFalse(machine.registry_key_exists(UNINSTALL_KEY))
                self.assertEqual(machine.registry_key_exists(SETTINGS_KEY), settings_kept)


def parse(argv):
    class Args:
        pass
    parsed = Args()
    (parsed.installer, parsed.version, parsed.dist, make_installer, prefix, arch, wine_run,
     parsed.work) = argv[1:9]
    command = make_installer.split("|")
    parsed.make_installer_script = command.pop()  # the cmake -P script, given last
    parsed.make_installer = command
    os.makedirs(parsed.work, exist_ok=True)
    return parsed, MachineUnderWine(prefix, arch, wine_run), argv[9:]


if __name__ == "__main__":
    args, machine, rest = parse(sys.argv)
    which = ("an amd64 installer around the x86_64 test build, under wine64" if machine.arch == "win64"
             else "the shipped 32-bit installer, under wine32")
    print("Installer test: %s (%s)" % (which, os.path.basename(args.installer)), flush=True)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)
