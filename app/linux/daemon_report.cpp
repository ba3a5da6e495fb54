/*
 * Builds the text of `status` and `doctor` from facts gathered elsewhere. StatusText and
 * DescribeFrame make the daemon's answer and its last-report line, and Diagnose runs a fixed
 * series of checks over DoctorFacts. Checks collects lines tagged ok, missing (with a fix) or
 * note, and any missing line clears the all-good flag returned in the Diagnosis. Nothing here
 * reads the system itself.
 */
#include "linux/daemon_report.h"

#include <cstring>

namespace Thermolyx {

namespace {

constexpr char kRulesFile[] = "/usr/lib/udev/rules.d/60-thermolyx.rules";

// For example "unit celsius, show power (/etc/thermolyx/thermolyx.conf not there: the defaults)".
// A missing file is reported before a read error.
std::string SettingsLine(const SettingsFacts& settings) {
    std::string line = DescribeChoice(settings.config.choice) + " (" + settings.path;
    if (settings.missing) {
        line += " not there: the defaults";
    } else if (!settings.readError.empty()) {
        line += " unreadable: the defaults";
    }
    return line + ")";
}

// The fix line is indented to line up under the message text, which starts after the
// nine-character tag.
class Checks {
public:
    void Ok(const std::string& what) { text_ += "ok:      " + what + "\n"; }
    void Missing(const std::string& what, const std::string& fix) {
        text_ += "missing: " + what + "\n         fix: " + fix + "\n";
        allGood_ = false;
    }
    void Note(const std::string& what) { text_ += "note:    " + what + "\n"; }
    // allGood is false after any Missing; notes leave it untouched.
    Diagnosis Result() const { return {text_, allGood_}; }

private:
    std::string text_;
    bool allGood_ = true;
};

// What is missing when no source of a value was found, and the step that fixes it.
struct NoSourceAdvice {
    const char* what;
    const char* fix;
};

// Usage, and any value the switch does not name, falls through to the /proc/stat advice.
NoSourceAdvice AdviceFor(Quantity quantity) {
    switch (quantity) {
        case Quantity::Temperature:
            return {"no temperature driver (no coretemp, k10temp or zenpower hwmon device, no x86_pkg_temp thermal "
                    "zone)",
                    "load the driver: `sudo modprobe coretemp` (Intel) or `sudo modprobe k10temp` (AMD)"};
        case Quantity::Power:
            return {"no RAPL package zone in /sys/class/powercap and no zenergy or amd_energy counters",
                    "load the RAPL module: `sudo modprobe intel_rapl_msr` (Intel, and AMD Zen on Linux 5.17 or "
                    "newer); on older AMD kernels install the zenergy driver"};
        case Quantity::Usage:
            break;
    }
    return {"no /proc/stat", "mount /proc: `sudo mount -t proc proc /proc`"};
}

// A NoPermission problem gets the rules-file advice only for power. The same problem for
// temperature or usage falls to the last branch, which names the path, written as "/" plus
// problemPath.
void CheckSource(Checks& checks, Quantity quantity, const SourceState& state) {
    const std::string name = QuantityName(quantity);
    if (state.problem == SensorProblem::None) {
        checks.Ok(name + " from " + state.choice.Describe());
    } else if (state.problem == SensorProblem::NoSource) {
        const NoSourceAdvice advice = AdviceFor(quantity);
        checks.Missing(advice.what, advice.fix);
    } else if (state.problem == SensorProblem::NoPermission && quantity == Quantity::Power) {
        checks.Missing("no permission on /" + state.problemPath + " (readable by root only since the 2020 fix)",
                       std::string("install ") + kRulesFile +
                           ", which lets group thermolyx read it, then `sudo udevadm trigger "
                           "--subsystem-match=powercap --action=add`; a user runs it as a member of the group: "
                           "`sudo usermod -aG thermolyx $USER`");
    } else {
        checks.Missing(name + ": " + state.Describe(),
                       "check that /" + state.problemPath + " is readable: `cat /" + state.problemPath + "`");
    }
}

void CheckDisplays(Checks& checks, const DoctorFacts& facts) {
    for (const std::string& path : facts.openedDisplays) {
        checks.Ok("display " + path);
    }
    for (const std::string& failure : facts.openFailures) {
        checks.Missing(failure, "see the node checks below; `ls -l /dev/hidraw*` shows the nodes' owners");
    }
    for (const DisplayNode& node : facts.nodes) {
        if (!node.present) {
            checks.Missing(node.device + " is listed by the kernel but has no node",
                           "let udev make it: `sudo udevadm trigger --subsystem-match=hidraw --action=add`");
        } else if (node.accessError != 0) {
            checks.Missing(std::string("no permission on ") + node.device + " (" + std::strerror(node.accessError) +
                               ")",
                           std::string("install ") + kRulesFile +
                               " and `sudo udevadm trigger --subsystem-match=hidraw --action=add`; the service's "
                               "group thermolyx and the desktop's user may then open it");
        }
        for (const std::string& holder : node.holders) {
            // A holder whose text contains "(thermolyx)" counts as the daemon and is only noted,
            // so a running daemon does not spoil an otherwise good result.
            const bool ours = holder.find("(thermolyx)") != std::string::npos;
            if (ours) {
                checks.Note(node.device + " is driven by the thermolyx daemon, process " + holder);
            } else {
                checks.Missing(node.device + " is held by another program: process " + holder,
                               "close that program or stop its service; two programs writing to the display make "
                               "it flicker between their numbers");
            }
        }
    }
    // The no-display advice appears only when all three lists are empty.
    if (facts.openedDisplays.empty() && facts.openFailures.empty() && facts.nodes.empty()) {
        checks.Missing("no display (USB 1a2c:4984) found",
                       "plug the cooler's USB cable into a port of the mainboard; `lsusb -d 1a2c:4984` lists it");
    }
}

// An unreadable file is missing, while an absent file is only a note because the defaults apply.
// The ok line needs no read error and no problems, so an absent file gives both a note and an ok
// line.
void CheckSettings(Checks& checks, const SettingsFacts& settings) {
    if (!settings.readError.empty()) {
        checks.Missing("settings file unreadable: " + settings.readError,
                       "make it readable: `sudo chmod 644 " + settings.path + "`");
    } else if (settings.missing) {
        checks.Note("no settings file " + settings.path + ": celsius and power; `sudo thermolyx set unit celsius` "
                    "writes one");
    }
    for (const ConfigProblem& problem : settings.config.problems) {
        checks.Missing("line " + std::to_string(problem.line) + " of " + settings.path + " not understood: \"" +
                           problem.text + "\" (" + problem.why + ")",
                       "correct or delete that line, or write it with `sudo thermolyx set unit celsius|fahrenheit` "
                       "/ `sudo thermolyx set show power|usage`");
    }
    if (settings.readError.empty() && settings.config.problems.empty()) {
        checks.Ok("settings: " + SettingsLine(settings));
    }
}

}  // namespace

// Uses the same tests as DescribeChoice: temperature 55 and second number 42 with celsius and
// power give "55 °C | 42 W".
std::string DescribeFrame(const DisplayFrame& frame, DisplayChoice choice) {
    const bool fahrenheit = choice.tempeType == 1;
    const bool usage = choice.deviceType != 0;
    return std::to_string(frame.temperature) + (fahrenheit ? " °F | " : " °C | ") +
           std::to_string(frame.secondNumber) + (usage ? " %" : " W");
}

std::string StatusText(const StatusFacts& facts) {
    std::string text;
    text += "temperature: " + facts.temperature.Describe() + "\n";
    text += "power:       " + facts.power.Describe() + "\n";
    text += "usage:       " + facts.usage.Describe() + "\n";
    text += "displays:    " + std::to_string(facts.displays.size()) + "\n";
    for (const std::string& path : facts.displays) {
        text += "  " + path + "\n";
    }
    text += "last report: " + (facts.lastReport.empty() ? std::string("none yet") : facts.lastReport) + "\n";
    text += "settings:    " + SettingsLine(facts.settings) + "\n";
    for (const ConfigProblem& problem : facts.settings.config.problems) {
        text += "  line " + std::to_string(problem.line) + " not understood: \"" + problem.text + "\" (" +
                problem.why + ")\n";
    }
    return text;
}

// The checks run in a fixed order, and that order is the order of the lines. A daemon that does
// not answer is only a note, so the result can be all good without a running daemon.
Diagnosis Diagnose(const DoctorFacts& facts) {
    Checks checks;
    CheckSource(checks, Quantity::Temperature, facts.temperature);
    CheckSource(checks, Quantity::Power, facts.power);
    CheckSource(checks, Quantity::Usage, facts.usage);
    CheckDisplays(checks, facts);
    CheckSettings(checks, facts.settings);
    if (facts.daemonFailure) {
        checks.Note("no daemon answers (" + *facts.daemonFailure + "); start it: `sudo systemctl start thermolyx`");
    } else {
        checks.Ok("the daemon answers");
    }
    return checks.Result();
}

}  // namespace Thermolyx
