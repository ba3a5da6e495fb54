/*
 * Turns the values file or the demo curve into PublishedValues, copies them into the shared sensor
 * block, finds the demo switch, and builds the line that names each value's source. The file is
 * read line by line, and whatever parses is kept, so a bad line costs only its own value.
 */
#include "sensor_values.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "base/trim_blanks.h"

namespace Thermolyx {

namespace {

// The whole trimmed text must be used up by strtof: "12.5" gives 12.5, while "12.5C" and "" give
// nothing. The copy supplies the terminating NUL that strtof needs and a string_view does not
// promise.
std::optional<float> ParseFloat(std::string_view text) {
    const std::string copy(Base::TrimBlanks(text));
    if (copy.empty()) {
        return std::nullopt;
    }
    char* end = nullptr;
    const float value = std::strtof(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size()) {
        return std::nullopt;
    }
    return value;
}

// The field is zeroed first and gets at most kSensorNameSize - 1 bytes, so its last byte is always
// NUL and a longer name is cut.
void CopyName(char (&field)[kSensorNameSize], const std::string& name) {
    std::memset(field, 0, kSensorNameSize);
    std::memcpy(field, name.data(), std::min(name.size(), kSensorNameSize - 1));
}

}  // namespace

PublishedValues ParseValuesFile(std::string_view text) {
    PublishedValues values;
    // Each pass takes one line; a last line without a newline is taken whole.
    while (!text.empty()) {
        const auto newline = text.find('\n');
        const std::string_view line = text.substr(0, newline);
        text = newline == std::string_view::npos ? std::string_view{} : text.substr(newline + 1);

        // The first '=' splits the line, so the value keeps any later '='.
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) {
            continue;
        }
        const std::string_view key = Base::TrimBlanks(line.substr(0, equals));
        const std::string_view value = line.substr(equals + 1);
        // Names are taken as text, only trimmed.
        if (key == "name1") {
            values.name1 = std::string(Base::TrimBlanks(value));
            continue;
        }
        if (key == "name2") {
            values.name2 = std::string(Base::TrimBlanks(value));
            continue;
        }
        // An unknown key gives null and its line is skipped. A key given twice ends with the value
        // of its later line.
        float* target = key == "power"          ? &values.power
                        : key == "temperature"  ? &values.temperature
                        : key == "usage"        ? &values.usage
                        : key == "temperature1" ? &values.temperature1
                        : key == "temperature2" ? &values.temperature2
                                                : nullptr;
        if (target == nullptr) {
            continue;
        }
        // A value that does not parse leaves the field as it was: 0, or what an earlier line set.
        if (const std::optional<float> number = ParseFloat(value)) {
            *target = *number;
        }
    }
    return values;
}

PublishedValues SyntheticValues(double seconds) {
    PublishedValues values;
    // The period is 60π, about 188 seconds. Temperature swings 35 to 55, power 20 to 60 and usage
    // 5 to 55; at 0 seconds they are 45, 40 and 30.
    const double wave = std::sin(seconds / 30.0);
    values.temperature = static_cast<float>(45.0 + 10.0 * wave);
    values.power = static_cast<float>(40.0 + 20.0 * wave);
    values.usage = static_cast<float>(30.0 + 25.0 * wave);
    return values;
}

void WriteToBlock(SensorBlock& block, const PublishedValues& values) {
    block.power = values.power;
    block.temperature = values.temperature;
    block.usage = values.usage;
    CopyName(block.name1, values.name1);
    block.temperature1 = values.temperature1;
    CopyName(block.name2, values.name2);
    block.temperature2 = values.temperature2;
}

bool AsksForDemo(std::wstring_view commandLine) {
    // Whole words only, so a folder called "x-demo" in the program's path does not count.
    std::size_t at = 0;
    // The search resumes past each hit. In "x-demo -demo" the hit at 1 follows 'x', but the one at
    // 7 follows a space and ends the text, so the result is true.
    while ((at = commandLine.find(L"-demo", at)) != std::wstring_view::npos) {
        const bool startsWord = at == 0 || commandLine[at - 1] == L' ' || commandLine[at - 1] == L'\t';
        // 5 is the length of "-demo".
        const std::size_t end = at + 5;
        const bool endsWord = end == commandLine.size() || commandLine[end] == L' ' || commandLine[end] == L'\t';
        if (startsWord && endsWord) {
            return true;
        }
        at = end;
    }
    return false;
}

namespace {

// None, or any value not listed, falls through to the "nowhere" text.
const char* SourceName(SensorSource source) {
    switch (source) {
        case SensorSource::ValuesFile:
            return "the values file";
        case SensorSource::Demo:
            return "the demo curve";
        case SensorSource::Hwinfo:
            return "HWiNFO";
        case SensorSource::LibreHardwareMonitor:
            return "LibreHardwareMonitor (WMI)";
        case SensorSource::OpenHardwareMonitor:
            return "OpenHardwareMonitor (WMI)";
        case SensorSource::CoreTemp:
            return "Core Temp";
        case SensorSource::HostFiles:
            return "the host's files";
        case SensorSource::SystemTimes:
            return "GetSystemTimes";
        case SensorSource::ThermalZone:
            return "the ACPI thermal zone (WMI)";
        case SensorSource::None:
            break;
    }
    return "nowhere (published as 0)";
}

std::string Describe(const SensorSourceEntry& entry) {
    std::string text = SourceName(entry.source);
    // A label is added only for a real source, for example "HWiNFO (CPU Package)"; the values file
    // has no label and stays bare.
    if (entry.source != SensorSource::None && !entry.detail.empty()) {
        text += " (" + entry.detail + ")";
    }
    return text;
}

}  // namespace

// For example: "SensovoServer: temperature from HWiNFO (CPU Package); power from HWiNFO (CPU
// Package Power); usage from GetSystemTimes".
std::string DescribeSources(const SensorSources& sources) {
    return "SensovoServer: temperature from " + Describe(sources.temperature) + "; power from " +
           Describe(sources.power) + "; usage from " + Describe(sources.usage);
}

}  // namespace Thermolyx
