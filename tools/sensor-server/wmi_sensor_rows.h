#pragma once

#include <string>
#include <vector>

#include "processor_readings.h"

namespace Thermolyx {

// One instance of the class "Sensor" that LibreHardwareMonitor publishes in the WMI
// namespace root\LibreHardwareMonitor (OpenHardwareMonitor the same in
// root\OpenHardwareMonitor). Name is the label the user sees: WMI carries no other.
struct WmiSensorRow {
    std::string sensorType;  // "Temperature", "Power", "Load", ...
    std::string name;        // e.g. "CPU Package"
    std::string parent;      // the hardware's identifier, e.g. "/intelcpu/0"
    std::string value;       // as WMI gives it in the invariant form, "45.5"; empty before a first reading
};

// The rows as monitor readings for the processor rules; the hardware is the device. A
// row whose value is not a whole number text (none yet, or damaged) is passed over.
std::vector<MonitorReading> ReadingsFromWmiRows(const std::vector<WmiSensorRow>& rows);

}  // namespace Thermolyx
