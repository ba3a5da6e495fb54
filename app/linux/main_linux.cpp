// thermolyx: the subcommands. The daemon is `run`; the others are short-lived.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "linux/command_line.h"
#include "linux/config_file_linux.h"
#include "linux/control_socket_linux.h"
#include "linux/daemon_linux.h"
#include "linux/daemon_report.h"
#include "linux/display_nodes.h"
#include "pipeline/hid_device.h"
#include "sensors/kernel_sensors.h"

namespace {

using namespace Thermolyx;

// Exit statuses of the commands other than run.
constexpr int kUsageError = 2;
// Returned by status when no daemon answered and it printed a local look instead.
constexpr int kNoDaemon = 3;

void Print(const std::string& text) { std::fputs(text.c_str(), stdout); }

// A missing file or a read error is carried into the facts for the report; it does not end the
// command.
SettingsFacts ReadSettingsFacts(const std::string& path) {
    const ConfigFile file = ReadConfigFile(path);
    return SettingsFacts{path, file.missing, file.readError, file.config};
}

// What a daemon would read and drive now: one look at the kernel, as its first second
// takes it, and one scan for displays, let go at once.
struct MachineLook {
    SourceState temperature;
    SourceState power;
    SourceState usage;
    std::vector<std::string> displays;
    std::vector<std::string> openFailures;
};

// Choose comes before the single Sample. Paths and failures are copied into the result before
// CloseAll, which frees the displays before the command goes on.
MachineLook LookAtMachine(const RootedFiles& files) {
    KernelSensors sensors(files);
    sensors.Choose();
    sensors.Sample(KernelSensors::Clock::now());
    HidDevice& displays = HidDevice::Instance();
    displays.ScanForDisplays();
    MachineLook look{sensors.State(Quantity::Temperature), sensors.State(Quantity::Power),
                     sensors.State(Quantity::Usage), displays.DevicePaths(), displays.TakeFailures()};
    displays.CloseAll();
    return look;
}

// A daemon's answer is printed exactly as sent, with exit 0. Otherwise a fresh look is described
// and the exit is kNoDaemon.
int Status(const CommandLine& line) {
    const DaemonAnswer answer = AskDaemon(line.runDirectory, "status");
    if (answer.text) {
        Print(*answer.text);
        return 0;
    }
    // Without a daemon: what it would read and drive.
    MachineLook look = LookAtMachine(RootedFiles(line.root));
    Print("no daemon answers (" + answer.failure + "); what it would use:\n");
    // The empty last report: no report was sent by this command.
    Print(StatusText(StatusFacts{look.temperature, look.power, look.usage, std::move(look.displays), {},
                                 ReadSettingsFacts(line.configPath)}));
    return kNoDaemon;
}

// A read error stops the command before anything is written. Once the file is saved the command
// exits 0, even when no daemon answers the reload.
int Set(const CommandLine& line) {
    const ConfigFile file = ReadConfigFile(line.configPath);
    if (!file.readError.empty()) {
        std::fprintf(stderr, "thermolyx: %s\n", file.readError.c_str());
        return 1;
    }
    const std::string failure =
        WriteConfigFileAtomically(line.configPath, WithConfigValue(file.text, line.setKey, line.setValue));
    if (!failure.empty()) {
        std::fprintf(stderr, "thermolyx: settings not saved: %s\n", failure.c_str());
        return 1;
    }
    const DaemonAnswer answer = AskDaemon(line.runDirectory, "reload");
    Print(line.setKey + " " + line.setValue + " saved in " + line.configPath +
          (answer.text ? "; the displays show it from the next report\n"
                       : "; no daemon answers (" + answer.failure + "), it reads the file when it starts\n"));
    return 0;
}

// Exits 0 only when every check of the diagnosis passed, and 1 otherwise.
int Doctor(const CommandLine& line) {
    const RootedFiles files(line.root);
    MachineLook look = LookAtMachine(files);
    DoctorFacts facts;
    facts.temperature = look.temperature;
    facts.power = look.power;
    facts.usage = look.usage;
    facts.openedDisplays = std::move(look.displays);
    facts.openFailures = std::move(look.openFailures);
    facts.nodes = FindDisplayNodes(files, line.root);
    // A display hidapi opened under a path the kernel's hidraw list does not show (an
    // emulated one) is still checked for other programs holding it.
    for (const std::string& path : facts.openedDisplays) {
        const bool listed = std::any_of(facts.nodes.begin(), facts.nodes.end(),
                                        [&](const DisplayNode& node) { return node.device == path; });
        if (!listed) {
            // Marked present with no access error, because hidapi has already opened it.
            facts.nodes.push_back(DisplayNode{path, true, 0, HoldersOf(line.root, path)});
        }
    }
    facts.settings = ReadSettingsFacts(line.configPath);
    // Only whether a daemon answers matters here; the text of its status is not used.
    const DaemonAnswer answer = AskDaemon(line.runDirectory, "status");
    if (!answer.text) {
        facts.daemonFailure = answer.failure;
    }
    const Diagnosis diagnosis = Diagnose(facts);
    Print(diagnosis.text);
    return diagnosis.allGood ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // argv[0] is dropped: only the arguments after the program name are parsed.
    const CommandLine line = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!line.error.empty()) {
        std::fprintf(stderr, "thermolyx: %s\nTry 'thermolyx --help'.\n", line.error.c_str());
        return kUsageError;
    }
    switch (line.subcommand) {
        case Subcommand::Help:
            Print(UsageText());
            return 0;
        case Subcommand::Version:
            Print(std::string("thermolyx ") + THERMOLYX_VERSION_TEXT + "\n");
            return 0;
        case Subcommand::Run:
            // The daemon's exit status is the program's.
            return RunDaemon(DaemonOptions{line.root, line.configPath, line.runDirectory});
        case Subcommand::Status:
            return Status(line);
        case Subcommand::Set:
            return Set(line);
        case Subcommand::Doctor:
            return Doctor(line);
    }
    // Reached only if the subcommand holds a value that none of the cases lists.
    return kUsageError;
}
