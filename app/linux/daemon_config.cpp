#include "linux/daemon_config.h"

namespace Thermolyx {

namespace {

std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The key and value of a settings line, comments taken off; false for a blank line.
bool SplitLine(std::string_view line, std::string_view& key, std::string_view& value, bool& malformed) {
    line = Trim(line.substr(0, line.find('#')));
    malformed = false;
    if (line.empty()) {
        return false;
    }
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) {
        malformed = true;
        return false;
    }
    key = Trim(line.substr(0, equals));
    value = Trim(line.substr(equals + 1));
    return true;
}

template <typename Visit>
void ForEachLine(std::string_view text, Visit visit) {
    int number = 0;
    while (!text.empty()) {
        const auto newline = text.find('\n');
        visit(++number, text.substr(0, newline));
        text = newline == std::string_view::npos ? std::string_view{} : text.substr(newline + 1);
    }
}

}  // namespace

bool IsConfigSetting(std::string_view key, std::string_view value) {
    return (key == "unit" && (value == "celsius" || value == "fahrenheit")) ||
           (key == "show" && (value == "power" || value == "usage"));
}

DaemonConfig ParseDaemonConfig(std::string_view text) {
    DaemonConfig config;
    ForEachLine(text, [&](int number, std::string_view line) {
        std::string_view key;
        std::string_view value;
        bool malformed = false;
        if (!SplitLine(line, key, value, malformed)) {
            if (malformed) {
                config.problems.push_back({number, std::string(Trim(line)), "not a \"key = value\" line"});
            }
            return;
        }
        if (!IsConfigSetting(key, value)) {
            const bool knownKey = key == "unit" || key == "show";
            config.problems.push_back({number, std::string(Trim(line)),
                                       knownKey ? (key == "unit" ? "unit takes celsius or fahrenheit"
                                                                 : "show takes power or usage")
                                                : "no setting of that name (unit, show)"});
            return;
        }
        if (key == "unit") {
            config.choice.tempeType = value == "fahrenheit" ? 1 : 0;
        } else {
            config.choice.deviceType = value == "usage" ? 1 : 0;
        }
    });
    return config;
}

std::string WithConfigValue(std::string_view text, std::string_view key, std::string_view value) {
    std::string result;
    bool replaced = false;
    ForEachLine(text, [&](int, std::string_view line) {
        std::string_view lineKey;
        std::string_view lineValue;
        bool malformed = false;
        if (!replaced && SplitLine(line, lineKey, lineValue, malformed) && lineKey == key) {
            result.append(key).append(" = ").append(value).append("\n");
            replaced = true;
            return;
        }
        result.append(line).append("\n");
    });
    if (!replaced) {
        result.append(key).append(" = ").append(value).append("\n");
    }
    return result;
}

std::string DescribeChoice(DisplayChoice choice) {
    return std::string("unit ") + (choice.tempeType == 1 ? "fahrenheit" : "celsius") + ", show " +
           (choice.deviceType != 0 ? "usage" : "power");
}

}  // namespace Thermolyx
