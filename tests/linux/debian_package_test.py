"""The Debian package on this machine, as a user gets it: built from a clean copy of
the source tree and checked by lintian, installed with dpkg, upgraded from an older
release whose settings the user changed, removed, then purged, after which nothing of
it is left. Then the same under a real systemd, in a container booted from this
machine's file system under a throw-away overlay.

    debian_package_test.py SOURCE EMULATED_THERMOLYX WORK [unittest arguments]

EMULATED_THERMOLYX is thermolyx built from the same sources with the display
emulator: no display exists here, so the run that checks the reports uses it.

It changes the machine, so it runs as root (CI does) and holds
/tmp/thermolyx-dpkg.lock for the whole story, so that no other run of it (or of
anything else that takes the lock) installs at the same time. It is skipped (exit 77)
without root, or when a thermolyx package or user is there already: it would replace
or remove them. Whatever happens, it leaves the machine as it found it: the package
purged, the user and group gone if it made them, its processes ended.
"""
import fcntl
import grp
import os
import pwd
import re
import shlex
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import threading
import time
import unittest

SKIPPED = 77
PACKAGE = USER = "thermolyx"
LOCK = "/tmp/thermolyx-dpkg.lock"
PROGRAM = "/usr/bin/thermolyx"
CONFIG = "/etc/thermolyx/thermolyx.conf"
RUN_DIRECTORY = "/run/thermolyx"
INSTALLED = {
    PROGRAM: None,
    "/usr/share/man/man1/thermolyx.1.gz": None,
    # The data files as the package installs them, and their sources.
    "/lib/systemd/system/thermolyx.service": "app/linux/thermolyx.service",
    "/lib/udev/rules.d/60-thermolyx.rules": "app/linux/thermolyx.rules",
    "/usr/lib/sysusers.d/thermolyx.conf": "app/linux/thermolyx.sysusers",
}
# Where the file system lists are taken, and what in them is not the package's to
# clean up: dpkg's database, logs, caches (man-db's index), and the backups that the
# shadow tools keep of the user database.
SCANNED = ["/etc", "/usr", "/var", "/opt", "/srv"] + [d for d in ("/bin", "/sbin", "/lib", "/lib64")
                                                      if os.path.isdir(d) and not os.path.islink(d)]
IGNORED = re.compile(r"^(/var/lib/dpkg|/var/log|/var/cache|/var/tmp|/var/lib/apt)(/|$)"
                     r"|^/etc/(passwd|group|shadow|gshadow)-$")
USER_DATABASE = ["/etc/passwd", "/etc/group", "/etc/shadow", "/etc/gshadow"]
# The RAPL zone of the fixture, where the kernel puts it.
ZONE_DEVPATH = "/devices/virtual/powercap/intel-rapl/intel-rapl:0"
OLDER_VERSION = "0.0.1"

source = emulated = work = None


def run(command, **options):
    """The command's completed process, output and errors as text; never raises on its status."""
    options.setdefault("timeout", 600)
    return subprocess.run(command, capture_output=True, text=True, stdin=subprocess.DEVNULL, **options)


def dpkg(*arguments):
    """dpkg, waiting while another program holds dpkg's own lock (an apt-get elsewhere)."""
    deadline = time.monotonic() + 600
    while True:
        done = run(["dpkg", *arguments])
        if "dpkg frontend lock" not in done.stderr or time.monotonic() > deadline:
            return done
        time.sleep(5)


_builds = {}


def build_package(*arguments):
    """scripts/build-deb.sh's run, once for both tests: the project's package (into
    build/deb/), or with --version the older one."""
    if arguments not in _builds:
        if arguments:
            arguments = ("--version", arguments[0], "--out", os.path.join(work, "older"))
        _builds[arguments] = run([os.path.join(source, "scripts", "build-deb.sh"), *arguments], cwd=source,
                                 timeout=1800)
    return _builds[arguments]


def package_state():
    done = run(["dpkg-query", "-W", "-f=${db:Status-Status} ${Version}", PACKAGE])
    return done.stdout.strip() if done.returncode == 0 else ""


def exists(getter, name):
    try:
        getter(name)
        return True
    except KeyError:
        return False


def as_service_user(command):
    """The command as the unit runs its ExecStart=: the service's user and group, no
    other groups, no new privileges, umask 0077."""
    return ["setpriv", "--reuid", USER, "--regid", USER, "--clear-groups", "--no-new-privs", "--",
            "sh", "-c", 'umask 0077 && exec "$@"', "sh", *command]


def file_system():
    """Every path below the scanned folders (dpkg's database, logs and caches left out),
    with its type, mode and owner, and the user database's contents."""
    entries = {}
    for top in SCANNED:
        for folder, folders, files in os.walk(top):
            folders[:] = [d for d in folders if not IGNORED.match(os.path.join(folder, d))]
            for name in folders + files:
                path = os.path.join(folder, name)
                if IGNORED.match(path):
                    continue
                try:
                    info = os.lstat(path)
                except FileNotFoundError:
                    continue
                entries[path] = (stat.S_IFMT(info.st_mode), stat.S_IMODE(info.st_mode), info.st_uid, info.st_gid)
    for path in USER_DATABASE:
        with open(path) as f:
            entries[path + " (contents)"] = f.read()
    return entries


def paths_of_installed_packages():
    """Every path some installed package owns: another program's apt-get during the
    test may add or remove those, and they are not this package's."""
    owned = set()
    info = "/var/lib/dpkg/info"
    for name in os.listdir(info):
        if name.endswith(".list"):
            with open(os.path.join(info, name), errors="replace") as f:
                owned.update(line.rstrip("\n") for line in f)
    return owned


def read_text(path):
    try:
        with open(path) as f:
            return f.read()
    except OSError:
        return ""


def write(path, text, mode=0o644):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)
    os.chmod(path, mode)


def make_fixture_root(root):
    """A machine's kernel files in their documented layouts: coretemp's hwmon device with
    "Package id 0" at 45 °C, one RAPL package zone whose energy_uj is root's alone, as
    the kernel leaves it, and /proc/stat. Readable by everyone, as /sys is."""
    sys_dir = os.path.join(root, "sys")
    hwmon = os.path.join(sys_dir, "devices/platform/coretemp.0/hwmon/hwmon3")
    write(os.path.join(hwmon, "name"), "coretemp\n")
    write(os.path.join(hwmon, "temp1_label"), "Package id 0\n")
    write(os.path.join(hwmon, "temp1_input"), "45000\n")
    os.makedirs(os.path.join(sys_dir, "class/hwmon"))
    os.symlink("../../devices/platform/coretemp.0/hwmon/hwmon3", os.path.join(sys_dir, "class/hwmon/hwmon3"))
    zone = sys_dir + ZONE_DEVPATH
    write(os.path.join(zone, "name"), "package-0\n")
    write(os.path.join(zone, "max_energy_range_uj"), "262143328850\n")
    write(os.path.join(zone, "energy_uj"), "1000000\n", 0o400)
    os.makedirs(os.path.join(sys_dir, "class/powercap"))
    os.symlink("../.." + ZONE_DEVPATH, os.path.join(sys_dir, "class/powercap/intel-rapl:0"))
    write(os.path.join(root, "proc/stat"), "cpu  100 0 100 800 0 0 0 0 0 0\n")
    for folder, folders, _ in os.walk(root):
        os.chmod(folder, 0o755)


def energy_rule_commands(rules_text, root):
    """The RUN+= commands of the rule for the powercap zones, as udev would run them for
    the fixture's zone: %p is the zone's devpath, and /sys the fixture's."""
    commands = []
    for line in rules_text.splitlines():
        if line.lstrip().startswith("#") or 'SUBSYSTEM=="powercap"' not in line:
            continue
        for program in re.findall(r'RUN\+="([^"]*)"', line):
            program = program.replace("/sys%p", root + "/sys" + ZONE_DEVPATH).replace("%p", ZONE_DEVPATH)
            commands.append(shlex.split(program))
    return commands


class Stopped(Exception):
    pass


def stop_on_signal(number, _):
    """SIGTERM and SIGINT end the test as a failure does, so its clean-ups still run."""
    raise Stopped("signal %d" % number)


class PackageTestCase(unittest.TestCase):
    def build(self, *version):
        """The path of the project's package, or of the older one with a version."""
        done = build_package(*version)
        self.assertEqual(done.returncode, 0, "build-deb.sh %s failed:\n%s" % (" ".join(version), done.stderr))
        # lintian's tags, errors and warnings among them, come first: none may be there.
        self.assertNotRegex(done.stderr, re.compile(r"^[EW]: ", re.M))
        return done.stdout.strip().splitlines()[-1]


class DebianPackageTest(PackageTestCase):
    """One story, step by step: each step needs the one before."""

    def setUp(self):
        self.lock = open(LOCK, "a")
        fcntl.flock(self.lock, fcntl.LOCK_EX)
        self.addCleanup(self.lock.close)
        self.addCleanup(self.restore_machine)
        self.processes = []
        self.made_run_directory = False
        self.work = tempfile.mkdtemp(dir=work)
        os.chmod(self.work, 0o755)
        self.addCleanup(shutil.rmtree, self.work, True)

    def restore_machine(self):
        for process in self.processes:
            if process.poll() is None:
                process.kill()
                process.wait()
        if package_state():
            done = dpkg("--purge", "--force-remove-reinstreq", PACKAGE)
            if done.returncode != 0:
                print("cleanup: dpkg --purge failed:", done.stdout, done.stderr, file=sys.stderr)
        if exists(pwd.getpwnam, USER):
            run(["userdel", USER])
        if exists(grp.getgrnam, USER):
            run(["groupdel", USER])
        if self.made_run_directory:
            shutil.rmtree(RUN_DIRECTORY, ignore_errors=True)

    def install(self, package):
        done = dpkg("-i", package)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        output = done.stdout + done.stderr
        if os.path.isdir("/run/systemd/system"):
            self.assertEqual(run(["systemctl", "is-active", PACKAGE]).stdout.strip(), "active")
        else:
            # Where systemd does not run, the scripts say so instead of failing.
            self.assertIn("systemd is not running here", output)
        return output

    def test_install_upgrade_remove_and_purge_leave_nothing(self):
        version = run([os.path.join(source, "scripts", "project-version.sh")]).stdout.strip()
        older_version = OLDER_VERSION
        self.assertEqual(run(["dpkg", "--compare-versions", older_version, "lt", version]).returncode, 0)

        # Both from clean copies of the tree; the project's stays in build/deb/.
        arch = run(["dpkg", "--print-architecture"]).stdout.strip()
        package = self.build()
        self.assertEqual(package, os.path.join(source, "build", "deb", "thermolyx_%s_%s.deb" % (version, arch)))
        older = self.build(older_version)
        fields = run(["dpkg-deb", "-f", package, "Version", "Depends"]).stdout
        self.assertIn("Version: " + version, fields)
        # debian/control names no library: these come from the binary's links.
        self.assertRegex(fields, r"Depends: .*libhidapi-hidraw0.*")
        self.assertRegex(fields, r"Depends: .*libudev1.*")

        before = file_system()

        # The older release, and the user's choice of unit.
        self.install(older)
        self.assertEqual(run([PROGRAM, "--version"]).stdout.split()[-1], older_version)
        done = run([PROGRAM, "set", "unit", "fahrenheit"])
        self.assertEqual(done.returncode, 0, done.stderr)
        with open(CONFIG) as f:
            changed = f.read()
        self.assertRegex(changed, r"(?m)^unit = fahrenheit$")

        # The upgrade keeps it, without asking (dpkg's stdin is closed: a question fails).
        self.install(package)
        self.assertTrue(package_state().startswith("installed " + version), package_state())
        self.assertEqual(run([PROGRAM, "--version"]).stdout.split()[-1], version)
        with open(CONFIG) as f:
            self.assertEqual(f.read(), changed)
        self.assertIn(CONFIG, run(["dpkg-query", "-W", "-f=${Conffiles}", PACKAGE]).stdout)

        self.check_installed_files()
        self.check_user_and_group()
        self.check_energy_rule_and_sensors()
        self.check_installed_commands()
        self.check_service_start()
        self.check_emulated_run()

        # Remove: the program, the unit and the rules go; the settings stay until purge.
        done = dpkg("-r", PACKAGE)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        for path in INSTALLED:
            self.assertFalse(os.path.lexists(path), path)
        self.assertTrue(os.path.exists(CONFIG))

        # What `thermolyx set` leaves when it is cut short before its rename.
        write(CONFIG + ".new", "unit = celsius\n")
        done = dpkg("-P", PACKAGE)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        self.assertEqual(package_state(), "")
        self.assertFalse(exists(pwd.getpwnam, USER))
        self.assertFalse(exists(grp.getgrnam, USER))
        after = file_system()
        others = paths_of_installed_packages()
        left = sorted(p for p in after.keys() - before.keys() if p not in others)
        taken = sorted(p for p in before.keys() - after.keys() if p not in others)
        changed = sorted(p for p in before.keys() & after.keys() if before[p] != after[p] and p not in others)
        self.assertEqual((left, taken, changed), ([], [], []), "left behind, taken away, changed")

    def check_installed_files(self):
        for path, origin in INSTALLED.items():
            self.assertTrue(os.path.isfile(path), path)
            if origin:
                with open(path, "rb") as installed, open(os.path.join(source, origin), "rb") as original:
                    self.assertEqual(installed.read(), original.read(), path)
        self.assertTrue(os.access(PROGRAM, os.X_OK))
        # Where it is installed, the unit's ExecStart= names the installed program.
        verify = run(["systemd-analyze", "verify", "/lib/systemd/system/thermolyx.service"])
        self.assertEqual(verify.returncode, 0, verify.stdout + verify.stderr)
        # Enabled as its [Install] section says, even where systemd does not run.
        with open("/lib/systemd/system/thermolyx.service") as f:
            wanted_by = re.search(r"(?m)^WantedBy=(\S+)$", f.read()).group(1)
        link = "/etc/systemd/system/%s.wants/thermolyx.service" % wanted_by
        self.assertEqual(os.readlink(link), "/lib/systemd/system/thermolyx.service")

    def check_user_and_group(self):
        user = pwd.getpwnam(USER)
        group = grp.getgrnam(USER)
        self.assertEqual(user.pw_gid, group.gr_gid)
        self.assertLess(user.pw_uid, 1000, "a system user")
        self.assertTrue(user.pw_shell.endswith("nologin"), user.pw_shell)

    def check_energy_rule_and_sensors(self):
        """The rule's own commands on the fixture's counter: the group reads it, nobody
        else does, and the service's user gets its power only afterwards."""
        root = os.path.join(self.work, "root")
        make_fixture_root(root)
        counter = root + "/sys" + ZONE_DEVPATH + "/energy_uj"
        doctor = as_service_user([PROGRAM, "doctor", "--root", root])

        before_rule = run(doctor).stdout
        self.assertIn("no permission on /sys/class/powercap/intel-rapl:0/energy_uj", before_rule)

        with open("/lib/udev/rules.d/60-thermolyx.rules") as f:
            commands = energy_rule_commands(f.read(), root)
        self.assertTrue(commands, "no RUN+= in the powercap rule")
        for command in commands:
            done = run(command)
            self.assertEqual(done.returncode, 0, "%s: %s" % (command, done.stderr))
        info = os.stat(counter)
        self.assertEqual(grp.getgrgid(info.st_gid).gr_name, USER)
        self.assertTrue(info.st_mode & stat.S_IRGRP)
        self.assertFalse(info.st_mode & (stat.S_IROTH | stat.S_IWOTH | stat.S_IWGRP), oct(info.st_mode))
        self.assertEqual(run(["setpriv", "--reuid", "nobody", "--regid", "nogroup", "--clear-groups",
                              "cat", counter]).returncode, 1, "readable by everyone")

        after_rule = run(doctor).stdout
        self.assertNotIn("no permission", after_rule)
        self.assertIn("power from", after_rule)
        self.assertIn("temperature from", after_rule)
        self.root = root

    def check_installed_commands(self):
        """doctor and status of the installed program on this machine's own kernel files:
        they read the settings the upgrade kept."""
        doctor = run([PROGRAM, "doctor"])
        self.assertIn(CONFIG, doctor.stdout, doctor.stderr)
        self.assertIn("fahrenheit", doctor.stdout)
        status = run([PROGRAM, "status"])
        self.assertIn(CONFIG, status.stdout, status.stderr)
        self.assertIn("fahrenheit", status.stdout)
        # As the service's user too: `set` left the file readable to it.
        status = run(as_service_user([PROGRAM, "status"]))
        self.assertIn("fahrenheit", status.stdout, status.stderr)
        self.assertNotIn("unreadable", status.stdout)

    def check_service_start(self):
        """The unit's ExecStart= runs. Under systemd the service runs already; elsewhere it
        is started by hand as systemd would: in its run directory, as its user, here on
        the fixture's kernel files, whose readings it then reports."""
        if os.path.isdir("/run/systemd/system"):
            self.assertEqual(run(["systemctl", "is-active", PACKAGE]).stdout.strip(), "active")
            journal = run(["journalctl", "-u", PACKAGE, "-b", "--no-pager"]).stdout
            self.assertIn("starting", journal)
            return
        with open("/lib/systemd/system/thermolyx.service") as f:
            unit = f.read()
        exec_start = shlex.split(re.search(r"(?m)^ExecStart=(.*)$", unit).group(1))
        mode = re.search(r"(?m)^RuntimeDirectoryMode=(\d+)$", unit)
        if not os.path.exists(RUN_DIRECTORY):
            os.mkdir(RUN_DIRECTORY, int(mode.group(1), 8) if mode else 0o755)
            self.made_run_directory = True
        os.chown(RUN_DIRECTORY, pwd.getpwnam(USER).pw_uid, grp.getgrnam(USER).gr_gid)
        log = open(os.path.join(self.work, "service.log"), "w+")
        self.addCleanup(log.close)
        daemon = subprocess.Popen(as_service_user(exec_start + ["--root", self.root]), stdout=log, stderr=subprocess.STDOUT,
                                  stdin=subprocess.DEVNULL)
        self.processes.append(daemon)
        # The daemon answers on its control socket once it runs.
        deadline = time.monotonic() + 30
        status = run([PROGRAM, "status"])
        while status.returncode != 0 and time.monotonic() < deadline and daemon.poll() is None:
            time.sleep(0.2)
            status = run([PROGRAM, "status"])
        self.assertEqual(status.returncode, 0, status.stdout + status.stderr)
        self.assertIn("fahrenheit", status.stdout)
        self.assertRegex(status.stdout, r"(?m)^temperature: +coretemp Package id 0$")
        self.assertRegex(status.stdout, r"(?m)^power: +\S.*package-0$")
        daemon.send_signal(signal.SIGTERM)
        self.assertEqual(daemon.wait(timeout=10), 0)
        log.seek(0)
        self.assertIn("starting", log.read())
        if self.made_run_directory:
            shutil.rmtree(RUN_DIRECTORY)
            self.made_run_directory = False

    def check_emulated_run(self):
        """The same sources with the emulated display, as the service's user on the
        fixture whose counter the rule opened: the display shows the fixture's 45 °C
        in the user's unit, and a power the counter's rise gives."""
        home = os.path.join(self.work, "emulated")
        os.mkdir(home)
        os.chown(home, pwd.getpwnam(USER).pw_uid, grp.getgrnam(USER).gr_gid)
        reports = os.path.join(home, "reports.txt")
        environment = dict(os.environ, THERMOLYX_EMULATED_DISPLAYS="1", THERMOLYX_EMULATED_DISPLAY_REPORTS=reports,
                           THERMOLYX_EMULATED_DISPLAY_CONTROL=os.path.join(home, "control"))
        daemon = subprocess.Popen(as_service_user([emulated, "run", "--root", self.root, "--config", CONFIG,
                                                   "--run-dir", home]),
                                  env=environment, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        self.processes.append(daemon)
        counter = self.root + "/sys" + ZONE_DEVPATH + "/energy_uj"
        stop = threading.Event()

        def rise():  # 30 J every half second: about 60 W
            energy = 1000000
            while not stop.wait(0.5):
                energy += 30000000
                with open(counter, "w") as f:
                    f.write("%d\n" % energy)
        riser = threading.Thread(target=rise)
        riser.start()
        try:
            line = ""
            deadline = time.monotonic() + 30
            while time.monotonic() < deadline and daemon.poll() is None:
                time.sleep(0.5)
                if os.path.exists(reports):
                    with open(reports) as f:
                        lines = [l for l in f.read().splitlines() if not l.endswith(" 0 W")]
                    if lines:
                        line = lines[-1]
                        break
        finally:
            stop.set()
            riser.join()
        daemon.send_signal(signal.SIGTERM)
        _, errors = daemon.communicate(timeout=10)
        self.assertEqual(daemon.returncode, 0, errors)
        # 45 °C is 113 °F.
        self.assertRegex(line, r"display 1: 113 °F \| [1-9][0-9]* W$", errors)


class ServiceUnderSystemdTest(PackageTestCase):
    """What needs systemd as PID 1, which this machine does not run: the package in a
    container that systemd-nspawn boots from this machine's own file system under a
    throw-away overlay, so nothing it does reaches the machine. Skipped where no
    container can be booted (no systemd-nspawn, no overlay mounts)."""

    def setUp(self):
        if not shutil.which("systemd-nspawn"):
            self.skipTest("no systemd-nspawn (Debian systemd-container)")
        self.lock = open(LOCK, "a")
        fcntl.flock(self.lock, fcntl.LOCK_EX)  # the overlay's lower layer must hold still
        self.addCleanup(self.lock.close)
        self.work = tempfile.mkdtemp(dir=work)
        self.addCleanup(shutil.rmtree, self.work, True)
        self.had_nspawn_state = os.path.exists("/run/systemd/nspawn")
        layer = os.path.join(self.work, "layer")
        self.root = os.path.join(self.work, "root")
        os.makedirs(layer)
        os.makedirs(self.root)
        self.mounts = []
        self.container = None
        self.addCleanup(self.leave)
        self.mount(["-t", "tmpfs", "tmpfs", layer])
        os.makedirs(os.path.join(layer, "upper"))
        os.makedirs(os.path.join(layer, "scratch"))
        self.mount(["-t", "overlay", "overlay", "-o", "lowerdir=/,upperdir=%s/upper,workdir=%s/scratch"
                    % (layer, layer), self.root])
        # Container images forbid starting services; the container's layer drops that.
        policy = os.path.join(self.root, "usr/sbin/policy-rc.d")
        if os.path.lexists(policy):
            os.remove(policy)
        self.packages = os.path.join(self.root, "var/tmp/thermolyx-packages")
        os.makedirs(self.packages)
        self.container = subprocess.Popen(
            ["systemd-nspawn", "--directory", self.root, "--machine", "thermolyx-test", "--keep-unit",
             "--register=no", "--link-journal=no", "--private-network", "--console=passive", "--boot",
             "systemd.unit=basic.target"],
            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL, text=True)
        self.pid1 = self.container_pid1()
        deadline = time.monotonic() + 120
        running = ""
        while running not in ("running", "degraded") and time.monotonic() < deadline:
            time.sleep(0.5)  # until then its bus may not answer yet
            running = self.inside(["systemctl", "is-system-running", "--wait"], timeout=120).stdout.strip()
        if running not in ("running", "degraded"):
            self.skipTest("the container's systemd did not come up: " + running)

    def mount(self, arguments):
        done = run(["mount", *arguments])
        if done.returncode != 0:
            self.skipTest("cannot mount here: " + done.stderr.strip())
        self.mounts.append(arguments[-1])

    def container_pid1(self):
        children = "/proc/%d/task/%d/children" % (self.container.pid, self.container.pid)
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline and self.container.poll() is None:
            with open(children) as f:
                pids = f.read().split()
            if pids and read_text("/proc/%s/comm" % pids[0]).strip() == "systemd":
                return pids[0]
            time.sleep(0.2)
        self.skipTest("systemd-nspawn started no container: " + (self.container.communicate()[0] or ""))

    def leave(self):
        if self.container is not None:
            if self.container.poll() is None and getattr(self, "pid1", None):
                os.kill(int(self.pid1), signal.SIGRTMIN + 4)  # systemd's "power off"
                try:
                    self.container.wait(timeout=60)
                except subprocess.TimeoutExpired:
                    pass
            if self.container.poll() is None:
                self.container.kill()
                self.container.wait()
            self.container.stdout.close()
        for target in reversed(self.mounts):
            run(["umount", target])
        if not self.had_nspawn_state:
            shutil.rmtree("/run/systemd/nspawn", ignore_errors=True)

    def inside(self, command, timeout=600):
        return run(["nsenter", "--target", self.pid1, "--all", "--", *command], timeout=timeout)

    def unit(self, *properties):
        shown = self.inside(["systemctl", "show", PACKAGE, *("--property=" + p for p in properties)]).stdout
        return dict(line.split("=", 1) for line in shown.splitlines())

    def journal(self):
        return self.inside(["journalctl", "--unit", PACKAGE, "--no-pager", "--output=cat"]).stdout

    def wait_for(self, what, check, seconds=30):
        deadline = time.monotonic() + seconds
        while not check():
            if time.monotonic() > deadline:
                self.fail("not within %d s: %s" % (seconds, what))
            time.sleep(0.5)

    def dpkg_inside(self, *arguments):
        done = self.inside(["dpkg", *arguments])
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        return done.stdout + done.stderr

    def test_the_service_starts_restarts_logs_and_goes(self):
        version = run([os.path.join(source, "scripts", "project-version.sh")]).stdout.strip()
        for package in (self.build(OLDER_VERSION), self.build()):
            shutil.copy(package, self.packages)
        inside = "/var/tmp/thermolyx-packages/thermolyx_%s_" + run(["dpkg", "--print-architecture"]).stdout.strip() \
            + ".deb"

        # Installed: enabled and started, its log in the journal.
        output = self.dpkg_inside("-i", inside % OLDER_VERSION)
        self.assertNotIn("systemd is not running here", output)
        self.assertEqual(self.unit("ActiveState")["ActiveState"], "active")
        self.wait_for("the start in the journal", lambda: "thermolyx %s starting" % OLDER_VERSION in self.journal())

        # set reaches the running daemon.
        done = self.inside([PROGRAM, "set", "unit", "fahrenheit"])
        self.assertIn("the displays show it from the next report", done.stdout, done.stderr)
        self.wait_for("the new setting in the journal", lambda: "settings: unit fahrenheit" in self.journal())

        # The upgrade restarts it, with the user's setting.
        before = self.unit("MainPID")["MainPID"]
        self.dpkg_inside("-i", inside % version)
        after = self.unit("MainPID", "ActiveState")
        self.assertEqual(after["ActiveState"], "active")
        self.assertNotEqual(after["MainPID"], before)
        self.wait_for("the new version's start", lambda: "thermolyx %s starting" % version in self.journal())
        self.assertRegex(self.inside(["cat", CONFIG]).stdout, r"(?m)^unit = fahrenheit$")

        # A crash: systemd starts it again (Restart=on-failure).
        scans = self.journal().count("scan (start)")
        self.inside(["systemctl", "kill", "--signal=SEGV", PACKAGE])
        self.wait_for("a restart after the crash", lambda: self.unit("NRestarts", "ActiveState") ==
                      {"NRestarts": "1", "ActiveState": "active"}, seconds=60)
        # Its loop takes signals once it has scanned; until then SIGTERM ends it by default.
        self.wait_for("the restarted daemon's first scan", lambda: self.journal().count("scan (start)") > scans)

        # A stop is SIGTERM, which the daemon takes as a clean end.
        self.inside(["systemctl", "stop", PACKAGE])
        self.assertEqual(self.unit("Result", "ExecMainStatus"), {"Result": "success", "ExecMainStatus": "0"})
        self.wait_for("the daemon's own end in the journal", lambda: "stopping on SIGTERM" in self.journal())

        # Remove stops the running service; purge takes the rest.
        self.inside(["systemctl", "start", PACKAGE])
        self.assertEqual(self.unit("ActiveState")["ActiveState"], "active")
        self.dpkg_inside("-r", PACKAGE)
        self.assertEqual(self.unit("ActiveState", "LoadState"), {"ActiveState": "inactive", "LoadState": "not-found"})
        self.dpkg_inside("-P", PACKAGE)
        self.assertNotEqual(self.inside(["getent", "passwd", USER]).returncode, 0)
        self.assertNotEqual(self.inside(["test", "-e", "/etc/thermolyx"]).returncode, 0)


if __name__ == "__main__":
    source, emulated, work = sys.argv[1:4]
    if os.geteuid() != 0:
        print("skipped: installing a package needs root", file=sys.stderr)
        sys.exit(SKIPPED)
    os.makedirs(work, exist_ok=True)
    signal.signal(signal.SIGTERM, stop_on_signal)
    signal.signal(signal.SIGINT, stop_on_signal)
    with open(LOCK, "a") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        found = package_state() or exists(pwd.getpwnam, USER) or exists(grp.getgrnam, USER)
    if found:
        print("skipped: this machine has a thermolyx package, user or group already; the test would "
              "replace or remove it", file=sys.stderr)
        sys.exit(SKIPPED)
    # A case that could not run here exits 77, so CTest says "Skipped" rather than passing it.
    outcome = unittest.main(argv=[sys.argv[0]] + sys.argv[4:], verbosity=2, exit=False).result
    if not outcome.wasSuccessful():
        sys.exit(1)
    sys.exit(SKIPPED if outcome.skipped and len(outcome.skipped) == outcome.testsRun else 0)
