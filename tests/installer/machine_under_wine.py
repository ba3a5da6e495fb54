"""A Windows machine for installer tests: a Wine prefix of its own, made fresh, in
which installers and uninstallers run as an administrator would run them, and whose
files, registry and scheduled tasks the tests read back.

    machine = MachineUnderWine(prefix, arch, wine_run_script)
    machine.make_fresh()
    machine.run_installer(host_path_of_installer, "/S")
    machine.registry_value(r"HKLM\\Software\\...", "DisplayVersion")
"""
import os
import re
import shutil
import subprocess

PROGRAM = "Thermolyx"
PRODUCT = "Caloryn"
UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall" + "\\" + PROGRAM
SETTINGS_KEY = r"HKCU\SOFTWARE" + "\\" + PRODUCT
STARTUP_TASK = PRODUCT + " StartupTask"


class MachineUnderWine:
    def __init__(self, prefix, arch, wine_run_script):
        self.prefix = os.path.abspath(prefix)
        self.arch = arch
        self.wine_run_script = wine_run_script
        self.loader = "/usr/lib/wine/wine64" if arch == "win64" else "/usr/lib/wine/wine"
        self.env = dict(os.environ, WINEPREFIX=self.prefix, WINEARCH=arch, WINELOADER=self.loader,
                        WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")

    def make_fresh(self):
        """A prefix as a new machine has it: the wrapper makes it (and maps the fonts)."""
        shutil.rmtree(self.prefix, ignore_errors=True)
        subprocess.run([self.wine_run_script, "cmd", "/c", "exit"], check=True,
                       env=dict(os.environ, WINE_TEST_PREFIX=self.prefix, WINE_TEST_ARCH=self.arch),
                       stdout=subprocess.DEVNULL)

    # Programs -------------------------------------------------------------------------

    def wine(self, *args, timeout=120):
        """Runs a Windows program of the prefix; returns (exit code, output)."""
        done = subprocess.run([self.loader, *args], env=self.env, capture_output=True, text=True,
                              errors="replace", timeout=timeout)
        return done.returncode, done.stdout + done.stderr

    def settle(self):
        """Waits until every process of the prefix has ended (an uninstaller runs on as
        a copy of itself, so that it can delete its own file)."""
        subprocess.run(["wineserver", "-w"], env=self.env, check=True, timeout=300)

    def run_installer(self, host_path, *args):
        """Runs an installer or uninstaller to its end; returns its exit code."""
        code, _ = self.wine(self.windows_path(host_path), *args, timeout=300)
        self.settle()
        return code

    # Files ----------------------------------------------------------------------------

    def windows_path(self, host_path):
        return "Z:" + os.path.abspath(host_path).replace("/", "\\")

    def host_path(self, windows_path):
        """The host path of a C: path of the prefix."""
        match = re.match(r"^[cC]:\\(.*)$", windows_path)
        if not match:
            raise ValueError("not a C: path: " + windows_path)
        return os.path.join(self.prefix, "drive_c", *match.group(1).split("\\"))

    def program_files(self):
        return self.host_path(r"C:\Program Files")

    def start_menu_programs(self):
        return self.host_path(r"C:\ProgramData\Microsoft\Windows\Start Menu\Programs")

    def program_data(self):
        return self.host_path(r"C:\ProgramData")

    # Registry and tasks ---------------------------------------------------------------

    def registry_value(self, key, name):
        """The value's text as `reg query` prints it (a DWORD as 0x..); None when absent."""
        code, out = self.wine("reg", "query", key, "/v", name)
        if code != 0:
            return None
        match = re.search(r"^\s*%s\s+REG_\w+\s*(.*)$" % re.escape(name), out, re.MULTILINE)
        return match.group(1).strip() if match else None

    def registry_key_exists(self, key):
        code, _ = self.wine("reg", "query", key)
        return code == 0

    def set_registry_dword(self, key, name, value):
        code, out = self.wine("reg", "add", key, "/v", name, "/t", "REG_DWORD", "/d", str(value), "/f")
        if code != 0:
            raise AssertionError("reg add failed: " + out)

    def create_logon_task(self, name, command, work_folder):
        """Registers a logon task as the program does (Wine's Task Scheduler takes the
        definition from XML, but not through the program's own calls)."""
        xml = os.path.join(work_folder, "task.xml")
        with open(xml, "w", encoding="utf-8") as f:
            f.write('<?xml version="1.0"?>\n'
                    '<Task version="1.2" xmlns="http://schemas.microsoft.com/windows/2004/02/mit/task">\n'
                    '  <Triggers><LogonTrigger><Id>Administrator</Id></LogonTrigger></Triggers>\n'
                    '  <Principals><Principal><RunLevel>HighestAvailable</RunLevel></Principal></Principals>\n'
                    '  <Actions><Exec><Command>%s</Command><Arguments>-hide</Arguments></Exec></Actions>\n'
                    '</Task>\n' % command)
        code, out = self.wine("schtasks", "/Create", "/TN", name, "/XML", self.windows_path(xml))
        if code != 0:
            raise AssertionError("schtasks /Create failed: " + out)

    def logon_task_exists(self, name):
        """Wine keeps each task as a file of that name in system32\\Tasks."""
        return os.path.isfile(os.path.join(self.host_path(r"C:\windows\system32\tasks"), name))
