#include "processor_reading_rules.h"

#include <cmath>
#include <limits>

namespace Thermolyx {

namespace {

using enum ProcessorValue;

// LibreHardwareMonitor and OpenHardwareMonitor name a processor's hardware
// "/intelcpu/N" or "/amdcpu/N"; their AMD labels "Package" and "Core (...)" are
// too plain to take from any device.
constexpr std::string_view kAmdCpu = "/amdcpu/";

constexpr ProcessorReadingRule kRules[] = {
    // Intel's package sensor (HWiNFO, LibreHardwareMonitor, OpenHardwareMonitor).
    {Temperature, ReadingKind::Temperature, "CPU Package", ""},
    // AMD Zen and Zen+: Tctl runs 10 to 27 degrees above the die, Tdie is the die.
    {Temperature, ReadingKind::Temperature, "CPU (Tdie)", ""},
    {Temperature, ReadingKind::Temperature, "Core (Tdie)", kAmdCpu},
    // AMD Zen 2 and later: one value, no offset.
    {Temperature, ReadingKind::Temperature, "CPU (Tctl/Tdie)", ""},
    {Temperature, ReadingKind::Temperature, "Core (Tctl/Tdie)", kAmdCpu},
    // Tctl alone, only where no Tdie is given; the settings page names it.
    {Temperature, ReadingKind::Temperature, "CPU (Tctl)", ""},
    {Temperature, ReadingKind::Temperature, "Core (Tctl)", kAmdCpu},

    {Power, ReadingKind::Power, "CPU Package Power", ""},  // HWiNFO, Intel and AMD
    {Power, ReadingKind::Power, "CPU Package", ""},        // the WMI monitors, Intel
    {Power, ReadingKind::Power, "Package", kAmdCpu},       // LibreHardwareMonitor, AMD

    {Usage, ReadingKind::Usage, "Total CPU Usage", ""},  // HWiNFO
    {Usage, ReadingKind::Usage, "CPU Total", ""},        // the WMI monitors
};

bool Matches(const ProcessorReadingRule& rule, const MonitorReading& reading) {
    return reading.kind == rule.kind && reading.label == rule.label &&
           reading.device.compare(0, rule.devicePrefix.size(), rule.devicePrefix) == 0 &&
           std::isfinite(reading.value) && std::fabs(reading.value) <= std::numeric_limits<float>::max();
}

std::optional<ProcessorReading> Pick(ProcessorValue value, const std::vector<MonitorReading>& readings) {
    for (const ProcessorReadingRule& rule : kRules) {
        if (rule.value != value) {
            continue;
        }
        for (const MonitorReading& reading : readings) {
            if (Matches(rule, reading)) {
                return ProcessorReading{static_cast<float>(reading.value), reading.label};
            }
        }
    }
    return std::nullopt;
}

}  // namespace

std::span<const ProcessorReadingRule> ProcessorReadingRules() { return kRules; }

ProcessorReadings PickProcessorReadings(const std::vector<MonitorReading>& readings) {
    return {Pick(Temperature, readings), Pick(Power, readings), Pick(Usage, readings)};
}

}  // namespace Thermolyx
