#pragma once

#include <vector>

#include "source_chain.h"

namespace Thermolyx {

// Samples the hardware monitors a user may run beside the program, in order of
// trust: HWiNFO's shared memory, LibreHardwareMonitor's WMI, then
// OpenHardwareMonitor's, then Core Temp's shared memory. A monitor that is not
// running, has stopped polling or publishes a malformed block gives no sample. Stops
// once the samples so far have all three values. Needs COM initialised on the thread.
std::vector<SourceSample> SampleMonitors();

}  // namespace Thermolyx
