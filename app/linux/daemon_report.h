#pragma once

#include <optional>
#include <string>
#include <vector>

#include "linux/daemon_config.h"
#include "linux/display_nodes.h"
#include "pipeline/display_report.h"
#include "sensors/kernel_sensors.h"

// The texts of `thermolyx status` and `thermolyx doctor`, from facts gathered by the
// daemon or the command: one place for the words a user reads.
namespace Thermolyx {

// What the shown numbers were: "45 °C | 65 W", "113 °F | 37 %".
std::string DescribeFrame(const DisplayFrame& frame, DisplayChoice choice);

struct SettingsFacts {
    std::string path;
    bool missing = false;
    std::string readError;
    DaemonConfig config;
};

struct StatusFacts {
    SourceState temperature;
    SourceState power;
    SourceState usage;
    std::vector<std::string> displays;  // the paths hidapi opened
    std::string lastReport;             // already described; empty before the first
    SettingsFacts settings;
};
std::string StatusText(const StatusFacts& facts);

struct DoctorFacts {
    SourceState temperature;
    SourceState power;
    SourceState usage;
    std::vector<std::string> openedDisplays;
    std::vector<std::string> openFailures;  // hidapi's words for displays it could not open
    std::vector<DisplayNode> nodes;
    SettingsFacts settings;
    std::optional<std::string> daemonFailure;  // why no daemon answered; nothing when one did
};
struct Diagnosis {
    std::string text;
    bool allGood = true;
};
// Every check on a line of its own, "ok" or "missing", and after each missing piece
// the step that fixes it.
Diagnosis Diagnose(const DoctorFacts& facts);

}  // namespace Thermolyx
