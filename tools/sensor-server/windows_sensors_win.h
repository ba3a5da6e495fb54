#pragma once

#include <optional>

#include "sensor_values.h"

namespace Thermolyx {

// What Windows gives without a driver: usage from the system times, the temperature
// from the ACPI thermal zone where the firmware has one. Needs COM initialised.
class WindowsSensors {
public:
    // Fills what Windows tells, and says where each value came from.
    ValueSources Sample(PublishedValues& values);

private:
    std::optional<CpuTimes> lastTimes_;
};

}  // namespace Thermolyx
