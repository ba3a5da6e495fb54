#include "wmi_sensor_rows.h"

namespace Thermolyx {

namespace {

ReadingKind KindOf(const std::string& sensorType) {
    if (sensorType == "Temperature") {
        return ReadingKind::Temperature;
    }
    if (sensorType == "Power") {
        return ReadingKind::Power;
    }
    if (sensorType == "Load") {
        return ReadingKind::Usage;
    }
    return ReadingKind::Other;
}

}  // namespace

std::vector<MonitorReading> ReadingsFromWmiRows(const std::vector<WmiSensorRow>& rows) {
    std::vector<MonitorReading> readings;
    readings.reserve(rows.size());
    for (const WmiSensorRow& row : rows) {
        readings.push_back({row.parent, row.name, KindOf(row.sensorType), row.value});
    }
    return readings;
}

}  // namespace Thermolyx
