#include "windows_sensors_win.h"

#include <windows.h>

#include "thermal_zone_win.h"

namespace Thermolyx {

namespace {

std::uint64_t Ticks(const FILETIME& time) {
    return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

}  // namespace

ValueSources WindowsSensors::Sample(PublishedValues& values) {
    ValueSources sources;
    FILETIME idle = {};
    FILETIME kernel = {};
    FILETIME user = {};
    if (::GetSystemTimes(&idle, &kernel, &user)) {
        sources.usage = ValueSource::SystemTimes;
        // Kernel time includes idle time.
        const CpuTimes times{Ticks(kernel) + Ticks(user) - Ticks(idle), Ticks(kernel) + Ticks(user)};
        if (lastTimes_) {
            if (const auto usage = UsageBetween(*lastTimes_, times)) {
                values.usage = *usage;
            }
        }
        lastTimes_ = times;
    }
    if (const auto temperature = ReadAcpiThermalZoneCelsius()) {
        values.temperature = *temperature;
        sources.temperature = ValueSource::ThermalZone;
    }
    return sources;
}

}  // namespace Thermolyx
