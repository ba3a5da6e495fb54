#pragma once

#include "sensors/sensor_choice.h"
#include "sensors/sensor_files.h"

// Which of the kernel's files give the processor's readings, by the drivers' names
// and channel labels (as lm-sensors tells chips apart), never by hwmon numbers: those
// change from boot to boot.
namespace Thermolyx {

// coretemp's "Package id N" channels (the hottest counts); else k10temp's "Tdie" or,
// where a device has none, its "Tctl" (which carries an offset on some processors);
// else zenpower's "Tdie"; else the x86_pkg_temp thermal zones; else none.
SensorChoice ChooseTemperature(const SensorFiles& files);

// The powercap zones named package-N, summed; else the socket counters of the
// zenergy or amd_energy hwmon drivers; else none.
SensorChoice ChoosePower(const SensorFiles& files);

// The cpu line of /proc/stat.
SensorChoice ChooseUsage();

}  // namespace Thermolyx
