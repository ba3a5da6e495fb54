"""The whole update story on a fresh Wine machine. Release A, installed and running,
finds release B on the update server at start-up and asks; on yes it downloads and
verifies the package, starts B's installer and ends; B replaces it in place, starts,
and does not ask again. Before that, a tampered package of B leaves A running.

    update_story_test.py SOURCE TOOLCHAIN TREE WORK ARCH WINE_RUN [unittest arguments]

A and B are built here from SOURCE, each in a tree of its own beside TREE (the build
tree of the test, so that a compiler cache finds what TREE compiled), with its
installer, pointed at the local HTTP server of the update tests (plain http on
loopback) and holding a publisher key made for this run, as a distributor would
build them.
"""
import filecmp
import os
import shutil
import subprocess
import sys
import threading
import time
import unittest
import urllib.request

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

    def publish_software(self, version, installer, private_key, tampered=False):
        """The update package with the installer at its top level, its signature, and
        the version file last, as scripts/release.sh lays them out."""
        stem = "Software-" + version
        package = os.path.join(self.root, "sw", stem + ".zip")
        staging = os.path.join(work, "publish", stem)
        shutil.rmtree(staging, ignore_errors=True)
        os.makedirs(staging)
        shutil.copy(installer, os.path.join(staging, stem + ".exe"))
        if os.path.exists(package):
            os.remove(package)
        subprocess.run(["zip", "-q", "-X", package, stem + ".exe"], cwd=staging, check=True)
        subprocess.run([os.path.join(source, "scripts", "sign-package.sh"), "sign", private_key, package], check=True)
        if tampered:
            with open(package, "r+b") as f:  # one byte of the installer's data, after signing
                f.seek(os.path.getsize(package) // 2)
                byte = f.read(1)
                f.seek(-1, os.SEEK_CUR)
                f.write(bytes([byte[0] ^ 0xFF]))
        with open(os.path.join(self.root, "sw", "version"), "w") as f:
            f.write(version)

    def stop(self):
        self.stopping.set()
        if os.path.isdir(self.root):
            open(os.path.join(self.root, "stop"), "w").close()
        else:
            self.process.terminate()
        self.process.wait(30)


def build_release(version, server, public_key):
    """One release of the program for this machine's Wine: its dist/ and its installer."""
    release_tree = "%s-story-%s" % (tree, version)
    options = ["-DCMAKE_TOOLCHAIN_FILE=" + toolchain, "-DCMAKE_BUILD_TYPE=Release", "-DTHERMOLYX_TESTS=OFF",
               "-DTHERMOLYX_VERSION=" + version,
               "-DTHERMOLYX_SOFTWARE_UPDATE_URL=" + server.base_url("sw"),
               "-DTHERMOLYX_FIRMWARE_UPDATE_URL=" + server.base_url("fw"),
               "-DTHERMOLYX_ALLOW_INSECURE_HTTP_UPDATES=ON", "-DTHERMOLYX_PUBLISHER_KEY=" + public_key]
    if shutil.which("ccache"):
        options += ["-DCMAKE_C_COMPILER_LAUNCHER=ccache", "-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"]
    subprocess.run(["cmake", "-S", source, "-B", release_tree, "-G", "Ninja", *options], check=True,
                   stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", release_tree, "--target", "installer"], check=True,
                   stdout=subprocess.DEVNULL)
    return (os.path.join(release_tree, "installer", "Software-%s.exe" % version),
            os.path.join(release_tree, "dist"))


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


class UpdateStoryTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = UpdateServer(os.path.join(work, "server"))
        cls.private_key = os.path.join(work, "publisher.pem")
        if os.path.exists(cls.private_key):
            os.remove(cls.private_key)
        public_key = subprocess.run([os.path.join(source, "scripts", "sign-package.sh"), "keygen", cls.private_key],
                                    capture_output=True, text=True, check=True).stdout.strip()
        cls.installer_a, cls.dist_a = build_release(RELEASE_A, cls.server, public_key)
        cls.installer_b, cls.dist_b = build_release(RELEASE_B, cls.server, public_key)
        machine.make_fresh()
        cls.program = ProgramUnderWine(machine.host_path(INSTALL_FOLDER), machine.prefix, machine.arch,
                                       os.path.join(tree, "wine-run"))

    @classmethod
    def tearDownClass(cls):
        for image in (PROGRAM + ".exe", "SensovoServer.exe"):
            machine.wine("taskkill", "/F", "/IM", image)
        cls.server.stop()

    def running(self):
        return self.program.running(PROGRAM + ".exe")

    def start_installed_program(self):
        subprocess.Popen([machine.loader, INSTALLED_EXE], env=machine.env,
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.assertTrue(wait_until(self.running, 60), "the installed program did not start")

    def assertInstalledRelease(self, version, dist):
        self.assertEqual(machine.registry_value(UNINSTALL_KEY, "DisplayVersion"), version)
        installed = machine.host_path(INSTALL_FOLDER)
        self.assertTrue(filecmp.cmp(os.path.join(dist, PROGRAM + ".exe"),
                                    os.path.join(installed, PROGRAM + ".exe"), shallow=False))

    def test_a_running_release_updates_itself_only_to_a_genuine_package(self):
        self.assertEqual(machine.run_installer(self.installer_a, "/S"), 0)
        self.assertInstalledRelease(RELEASE_A, self.dist_a)

        # A tampered package: the prompt comes, yes is answered, nothing is installed
        # and A keeps running.
        self.server.publish_software(RELEASE_B, self.installer_b, self.private_key, tampered=True)
        self.start_installed_program()
        self.assertTrue(wait_until(prompt_windows, 90), "A did not ask about B")
        answer_yes(prompt_windows()[0])
        print("\nA asked about B and was answered yes; the package on the server is tampered", flush=True)
        package_request = "GET /sw/Software-%s.zip " % RELEASE_B
        self.assertTrue(wait_until(lambda: package_request in self.server.requests(), 60))
        time.sleep(10)
        self.assertTrue(self.running(), "A ended although the package was refused")
        self.assertInstalledRelease(RELEASE_A, self.dist_a)
        print("A fetched the tampered package, refused it and runs on", flush=True)

        # The genuine package: A asks again at its next start, and on yes B replaces it,
        # starts, and does not ask again.
        machine.wine("taskkill", "/F", "/IM", PROGRAM + ".exe")
        self.assertTrue(wait_until(lambda: not self.running(), 30))
        self.server.publish_software(RELEASE_B, self.installer_b, self.private_key)
        self.start_installed_program()
        self.assertTrue(wait_until(prompt_windows, 90), "A did not ask about B")
        checks_before = self.server.requests().count("GET /sw/version ")
        answer_yes(prompt_windows()[0])
        self.assertTrue(wait_until(
            lambda: machine.registry_value(UNINSTALL_KEY, "DisplayVersion") == RELEASE_B, 180),
            "B was not installed")
        self.assertInstalledRelease(RELEASE_B, self.dist_b)
        print("A took the genuine package; B's installer replaced A", flush=True)
        self.assertTrue(wait_until(self.running, 60), "B did not start after its install")
        self.assertTrue(wait_until(lambda: self.server.requests().count("GET /sw/version ") > checks_before, 90),
                        "B did not check for updates")
        time.sleep(10)
        self.assertEqual(prompt_windows(), [], "B asked again about itself")
        print("B runs, checked the server and did not ask", flush=True)


if __name__ == "__main__":
    source, toolchain, tree, work, arch, wine_run = sys.argv[1:7]
    os.makedirs(work, exist_ok=True)
    machine = MachineUnderWine(os.path.join(work, "wineprefix"), arch, wine_run)
    which = ("amd64 installers around x86_64 builds, under wine64" if arch == "win64"
             else "32-bit installers around the shipped 32-bit build, under wine32")
    print("Update story: %s" % which, flush=True)
    unittest.main(argv=[sys.argv[0]] + sys.argv[7:], verbosity=2)
