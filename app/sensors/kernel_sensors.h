#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pipeline/sensor_block.h"
#include "sensors/kernel_values.h"
#include "sensors/sensor_choice.h"
#include "sensors/sensor_files.h"

namespace Thermolyx {

enum class Quantity { Temperature, Power, Usage };
const char* QuantityName(Quantity quantity);

// Where one value comes from and, while it reads 0, why.
struct SourceState {
    SensorChoice choice;
    SensorProblem problem = SensorProblem::NoSource;
    std::string problemPath;  // the file that failed
    int error = 0;            // its errno value, when a read failed

    // "coretemp Package id 0", or "none" with the reason: the words of status.
    std::string Describe() const;
};

// The processor's readings straight from the kernel: chosen by driver and label,
// sampled once a second. Power and usage are deltas, so each sample gives the values
// since the one before; the first sample only starts the counting. What cannot be
// read is 0, never a made-up number.
class KernelSensors {
public:
    using Clock = std::chrono::steady_clock;

    explicit KernelSensors(const SensorFiles& files);

    // Looks for the sources again (at start, after a resume, now and then while one is
    // missing). A change of source starts its deltas afresh.
    void Choose();
    SensorReadings Sample(Clock::time_point now);

    const SourceState& State(Quantity quantity) const;
    bool AnyMissing() const;
    // What changed since the last call, one line each for the log: a source chosen or
    // changed, a value that stopped or started reading. Nothing while all stays as it was.
    std::vector<std::string> TakeNews();

private:
    struct Counters {
        std::vector<std::uint64_t> energy;
        Clock::time_point at{};
    };

    std::optional<float> ReadTemperature();
    std::optional<float> ReadPower(Clock::time_point now);
    std::optional<float> ReadUsage();
    // Reads one file for `quantity`, noting a failure in its state.
    std::optional<std::string> ReadFor(Quantity quantity, const std::string& path);
    void NoteProblem(Quantity quantity, SensorProblem problem, const std::string& path, int error);
    void NoteReading(Quantity quantity);
    SourceState& StateOf(Quantity quantity);

    const SensorFiles& files_;
    SourceState temperature_;
    SourceState power_;
    SourceState usage_;
    std::optional<Counters> lastEnergy_;
    std::optional<CpuTimes> lastTimes_;
    std::vector<std::string> news_;
    bool chosen_ = false;
};

}  // namespace Thermolyx
