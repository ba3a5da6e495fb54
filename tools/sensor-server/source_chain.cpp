/*
 * Picks each value from the first sample, in trust order, that has it. Readers that fill
 * PublishedValues are wrapped into one sample per value, so they join the same chain after the
 * monitors.
 */
#include "source_chain.h"

#include <optional>

namespace Thermolyx {

namespace {

// The member pointer selects which of the three readings to look at. When no sample has that
// reading, value keeps its 0 and entry stays as it was.
void Take(std::optional<ProcessorReading> ProcessorReadings::*which, float& value, SensorSourceEntry& entry,
          const std::vector<SourceSample>& samplesByTrust) {
    for (const SourceSample& sample : samplesByTrust) {
        if (const auto& reading = sample.readings.*which) {
            value = reading->value;
            entry = {sample.source, reading->label};
            return;
        }
    }
}

}  // namespace

ChosenValues ChooseValues(const std::vector<SourceSample>& samplesByTrust) {
    ChosenValues chosen;
    Take(&ProcessorReadings::temperature, chosen.values.temperature, chosen.sources.temperature, samplesByTrust);
    Take(&ProcessorReadings::power, chosen.values.power, chosen.sources.power, samplesByTrust);
    Take(&ProcessorReadings::usage, chosen.values.usage, chosen.sources.usage, samplesByTrust);
    return chosen;
}

std::vector<SourceSample> SamplesFromValues(const PublishedValues& values, const ValueSources& sources) {
    std::vector<SourceSample> samples;
    // One sample per value, each with an empty label, so a temperature and a usage from different
    // readers stay separate sources.
    if (sources.temperature != ValueSource::None) {
        samples.push_back({sources.temperature, {.temperature = ProcessorReading{values.temperature, ""}}});
    }
    if (sources.power != ValueSource::None) {
        samples.push_back({sources.power, {.power = ProcessorReading{values.power, ""}}});
    }
    if (sources.usage != ValueSource::None) {
        samples.push_back({sources.usage, {.usage = ProcessorReading{values.usage, ""}}});
    }
    return samples;
}

}  // namespace Thermolyx
