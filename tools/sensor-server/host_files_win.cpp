#include "host_files_win.h"

namespace Thermolyx {

namespace {

// Wine's drive for the host's root folder.
constexpr char kHostRoot[] = "Z:/";

bool Reads(const SourceState& state) { return state.choice.Found() && state.problem == SensorProblem::None; }

}  // namespace

HostSensors::HostSensors() : files_(kHostRoot), sensors_(files_) { sensors_.Choose(); }

ValueSources HostSensors::Sample(PublishedValues& values) {
    const SensorReadings readings = sensors_.Sample(KernelSensors::Clock::now());
    sensors_.TakeNews();  // the server names its sources in its one start line instead
    ValueSources sources;
    if (Reads(sensors_.State(Quantity::Temperature))) {
        values.temperature = readings.temperature;
        sources.temperature = ValueSource::HostFiles;
    }
    if (Reads(sensors_.State(Quantity::Power))) {
        values.power = readings.power;
        sources.power = ValueSource::HostFiles;
    }
    if (Reads(sensors_.State(Quantity::Usage))) {
        values.usage = readings.usage;
        sources.usage = ValueSource::HostFiles;
    }
    return sources;
}

}  // namespace Thermolyx
