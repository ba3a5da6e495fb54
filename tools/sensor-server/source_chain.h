#pragma once

#include <string>
#include <vector>

#include "pipeline/sensor_sources.h"
#include "processor_readings.h"
#include "sensor_values.h"

namespace Thermolyx {

// What one source gave in this second.
struct SourceSample {
    SensorSource source = SensorSource::None;
    ProcessorReadings readings;
};

struct ChosenValues {
    PublishedValues values;  // 0 where no source has the value
    SensorSources sources;
};

// Each value from the first sample, in the given order of trust, that has it. A
// source that stopped gives no sample (or an empty one) and the next one takes over;
// when it comes back it is first again.
ChosenValues ChooseValues(const std::vector<SourceSample>& samplesByTrust);

// Samples from readers that fill PublishedValues and say where each value came from
// (the host's files, the driverless Windows readers): one for each value they have.
std::vector<SourceSample> SamplesFromValues(const PublishedValues& values, const ValueSources& sources);

}  // namespace Thermolyx
