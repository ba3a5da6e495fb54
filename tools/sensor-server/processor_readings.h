#pragma once

#include <optional>
#include <string>
#include <vector>

namespace Thermolyx {

// The kind of a monitor's reading, as the monitor types it.
enum class ReadingKind { Temperature, Power, Usage, Other };

// One reading as a hardware monitor publishes it, by its original (not user-renamed)
// names where the monitor keeps them.
struct MonitorReading {
    std::string device;  // the sensor or hardware it belongs to: HWiNFO's sensor name, WMI's Parent
    std::string label;
    ReadingKind kind = ReadingKind::Other;
    double value = 0.0;
};

// A value chosen for the processor, with the monitor's label of it.
struct ProcessorReading {
    float value = 0.0f;
    std::string label;
};

// What one source gives for the processor; a value it does not have stays empty.
struct ProcessorReadings {
    std::optional<ProcessorReading> temperature;  // degrees Celsius
    std::optional<ProcessorReading> power;        // watts
    std::optional<ProcessorReading> usage;        // percent
};

}  // namespace Thermolyx
