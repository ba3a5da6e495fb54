"""The whole update story on a fresh Wine machine. Release A, installed and running,
finds release B on the update server at start-up and asks; on yes it downloads and
verifies the package, starts B's installer and ends; B replaces it in place, starts,
and does not ask again. Before that, a tampered package of B leaves A running.

    update_story_test.py SOURCE TOOLCHAIN TREE WORK ARCH WINE_RUN [unittest arguments]

A and B are built here from SOURCE, each in a tree of its own beside TREE (the build
tree of the test, so that a compiler cache finds what TREE compiled), pointed at the
local HTTP server of the update tests (plain http on loopback) and holding a publisher
key made for this run, and released with scripts/release.sh as a distributor releases
them; B's update-server folder is what the server serves. What release.sh wrote is
checked too.
"""
import filecmp
import os
import re
import shutil
import subprocess
import sys
import threading
import time
import unittest
import urllib.request
import zipfile

from machine_under_wine import PROGRAM, UNINSTALL_KEY, MachineUnderWine

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from program_under_wine import ProgramUnderWine  # noqa: E402 (found through the path above)

RELEASE_A = "2.0.0.1"
RELEASE_B = "2.0.0.2"
# The program's own message box: its window title, and the middle of its YES button
# in client coordinates.
PROMPT_TITLE = "MessageBox"
YES_BUTTON = (120, 155)
INSTALL_FOLDER = r"C:\Program Files" + "\\" + PROGRAM
INSTALLED_EXE = INSTALL_FOLDER + "\\" + PROGRAM + ".exe"
FIRMWARE_VERSION = "105"  # release.sh's default

source = toolchain = tree = work = None
machine = None


def wait_until(condition, timeout, step=0.5):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(step)
    return bool(condition())


class UpdateServer:
    """tests/update/local_http_server.py serving a folder laid out as the release's
    update-server folder: sw/ and fw/ below the base URLs."""

    def __init__(self, root):
        self.root = root
        shutil.rmtree(root, ignore_errors=True)
        os.makedirs(os.path.join(root, "sw"))
        os.makedirs(os.path.join(root, "fw"))
        script = os.path.join(source, "tests", "update", "local_http_server.py")
        self.process = subprocess.Popen([sys.executable, script, root])
        port_file = os.path.join(root, "port")
        if not wait_until(lambda: os.path.isfile(port_file) and os.path.getsize(port_file) > 0, 30):
            raise AssertionError("the local HTTP server did not start")
        with open(port_file) as f:
            self.port = int(f.read())
        # The server ends after two minutes without a request; the builds take longer.
        self.stopping = threading.Event()
        self.keeper = threading.Thread(target=self.keep_alive, daemon=True)
        self.keeper.start()

    def keep_alive(self):
        while not self.stopping.wait(30):
            try:
                urllib.request.urlopen("http://127.0.0.1:%d/keep-alive" % self.port, timeout=10).close()
            except OSError:
                pass  # a 404 is the answer expected

    def base_url(self, folder):
        return "http://127.0.0.1:%d/%s/" % (self.port, folder)

    def requests(self):
        log = os.path.join(self.root, "requests.log")
        if not os.path.isfile(log):
            return ""
        with open(log, encoding="utf-8") as f:
            return f.read()

    def publish_software(self, release, tampered=False):
        """The release's software folder as a distributor copies it to the server:
        the package and its signature first, the version file last."""
        published = os.path.join(self.root, "sw")
        names = sorted(os.listdir(release.software_folder), key=lambda name: name == "version")
        for name in names:
            shutil.copy(os.path.join(release.software_folder, name), os.path.join(published, name))
        if tampered:
            package = os.path.join(published, "Software-%s.zip" % release.version)
            with open(package, "r+b") as f:  # one byte of the installer's data, after signing
                f.seek(os.path.getsize(package) // 2)
                byte = f.read(1)
                f.seek(-1, os.SEEK_CUR)
                f.write(bytes([byte[0] ^ 0xFF]))

    def stop(self):
        self.stopping.set()
        if os.path.isdir(self.root):
            open(os.path.join(self.root, "stop"), "w").close()
        else:
            self.process.terminate()
        self.process.wait(30)


class Release:
    """One release of the program, built for this machine's Wine and made by
    scripts/release.sh into a folder of its own."""

    def __init__(self, version, server, private_key, public_key):
        self.version = version
        self.tree = "%s-story-%s" % (tree, version)
        self.folder = os.path.join(work, "release-" + version)
        options = ["-DCMAKE_TOOLCHAIN_FILE=" + toolchain, "-DCMAKE_BUILD_TYPE=Release", "-DTHERMOLYX_TESTS=OFF",
                   "-DTHERMOLYX_VERSION=" + version,
                   "-DTHERMOLYX_SOFTWARE_UPDATE_URL=" + server.base_url("sw"),
                   "-DTHERMOLYX_FIRMWARE_UPDATE_URL=" + server.base_url("fw"),
                   "-DTHERMOLYX_ALLOW_INSECURE_HTTP_UPDATES=ON", "-DTHERMOLYX_PUBLISHER_KEY=" + public_key]
        if shutil.which("ccache"):
            options += ["-DCMAKE_C_COMPILER_LAUNCHER=ccache", "-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"]
        subprocess.run(["cmake", "-S", source, "-B", self.tree, "-G", "Ninja", *options], check=True,
                       stdout=subprocess.DEVNULL)
        done = subprocess.run([os.path.join(source, "scripts", "release.sh"), "--tree", self.tree, "--out", self.folder],
                              env=dict(os.environ, THERMOLYX_PUBLISHER_PRIVATE_KEY=private_key),
                              capture_output=True, text=True)
        if done.returncode != 0:
            raise AssertionError("release.sh failed for %s:\n%s%s" % (version, done.stdout, done.stderr))
        self.output = done.stdout
        self.installer = os.path.join(self.folder, "Software-%s.exe" % version)
        self.portable_zip = os.path.join(self.folder, "%s-%s-portable.zip" % (PROGRAM, version))
        host_folder = os.path.join(self.folder, "update-server", "127.0.0.1:%d" % server.port)
        self.software_folder = os.path.join(host_folder, "sw")
        self.firmware_folder = os.path.join(host_folder, "fw")
        # The layout as shipped (stripped), for comparing installed files with.
        self.dist = os.path.join(work, "portable-" + version)
        shutil.rmtree(self.dist, ignore_errors=True)
        with zipfile.ZipFile(self.portable_zip) as archive:
            archive.extractall(self.dist)
        self.dist = os.path.join(self.dist, PROGRAM)


def prompt_windows():
    done = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % PROMPT_TITLE],
                          capture_output=True, text=True)
    return [int(w) for w in done.stdout.split()]


def answer_yes(window):
    """Clicks YES as a hand does: the pointer travels onto the button, then the click."""
    done = subprocess.run(["xdotool", "getwindowgeometry", "--shell", str(window)],
                          capture_output=True, text=True, check=True)
    place = dict(line.split("=", 1) for line in done.stdout.split())
    x = int(place["X"]) + YES_BUTTON[0]
    y = int(place["Y"]) + YES_BUTTON[1]
    subprocess.run(["xdotool", "mousemove", "--sync", str(x - 2), str(y)], check=True)
    subprocess.run(["xdotool", "mousemove", "--sync", str(x), str(y)], check=True)
    time.sleep(0.2)
    subprocess.run(["xdotool", "click", "1"], check=True)


def section_names(objdump, binary):
    done = subprocess.run([objdump, "-h", binary], capture_output=True, text=True, check=True)
    return re.findall(r"^\s*\d+\s+(\S+)", done.stdout, re.MULTILINE)


def der_signature(raw):
    """The 64-byte r-then-s signature the program reads, as the DER openssl takes."""
    def integer(value):
        value = value.lstrip(b"\0") or b"\0"
        if value[0] & 0x80:
            value = b"\0" + value
        return b"\x02" + bytes([len(value)]) + value
    body = integer(raw[:32]) + integer(raw[32:])
    return b"\x30" + bytes([len(body)]) + body


def files_below(folder):
    return sorted(os.path.relpath(os.path.join(root, name), folder)
                  for root, _, names in os.walk(folder) for name in names)


class UpdateStoryTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = UpdateServer(os.path.join(work, "server"))
        cls.private_key = os.path.join(work, "publisher.pem")
        if os.path.exists(cls.private_key):
            os.remove(cls.private_key)
        public_key = subprocess.run([os.path.join(source, "scripts", "sign-package.sh"), "keygen", cls.private_key],
                                    capture_output=True, text=True, check=True).stdout.strip()
        cls.release_a = Release(RELEASE_A, cls.server, cls.private_key, public_key)
        cls.release_b = Release(RELEASE_B, cls.server, cls.private_key, public_key)
        machine.make_fresh()
        cls.program = ProgramUnderWine(machine.host_path(INSTALL_FOLDER), machine.prefix, machine.arch,
                                       os.path.join(tree, "wine-run"))
        cls.started = []

    @classmethod
    def tearDownClass(cls):
        for image in (PROGRAM + ".exe", "SensovoServer.exe"):
            machine.wine("taskkill", "/F", "/IM", image)
        for process in cls.started:
            process.wait(30)
        cls.server.stop()

    # What release.sh wrote --------------------------------------------------------------

    def test_release_folder_holds_what_a_distributor_publishes(self):
        release = self.release_b
        built_dist = os.path.join(release.tree, "dist")
        # The portable zip is dist/ below one folder, and the installer beside it.
        with zipfile.ZipFile(release.portable_zip) as archive:
            entries = {entry.filename: entry.file_size for entry in archive.infolist() if not entry.is_dir()}
        self.assertEqual(sorted(entries), [PROGRAM + "/" + name for name in files_below(built_dist)])
        self.assertTrue(os.path.isfile(release.installer))

        # Its binaries carry no symbols; everything else is dist/'s file as built.
        with open(os.path.join(release.tree, "CMakeCache.txt")) as f:
            cache = f.read()
        objdump = re.search(r"^CMAKE_OBJDUMP:\w+=(.*)$", cache, re.MULTILINE).group(1)
        for name in files_below(release.dist):
            shipped = os.path.join(release.dist, name)
            if name.endswith((".exe", ".dll")):
                self.assertEqual([s for s in section_names(objdump, shipped) if s.startswith((".debug", ".stab"))],
                                 [], name)
            else:
                self.assertTrue(filecmp.cmp(shipped, os.path.join(built_dist, name), shallow=False), name)

        # Below each base URL: the version as bare text, the package holding only the
        # installer (or tool) at its top level, and a signature that the publisher's
        # public key verifies for that package and no other.
        public_key = os.path.join(work, "publisher.pub.pem")
        subprocess.run(["openssl", "ec", "-in", self.private_key, "-pubout", "-out", public_key], check=True,
                       capture_output=True)
        sides = [(release.software_folder, "Software-" + RELEASE_B, RELEASE_B, release.installer),
                 (release.firmware_folder, "FirmwareUpdateTool-" + FIRMWARE_VERSION, FIRMWARE_VERSION, None)]
        packages = [os.path.join(folder, stem + ".zip") for folder, stem, _, _ in sides]
        for (folder, stem, version, inside), package in zip(sides, packages):
            self.assertEqual(sorted(os.listdir(folder)), [stem + ".zip", stem + ".zip.sig", "version"])
            with open(os.path.join(folder, "version"), "rb") as f:
                self.assertEqual(f.read(), version.encode())
            with zipfile.ZipFile(package) as archive:
                self.assertEqual(archive.namelist(), [stem + ".exe"])
                if inside:
                    with open(inside, "rb") as f:
                        self.assertEqual(archive.read(stem + ".exe"), f.read())
            signature = os.path.join(work, stem + ".der")
            with open(package + ".sig", "rb") as f, open(signature, "wb") as der:
                raw = f.read()
                self.assertEqual(len(raw), 64)
                der.write(der_signature(raw))
            for candidate in packages:
                verified = subprocess.run(["openssl", "dgst", "-sha256", "-verify", public_key, "-signature",
                                           signature, candidate], capture_output=True, text=True)
                self.assertEqual(verified.returncode == 0, candidate == package,
                                 "%s.sig against %s: %s" % (stem, candidate, verified.stdout + verified.stderr))

        # The size table names every shipped file with its size as built and stripped,
        # and every file of the release folder.
        table = dict((name, (int(built), int(stripped))) for built, stripped, name in
                     re.findall(r"^\s*(\d+) -> +(\d+)  dist/(.+)$", release.output, re.MULTILINE))
        self.assertEqual(table, {name: (os.path.getsize(os.path.join(built_dist, name)), entries[PROGRAM + "/" + name])
                                 for name in files_below(built_dist)})
        listed = dict((name, int(size)) for size, name in
                      re.findall(r"^ {10,}(\d+)  (\S.*)$", release.output, re.MULTILINE))
        self.assertEqual(listed, {name: os.path.getsize(os.path.join(release.folder, name))
                                  for name in files_below(release.folder)})

    # The story ----------------------------------------------------------------------------

    def running(self):
        return self.program.running(PROGRAM + ".exe")

    def running_images(self):
        """The path each running copy of the program was started from: the argument of
        its host command line that names the program (Wine shows a process's Windows
        command line there once it runs, after the loader's own path while it starts)."""
        images = []
        for pid in self.program.host_processes(PROGRAM + ".exe"):
            with open("/proc/%d/cmdline" % pid, "rb") as f:
                arguments = [a.decode(errors="replace") for a in f.read().split(b"\0")]
            images += [a for a in arguments if re.split(r"[\\/]", a)[-1].lower() == PROGRAM.lower() + ".exe"]
        return images

    def log_since(self, start):
        return self.program.log_lines()[start:]

    def start_installed_program(self, trace=None):
        """Starts the installed program as the Start menu does; `trace` receives Wine's
        trace of the menus it and what it starts make."""
        env = machine.env if trace is None else dict(machine.env, WINEDEBUG="-all,+menu")
        self.started.append(subprocess.Popen([machine.loader, INSTALLED_EXE], env=env, stdout=subprocess.DEVNULL,
                                             stderr=subprocess.DEVNULL if trace is None else trace))
        self.assertTrue(wait_until(self.running, 60), "the installed program did not start")
        self.assertEqual([image.lower() for image in self.running_images()], [INSTALLED_EXE.lower()])

    def assertInstalledRelease(self, release):
        self.assertEqual(machine.registry_value(UNINSTALL_KEY, "DisplayVersion"), release.version)
        installed = machine.host_path(INSTALL_FOLDER)
        self.assertTrue(filecmp.cmp(os.path.join(release.dist, PROGRAM + ".exe"),
                                    os.path.join(installed, PROGRAM + ".exe"), shallow=False))

    def assertLoggedInOrder(self, lines, expected_starts):
        """Each expected line start appears, after the one before it."""
        at = 0
        for expected in expected_starts:
            found = next((i for i in range(at, len(lines)) if lines[i].startswith(expected)), None)
            self.assertIsNotNone(found, "no line starting %r after line %d of:\n%s" % (expected, at, "\n".join(lines)))
            at = found + 1

    def test_a_running_release_updates_itself_only_to_a_genuine_package(self):
        self.assertEqual(machine.run_installer(self.release_a.installer, "/S"), 0)
        self.assertInstalledRelease(self.release_a)

        # A tampered package: the prompt comes, yes is answered, the signature refuses
        # the package, nothing is installed and A keeps running.
        self.server.publish_software(self.release_b, tampered=True)
        self.start_installed_program()
        self.assertTrue(wait_until(prompt_windows, 90), "A did not ask about B")
        answer_yes(prompt_windows()[0])
        print("\nA asked about B and was answered yes; the package on the server is tampered", flush=True)
        refused = "software install stopped: package not signed by the publisher"
        self.assertTrue(wait_until(lambda: refused in self.program.log_lines(), 60),
                        "A's log does not say the signature refused the package:\n" +
                        "\n".join(self.program.log_lines()))
        time.sleep(5)
        self.assertTrue(self.running(), "A ended although the package was refused")
        lines = self.program.log_lines()
        self.assertLoggedInOrder(lines, ["start: version " + RELEASE_A, "software install: fetching", refused])
        self.assertFalse(any(line.startswith(("software install: started", "an installer takes over", "exit:"))
                             for line in lines), "\n".join(lines))
        self.assertInstalledRelease(self.release_a)
        print("A fetched the tampered package, its log says the signature refused it, and it runs on", flush=True)

        # The genuine package: A asks again at its next start, and on yes B replaces it,
        # starts, and does not ask again.
        machine.wine("taskkill", "/F", "/IM", PROGRAM + ".exe")
        self.assertTrue(wait_until(lambda: not self.running(), 30))
        self.server.publish_software(self.release_b)
        log_start = len(self.program.log_lines())
        trace_path = os.path.join(work, "menu-trace.txt")
        with open(trace_path, "w") as trace:
            self.start_installed_program(trace)
        self.assertTrue(wait_until(prompt_windows, 90), "A did not ask about B")
        checks_before = self.server.requests().count("GET /sw/version ")
        answer_yes(prompt_windows()[0])
        self.assertTrue(wait_until(
            lambda: machine.registry_value(UNINSTALL_KEY, "DisplayVersion") == RELEASE_B, 180),
            "B was not installed")
        self.assertInstalledRelease(self.release_b)
        print("A took the genuine package; B's installer replaced A", flush=True)
        b_started = "start: version " + RELEASE_B
        self.assertTrue(wait_until(lambda: any(line.startswith(b_started) for line in self.log_since(log_start)), 60),
                        "B did not start after its install")
        self.assertTrue(self.running())
        self.assertEqual([image.lower() for image in self.running_images()], [INSTALLED_EXE.lower()])
        self.assertLoggedInOrder(self.log_since(log_start), [
            "start: version " + RELEASE_A, "software check: server has " + RELEASE_B,
            "software install: started", "an installer takes over: closing", "exit:", b_started])

        # B's tray menu names B's version: the text it hands to the menu when it opens.
        def traced():
            with open(trace_path, errors="replace") as f:
                return f.read()
        version_item = 'str L"Version: %s"' % RELEASE_B
        self.assertNotIn(version_item, traced())
        self.program.click_tray_icon(3)
        try:
            self.assertTrue(wait_until(lambda: version_item in traced(), 20), "B's tray menu did not show its version")
        finally:
            subprocess.run(["xdotool", "key", "Escape"], check=True)
        print("B's tray menu shows version %s" % RELEASE_B, flush=True)

        self.assertTrue(wait_until(lambda: self.server.requests().count("GET /sw/version ") > checks_before, 90),
                        "B did not check for updates")
        time.sleep(10)
        self.assertEqual(prompt_windows(), [], "B asked again about itself")
        self.assertIn("software check: server has %s, this is %s: not newer" % (RELEASE_B, RELEASE_B),
                      self.log_since(log_start))
        print("B runs, checked the server and did not ask", flush=True)


if __name__ == "__main__":
    source, toolchain, tree, work, arch, wine_run = sys.argv[1:7]
    os.makedirs(work, exist_ok=True)
    machine = MachineUnderWine(os.path.join(work, "wineprefix"), arch, wine_run)
    which = ("amd64 installers around x86_64 builds, under wine64" if arch == "win64"
             else "32-bit installers around the shipped 32-bit build, under wine32")
    print("Update story: %s" % which, flush=True)
    unittest.main(argv=[sys.argv[0]] + sys.argv[7:], verbosity=2)
