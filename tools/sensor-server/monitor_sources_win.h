#pragma once

#include <cstdint>
#include <vector>

#include "missing_source_retry.h"
#include "source_chain.h"

namespace Thermolyx {

// Samples the hardware monitors a user may run beside the program, in order of
// trust: HWiNFO's shared memory, LibreHardwareMonitor's WMI, then
// OpenHardwareMonitor's, then Core Temp's shared memory. A monitor that is not
// running, has stopped polling or publishes a malformed block gives no sample. Stops
// once the samples so far have all three values. A WMI namespace that was missing is
// asked again only after MissingSourceRetry's pause. Needs COM initialised on the
// thread.
class MonitorSampler {
public:
    std::vector<SourceSample> Sample(std::uint64_t nowMs);

private:
    MissingSourceRetry libreHardwareMonitor_;
    MissingSourceRetry openHardwareMonitor_;
};

}  // namespace Thermolyx
