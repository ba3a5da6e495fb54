#pragma once

#include <cstdint>
#include <optional>

#include "missing_source_retry.h"
#include "sensor_values.h"

namespace Thermolyx {

// What Windows gives without a driver: usage from the system times, the temperature
// from the ACPI thermal zone where the firmware has one (most desktops have none, so a
// zone that is missing is asked for again only after MissingSourceRetry's pause).
// Needs COM initialised.
class WindowsSensors {
public:
    // Fills what Windows tells at `nowMs`, and says where each value came from.
    ValueSources Sample(PublishedValues& values, std::uint64_t nowMs);

private:
    std::optional<CpuTimes> lastTimes_;
    MissingSourceRetry thermalZone_;
};

}  // namespace Thermolyx
