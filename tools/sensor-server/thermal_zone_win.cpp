/*
 * Reads every ACPI thermal zone through WMI and returns the hottest in Celsius. It gives nothing
 * when the query fails or no zone reports a positive value.
 */
#include "thermal_zone_win.h"

#include <cwchar>

#include "wmi_query_win.h"

namespace Thermolyx {

namespace {

// The zone reports tenths of a kelvin.
float TenthsOfKelvinToCelsius(long tenths) { return static_cast<float>(tenths) / 10.0f - 273.15f; }

}  // namespace

std::optional<float> ReadAcpiThermalZoneCelsius() {
    const auto rows = QueryWmi(L"ROOT\\WMI", L"SELECT CurrentTemperature FROM MSAcpi_ThermalZoneTemperature",
                               {L"CurrentTemperature"});
    if (!rows) {
        return std::nullopt;
    }
    std::optional<float> hottest;
    for (const auto& row : *rows) {
        // Text that is not a number parses as 0 and is dropped by the check below. For example,
        // 3032 tenths is 303.2 K, which is 30.05 °C.
        const long tenths = std::wcstol(row[0].c_str(), nullptr, 10);
        if (tenths > 0) {
            const float celsius = TenthsOfKelvinToCelsius(tenths);
            if (!hottest || celsius > *hottest) {
                hottest = celsius;
            }
        }
    }
    return hottest;
}

}  // namespace Thermolyx
