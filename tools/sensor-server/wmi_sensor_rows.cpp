/*
 * Turns the monitor's WMI sensor rows into MonitorReadings. NumberOf parses each row's value text
 * and KindOf maps its type string; a row whose value doesn't parse is dropped.
 */
#include "wmi_sensor_rows.h"

#include <charconv>
#include <optional>

namespace Thermolyx {

namespace {

// Matches are exact and case-sensitive; any other type, for example "Clock", becomes Other.
ReadingKind KindOf(const std::string& sensorType) {
    if (sensorType == "Temperature") {
        return ReadingKind::Temperature;
    }
    if (sensorType == "Power") {
        return ReadingKind::Power;
    }
    if (sensorType == "Load") {
        return ReadingKind::Usage;
    }
    return ReadingKind::Other;
}

std::optional<double> NumberOf(const std::string& text) {
    double number = 0.0;
    const char* end = text.data() + text.size();
    // from_chars skips no leading blanks and rejects a plus sign, and stop != end rejects trailing
    // text, so only text like "45.5" passes, while " 45.5" and "45.5 C" fail.
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    if (text.empty() || error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return number;
}

}  // namespace

std::vector<MonitorReading> ReadingsFromWmiRows(const std::vector<WmiSensorRow>& rows) {
    std::vector<MonitorReading> readings;
    readings.reserve(rows.size());
    for (const WmiSensorRow& row : rows) {
        if (const auto value = NumberOf(row.value)) {
            readings.push_back({row.parent, row.name, KindOf(row.sensorType), *value});
        }
    }
    return readings;
}

}  // namespace Thermolyx
