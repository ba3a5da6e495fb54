/*
 * Fills usage from the difference between two GetSystemTimes samples, and temperature from the
 * thermal zone, which is asked under its own retry pause. It returns which values it set.
 */
#include "windows_sensors_win.h"

#include <windows.h>

#include "thermal_zone_win.h"

namespace Thermolyx {

namespace {

std::uint64_t Ticks(const FILETIME& time) {
    return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

}  // namespace

ValueSources WindowsSensors::Sample(PublishedValues& values, std::uint64_t nowMs) {
    ValueSources sources;
    FILETIME idle = {};
    FILETIME kernel = {};
    FILETIME user = {};
    if (::GetSystemTimes(&idle, &kernel, &user)) {
        // The source is named even on the first call. There is no earlier sample then, so
        // values.usage keeps what the caller passed.
        sources.usage = ValueSource::SystemTimes;
        // Kernel time includes idle time.
        const CpuTimes times{Ticks(kernel) + Ticks(user) - Ticks(idle), Ticks(kernel) + Ticks(user)};
        if (lastTimes_) {
            if (const auto usage = UsageBetween(*lastTimes_, times)) {
                values.usage = *usage;
            }
        }
        // Stored on every call, so the next difference spans about one publish interval.
        lastTimes_ = times;
    }
    if (thermalZone_.IsDue(nowMs)) {
        const auto temperature = ReadAcpiThermalZoneCelsius();
        thermalZone_.Record(temperature.has_value(), nowMs);
        if (temperature) {
            values.temperature = *temperature;
            sources.temperature = ValueSource::ThermalZone;
        }
    }
    return sources;
}

}  // namespace Thermolyx
