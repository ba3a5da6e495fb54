#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pipeline/display_report.h"

namespace Thermolyx {

// The default settings file; `--config` names another.
inline constexpr char kDefaultConfigPath[] = "/etc/thermolyx/thermolyx.conf";

// A line of the settings file that was not understood, and what was done instead.
struct ConfigProblem {
    int line = 0;
    std::string text;
    std::string why;
};

struct DaemonConfig {
    // Celsius and the power unless the file says otherwise.
    DisplayChoice choice;
    std::vector<ConfigProblem> problems;
};

// "key = value" lines, keys `unit` (celsius, fahrenheit) and `show` (power, usage);
// "#" starts a comment. A line that does not parse is named and passed over, so a
// damaged file gives the defaults for what it does not say.
DaemonConfig ParseDaemonConfig(std::string_view text);

// `text` with `key` set to `value`: the last line for the key (the one that counts) is
// replaced, comments and other lines stay; a file without the key gets a line at its end.
std::string WithConfigValue(std::string_view text, std::string_view key, std::string_view value);

// Why `KEY = VALUE` is no setting ("unit takes celsius or fahrenheit"), or empty when
// it names a setting and a value it takes.
std::string ConfigSettingProblem(std::string_view key, std::string_view value);

// "unit celsius, show power".
std::string DescribeChoice(DisplayChoice choice);

}  // namespace Thermolyx
