/*
 * Parses and edits settings text. ForEachLine cuts the text into numbered lines and SplitLine
 * turns one line into a trimmed key and value. ParseDaemonConfig and WithConfigValue both walk the
 * text through these helpers, so their line numbers agree. ConfigSettingProblem is the one check
 * of a key and value, shared with the command line, and later lines override earlier ones because
 * parsing assigns in order.
 */
#include "linux/daemon_config.h"

#include "base/trim_blanks.h"

namespace Thermolyx {

namespace {

// The key and value of a settings line, comments taken off; false for a blank line.
bool SplitLine(std::string_view line, std::string_view& key, std::string_view& value, bool& malformed) {
    // Everything from the first "#" is dropped before trimming, so a value cannot contain "#":
    // "unit = celsius # mine" leaves "unit = celsius".
    line = Base::TrimBlanks(line.substr(0, line.find('#')));
    malformed = false;
    if (line.empty()) {
        return false;
    }
    // The split is at the first "=": "unit = a = b" gives key "unit" and value "a = b", which
    // ConfigSettingProblem then refuses.
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) {
        malformed = true;
        return false;
    }
    key = Base::TrimBlanks(line.substr(0, equals));
    value = Base::TrimBlanks(line.substr(equals + 1));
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

// An empty result means accepted. Matching is exact and case-sensitive, so "Celsius" is refused.
std::string ConfigSettingProblem(std::string_view key, std::string_view value) {
    if (key == "unit") {
        return value == "celsius" || value == "fahrenheit" ? "" : "unit takes celsius or fahrenheit";
    }
    if (key == "show") {
        return value == "power" || value == "usage" ? "" : "show takes power or usage";
    }
    return "no setting of that name (unit, show)";
}

DaemonConfig ParseDaemonConfig(std::string_view text) {
    DaemonConfig config;
    ForEachLine(text, [&](int number, std::string_view line) {
        std::string_view key;
        std::string_view value;
        bool malformed = false;
        if (!SplitLine(line, key, value, malformed)) {
            if (malformed) {
                config.problems.push_back({number, std::string(Base::TrimBlanks(line)), "not a \"key = value\" line"});
            }
            return;
        }
        if (std::string why = ConfigSettingProblem(key, value); !why.empty()) {
            config.problems.push_back({number, std::string(Base::TrimBlanks(line)), std::move(why)});
            return;
        }
        // Only checked pairs reach here, so the key is "unit" or "show" and the else branch is
        // always "show". A value of 1 means fahrenheit or usage, and 0 means celsius or power.
        if (key == "unit") {
            config.choice.tempeType = value == "fahrenheit" ? 1 : 0;
        } else {
            config.choice.deviceType = value == "usage" ? 1 : 0;
        }
    });
    return config;
}

std::string WithConfigValue(std::string_view text, std::string_view key, std::string_view value) {
    // The last line for the key is the one that counts, so that is the one replaced.
    int last = 0;
    ForEachLine(text, [&](int number, std::string_view line) {
        std::string_view lineKey;
        std::string_view lineValue;
        bool malformed = false;
        if (SplitLine(line, lineKey, lineValue, malformed) && lineKey == key) {
            last = number;
        }
    });
    std::string result;
    ForEachLine(text, [&](int number, std::string_view line) {
        // Every output line gets a "\n", so a file without a final newline gains one. The replaced
        // line loses its comment: "unit = celsius # mine" becomes "unit = fahrenheit".
        if (number == last) {
            result.append(key).append(" = ").append(value).append("\n");
        } else {
            result.append(line).append("\n");
        }
    });
    // Line numbers start at 1, so a `last` of 0 means no line had the key.
    if (last == 0) {
        result.append(key).append(" = ").append(value).append("\n");
    }
    return result;
}

// A tempeType of 1 reads as fahrenheit and any other value as celsius; any nonzero deviceType
// reads as usage.
std::string DescribeChoice(DisplayChoice choice) {
    return std::string("unit ") + (choice.tempeType == 1 ? "fahrenheit" : "celsius") + ", show " +
           (choice.deviceType != 0 ? "usage" : "power");
}

}  // namespace Thermolyx
