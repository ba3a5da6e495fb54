"""Drives Thermolyx.exe of an installed layout (dist/) under Wine on the X display of
the test run: starts it with a fresh settings state, finds its window, moves and
clicks at client points and on its tray icon and menu with xdotool, reads the registry
and the program's log back, asks which processes run, and closes the window from
outside as a user's session would. `environment` adds variables to the program's,
such as the display emulator's files for a build with the emulator.

    program = ProgramUnderWine(dist, wine_prefix, arch)
    program.reset_state()
    run = program.start()
    program.wait_for_window()
    program.click(100, 200)
    program.setting("tempe_type")

No display can exist under Wine: the program as shipped finds none there.
"""
import glob
import os
import re
import subprocess
import time

PRODUCT_KEY = r"HKCU\SOFTWARE\Caloryn"
WINDOW_TITLE = "DIGITAL"
TRAY_WINDOW_TITLE = "Wine System Tray"


class ProgramUnderWine:
    def __init__(self, dist, prefix, arch, wine_run, environment=None):
        self.dist = os.path.abspath(dist)
        self.prefix = prefix
        self.exe = os.path.join(self.dist, "Thermolyx.exe")
        loader = "/usr/lib/wine/wine64" if arch == "win64" else "/usr/lib/wine/wine"
        self.loader = loader
        self.env = dict(os.environ, WINEPREFIX=prefix, WINEARCH=arch, WINELOADER=loader,
                        WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=", **(environment or {}))
        # The wrapper makes the prefix once; afterwards the loader is called directly,
        # so that a program's own exit code (1 after a normal run) reaches the caller.
        subprocess.run([wine_run, "cmd", "/c", "exit"], env=dict(os.environ), check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    # Processes and state -------------------------------------------------------------

    def wine(self, *args, timeout=60):
        """Runs a Windows command of the prefix; returns (exit code, output)."""
        done = subprocess.run([self.loader, *args], env=self.env, capture_output=True, text=True,
                              errors="replace", timeout=timeout)
        return done.returncode, done.stdout

    def start(self, *args):
        """Starts the program from its folder; the caller waits for it or ends it."""
        return subprocess.Popen([self.loader, self.exe, *args], env=self.env, cwd=self.dist,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def host_processes(self, image):
        """Host process ids of this executable name in this prefix. Wine 8's tasklist
        prints nothing, so the host's process table is asked: each Windows process is a
        host process whose command line names its executable, with the prefix in its
        environment."""
        wanted = image.lower()
        prefix = ("WINEPREFIX=" + self.env["WINEPREFIX"]).encode()
        found = []
        for pid in filter(str.isdigit, os.listdir("/proc")):
            try:
                with open("/proc/%s/cmdline" % pid, "rb") as f:
                    args = f.read().split(b"\0")
                with open("/proc/%s/environ" % pid, "rb") as f:
                    environment = f.read().split(b"\0")
            except OSError:
                continue  # gone meanwhile, or not ours to read
            names = [re.split(r"[\\/]", a.decode(errors="replace"))[-1].lower() for a in args if a]
            if wanted in names and prefix in environment:
                found.append(int(pid))
        return found

    def running(self, image):
        """Whether a process of this executable name runs in this prefix."""
        return bool(self.host_processes(image))

    def end_all(self, image):
        """Ends every process of this executable name in the prefix (left-overs of a test)."""
        self.wine("taskkill", "/F", "/IM", image)
        self.wait_until(lambda: not self.running(image), 10)

    def reset_state(self):
        """No program or server running, and the settings of a first start."""
        for image in ("Thermolyx.exe", "SensovoServer.exe"):
            if self.running(image):
                self.end_all(image)
        self.wine("reg", "delete", PRODUCT_KEY, "/f")
        for path in self.log_files():
            os.remove(path)
        self.clear_ghost_icons()

    def clear_ghost_icons(self):
        """Takes out the tray icons of programs that were killed: Wine's tray drops an
        icon whose window is gone only when the pointer passes over it."""
        for _ in range(5):
            places = list(filter(None, map(self.window_geometry, self.windows(title=TRAY_WINDOW_TITLE))))
            if not places:
                return
            left, top, width, height = places[0]
            # Best effort, and without --sync: a pointer already in place never "arrives".
            for x in range(left + height // 2, left + width, height):
                subprocess.run(["xdotool", "mousemove", str(x), str(top + height // 2)])
                time.sleep(0.1)
            subprocess.run(["xdotool", "mousemove", "0", "0"])
            time.sleep(0.5)

    def log_files(self):
        """The program's log and the one before it, in the prefix's user folder."""
        pattern = os.path.join(self.prefix, "drive_c", "users", "*", "AppData", "Local", "Caloryn Files",
                               "Thermolyx*.log")
        return glob.glob(pattern)

    def log_lines(self):
        """The lines of the program's current log, without their time stamps."""
        lines = []
        for path in self.log_files():
            if os.path.basename(path) == "Thermolyx.log":
                with open(path, encoding="utf-8", errors="replace") as f:
                    lines += [line.rstrip("\r\n").split(" ", 2)[-1] for line in f]
        return lines

    def setting(self, name):
        """The text of a setting as the registry holds it; None when absent."""
        code, out = self.wine("reg", "query", PRODUCT_KEY, "/v", name)
        if code != 0:
            return None
        match = re.search(r"^\s*%s\s+REG_SZ\s*(.*)$" % re.escape(name), out, re.MULTILINE)
        return match.group(1).strip() if match else None

    def set_setting(self, name, text):
        self.wine("reg", "add", PRODUCT_KEY, "/v", name, "/t", "REG_SZ", "/d", text, "/f")

    # The window ---------------------------------------------------------------------

    def windows(self, visible_only=True, title=WINDOW_TITLE):
        """X windows of this title, the main window's unless told. Wine makes the X
        window afresh when a window turns layered, so an id is good only for the
        moment: ask again each time."""
        args = ["xdotool", "search"] + (["--onlyvisible"] if visible_only else []) + ["--name", "^%s$" % title]
        done = subprocess.run(args, capture_output=True, text=True)
        return [int(w) for w in done.stdout.split()]

    def wait_for_window(self, timeout=30, visible=True):
        """Waits until the main window shows (or exists, with visible=False). Shown
        means painted as the layered window it is: Wine first maps an ordinary X
        window and, at the first layered paint, replaces it with one of depth 32; a
        click sent to the first one while it goes is lost."""
        shown = (lambda: any(map(self.is_layered, self.windows()))) if visible else (lambda: self.windows(False))
        if not self.wait_until(shown, timeout):
            raise AssertionError("no %swindow titled %s appeared within %ss"
                                 % ("visible " if visible else "", WINDOW_TITLE, timeout))

    def geometry(self):
        """(x, y, width, height) of the visible main window on the screen; None without one."""
        for window in self.windows():
            place = self.window_geometry(window)
            if place is not None:
                return place
        return None

    @staticmethod
    def is_layered(window):
        """Whether the X window has the depth of Wine's per-pixel-alpha layered windows."""
        done = subprocess.run(["xwininfo", "-id", str(window)], capture_output=True, text=True)
        return done.returncode == 0 and re.search(r"^\s*Depth: 32$", done.stdout, re.MULTILINE) is not None

    def tray_shown(self):
        """Whether Wine's tray window shows: it does while it holds an icon."""
        return bool(self.windows(title=TRAY_WINDOW_TITLE))

    @staticmethod
    def window_geometry(window):
        """(x, y, width, height) of an X window; None when it is gone."""
        done = subprocess.run(["xdotool", "getwindowgeometry", "--shell", str(window)],
                              capture_output=True, text=True)
        if done.returncode != 0:
            return None
        values = dict(line.split("=", 1) for line in done.stdout.split())
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def move_to(self, x, y):
        """Moves the pointer to client point (x, y): the borderless window's client
        area is the whole window."""
        places = []
        if not self.wait_until(lambda: places.append(self.geometry()) or places[-1] is not None, 5):
            raise AssertionError("no visible window titled %s to point at" % WINDOW_TITLE)
        left, top = places[-1][:2]
        subprocess.run(["xdotool", "mousemove", "--sync", str(left + x), str(top + y)], check=True)

    def click(self, x, y):
        """A left click at client point (x, y)."""
        self.move_to(x, y)
        subprocess.run(["xdotool", "click", "1"], check=True)

    def tray_icon_point(self):
        """The screen point of the program's tray icon. With no tray of the desktop,
        Wine shows the icons in a window of its own, the first at its left end."""
        places = []
        shown = lambda: places.extend(filter(None, map(self.window_geometry, self.windows(title=TRAY_WINDOW_TITLE))))
        if not self.wait_until(lambda: shown() or places, 10):
            raise AssertionError("no window titled %s" % TRAY_WINDOW_TITLE)
        left, top, _, height = places[0]
        return left + height // 2, top + height // 2

    def click_tray_icon(self, button):
        """A click on the tray icon with mouse button 1 (left) or 3 (right)."""
        x, y = self.tray_icon_point()
        subprocess.run(["xdotool", "mousemove", "--sync", str(x), str(y), "click", str(button)], check=True)

    def choose_from_tray_menu(self, row, rows):
        """Opens the tray icon's menu and clicks its item `row` of `rows`: the menu is
        the unnamed window that appears."""
        before = set(self.windows(title=""))
        self.click_tray_icon(3)
        places = []
        opened = lambda: places.extend(filter(None, map(self.window_geometry, set(self.windows(title="")) - before)))
        if not self.wait_until(lambda: opened() or places, 10):
            raise AssertionError("the tray icon's menu did not open")
        left, top, width, height = places[0]
        y = top + height * (2 * row + 1) // (2 * rows)
        subprocess.run(["xdotool", "mousemove", "--sync", str(left + width // 2), str(y), "click", "1"], check=True)

    def close(self):
        """A close request from outside, as a session sends at log-off: Wine's taskkill
        without /F posts WM_CLOSE to the program's top-level windows."""
        self.wine("taskkill", "/IM", "Thermolyx.exe")

    def screenshot(self, path):
        subprocess.run(["import", "-window", "root", path], check=True)

    # Helpers ------------------------------------------------------------------------

    @staticmethod
    def wait_until(condition, timeout, step=0.2):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if condition():
                return True
            time.sleep(step)
        return bool(condition())
