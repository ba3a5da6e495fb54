#pragma once

#include "sensor_values.h"
#include "sensors/kernel_sensors.h"
#include "sensors/sensor_files.h"

namespace Thermolyx {

// The host's sensors, read through Wine's Z: drive with the Linux daemon's module:
// the same drivers, labels and counters as thermolyx on the host would choose.
class HostSensors {
public:
    HostSensors();

    // Fills what the host tells, and says where each value came from.
    ValueSources Sample(PublishedValues& values);

private:
    RootedFiles files_;
    KernelSensors sensors_;
};

}  // namespace Thermolyx
