#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>

#include "sensor_values.h"

namespace Thermolyx {

// The host's sensors, read through Wine's Z: drive.
class HostSensors {
public:
    // Fills what the host tells, and says where each value came from.
    ValueSources Sample(PublishedValues& values);

private:
    static std::optional<float> ReadCpuTemperature();

    std::optional<CpuTimes> lastTimes_;
    std::optional<std::uint64_t> lastEnergy_;
    DWORD lastEnergyTick_ = 0;
};

}  // namespace Thermolyx
