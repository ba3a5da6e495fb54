/*
 * Tracks where each of the three readings (temperature, power, usage) comes from, and samples
 * them. Choose fills one SourceState per quantity from the discovery functions. Sample then reads
 * the chosen files through SensorFiles; a failure becomes a SensorProblem kept in that state, and
 * the reading is left unset or 0. Power and usage keep the previous counters in lastEnergy_ and
 * lastTimes_ and report the change since then, and any failure or change of source drops them so
 * that the next good sample starts over. Each change of source or problem appends one line to
 * news_, which TakeNews hands over and empties.
 */
#include "sensors/kernel_sensors.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "sensors/sensor_discovery.h"

namespace Thermolyx {

// Any value that is neither Temperature nor Power falls out of the switch and is named "usage".
const char* QuantityName(Quantity quantity) {
    switch (quantity) {
        case Quantity::Temperature:
            return "temperature";
        case Quantity::Power:
            return "power";
        case Quantity::Usage:
            break;
    }
    return "usage";
}

// Nothing is added for None or NoSource. The other problems append the failing file as an absolute
// path, by putting "/" before the root-relative problemPath, and ReadFailed also appends the text
// of the saved errno.
std::string SourceState::Describe() const {
    if (!choice.Found()) {
        return "none (shown as 0)";
    }
    std::string text = choice.Describe();
    switch (problem) {
        case SensorProblem::None:
        case SensorProblem::NoSource:
            break;
        case SensorProblem::NoPermission:
            text += " - no permission to read /" + problemPath + " (shown as 0)";
            break;
        case SensorProblem::ReadFailed:
            text += " - cannot read /" + problemPath + ": " + std::strerror(error) + " (shown as 0)";
            break;
        case SensorProblem::Unparsable:
            text += " - /" + problemPath + " holds no number (shown as 0)";
            break;
    }
    return text;
}

KernelSensors::KernelSensors(const SensorFiles& files) : files_(files) {}

// Hands out the one SourceState member that belongs to the quantity. Every per-quantity change
// goes through here, so the three states cannot be mixed up.
SourceState& KernelSensors::StateOf(Quantity quantity) {
    return quantity == Quantity::Temperature ? temperature_ : quantity == Quantity::Power ? power_ : usage_;
}

// The const_cast is harmless because StateOf only picks a member and changes nothing.
const SourceState& KernelSensors::State(Quantity quantity) const {
    return const_cast<KernelSensors*>(this)->StateOf(quantity);
}

// A NoSource also counts as missing here, so a machine without a power driver reports missing for
// as long as it runs.
bool KernelSensors::AnyMissing() const {
    return temperature_.problem != SensorProblem::None || power_.problem != SensorProblem::None ||
           usage_.problem != SensorProblem::None;
}

// The first call (chosen_ false) sets all three states and logs a line such as "temperature:
// coretemp Package id 0". Later calls touch only the quantities whose choice differs, and log
// "source changed to".
void KernelSensors::Choose() {
    const std::pair<Quantity, SensorChoice> found[] = {
        {Quantity::Temperature, ChooseTemperature(files_)},
        {Quantity::Power, ChoosePower(files_)},
        {Quantity::Usage, ChooseUsage()},
    };
    for (const auto& [quantity, choice] : found) {
        SourceState& state = StateOf(quantity);
        // Skipping an unchanged choice keeps its current problem and errno, so the same failure is
        // not logged again after every re-choose.
        if (chosen_ && choice == state.choice) {
            continue;  // a problem with the same files stays as it was said
        }
        // A new choice starts clean: None when it has inputs, NoSource when it has none.
        state = SourceState{choice, choice.Found() ? SensorProblem::None : SensorProblem::NoSource, {}, 0};
        // Counters taken from the old files are dropped, so the first sample of the new source
        // returns 0 and no delta spans two different sources.
        if (quantity == Quantity::Power) {
            lastEnergy_.reset();
        }
        if (quantity == Quantity::Usage) {
            lastTimes_.reset();
        }
        news_.push_back(std::string(QuantityName(quantity)) + (chosen_ ? ": source changed to " : ": ") +
                        (choice.Found() ? choice.Describe() : "none found (shown as 0)"));
    }
    chosen_ = true;
}

// Records a failure for the quantity and logs it once. A later different problem, a different path
// or a different errno replaces it and is logged again.
void KernelSensors::NoteProblem(Quantity quantity, SensorProblem problem, const std::string& path, int error) {
    SourceState& state = StateOf(quantity);
    if (state.problem == problem && state.problemPath == path && state.error == error) {
        return;  // said once
    }
    state.problem = problem;
    state.problemPath = path;
    state.error = error;
    news_.push_back(std::string(QuantityName(quantity)) + ": " + state.Describe());
}

// Clears a recorded problem after a good read and logs that the value reads again. When nothing
// was wrong it does nothing, so a healthy sensor adds no news.
void KernelSensors::NoteReading(Quantity quantity) {
    SourceState& state = StateOf(quantity);
    if (state.problem == SensorProblem::None) {
        return;
    }
    state.problem = SensorProblem::None;
    state.problemPath.clear();
    state.error = 0;
    news_.push_back(std::string(QuantityName(quantity)) + ": reads again from " + state.choice.Describe());
}

std::optional<std::string> KernelSensors::ReadFor(Quantity quantity, const std::string& path) {
    FileRead read = files_.Read(path);
    if (!read.text) {
        // EACCES and EPERM are told apart from other errors, so that status can name a permissions
        // issue rather than a broken file.
        const bool denied = read.error == EACCES || read.error == EPERM;
        NoteProblem(quantity, denied ? SensorProblem::NoPermission : SensorProblem::ReadFailed, path, read.error);
    }
    return std::move(read.text);
}

std::optional<float> KernelSensors::ReadTemperature() {
    std::optional<float> hottest;
    for (const SensorInput& input : temperature_.choice.inputs) {
        const auto text = ReadFor(Quantity::Temperature, input.path);
        if (!text) {
            return std::nullopt;
        }
        const auto celsius = ParseMilliCelsius(*text);
        if (!celsius) {
            NoteProblem(Quantity::Temperature, SensorProblem::Unparsable, input.path, 0);
            return std::nullopt;
        }
        // value_or(*celsius) lets the first input set hottest before any comparison.
        hottest = std::max(hottest.value_or(*celsius), *celsius);
    }
    return hottest;
}

// Reads every package counter, stores the set with `now` as the new baseline, and sums the
// per-package deltas into watts. Example: {10,000,000, 20,000,000} and then, 1 s later,
// {25,000,000, 30,000,000} spend 25,000,000 microjoules, which is 25 W.
std::optional<float> KernelSensors::ReadPower(Clock::time_point now) {
    Counters counters{{}, now};
    for (const SensorInput& input : power_.choice.inputs) {
        const auto text = ReadFor(Quantity::Power, input.path);
        if (!text) {
            lastEnergy_.reset();
            return std::nullopt;
        }
        const auto microjoules = ParseCounter(*text);
        if (!microjoules) {
            NoteProblem(Quantity::Power, SensorProblem::Unparsable, input.path, 0);
            lastEnergy_.reset();
            return std::nullopt;
        }
        counters.energy.push_back(*microjoules);
    }
    // The new counters replace the old ones before the deltas are checked. An unknown wrap
    // therefore loses only this sample, and the next sample measures from here.
    const std::optional<Counters> earlier = std::exchange(lastEnergy_, counters);
    NoteReading(Quantity::Power);
    // A changed number of counters is treated like a first sample, because deltas are paired by
    // index.
    if (!earlier || earlier->energy.size() != counters.energy.size()) {
        return 0.0f;  // the first sample starts the count
    }
    std::uint64_t spent = 0;
    for (std::size_t i = 0; i < counters.energy.size(); ++i) {
        // Counter i pairs with input i, whose wrapsAt came from the same powercap zone.
        const auto delta = EnergyBetween(earlier->energy[i], counters.energy[i], power_.choice.inputs[i].wrapsAt);
        if (!delta) {
            return std::nullopt;  // a counter went back without a known range: this second is unknown
        }
        spent += *delta;
    }
    const double seconds = std::chrono::duration<double>(now - earlier->at).count();
    return PowerBetween(spent, seconds);
}

// Expects exactly one usable input, the /proc/stat choice from ChooseUsage. Sample calls it only
// when Found() is true, so front() has an element.
std::optional<float> KernelSensors::ReadUsage() {
    const auto text = ReadFor(Quantity::Usage, usage_.choice.inputs.front().path);
    if (!text) {
        lastTimes_.reset();
        return std::nullopt;
    }
    const auto times = ParseCpuTimes(*text);
    if (!times) {
        NoteProblem(Quantity::Usage, SensorProblem::Unparsable, usage_.choice.inputs.front().path, 0);
        lastTimes_.reset();
        return std::nullopt;
    }
    // As with power, the baseline is replaced before UsageBetween, so a sample that gives nothing
    // still becomes the start of the next interval.
    const std::optional<CpuTimes> earlier = std::exchange(lastTimes_, times);
    NoteReading(Quantity::Usage);
    if (!earlier) {
        return 0.0f;
    }
    return UsageBetween(*earlier, *times);
}

// Each quantity is read only when it has a source. Temperature is set only on success and marks
// the recovery here, while power and usage mark it inside their readers and become 0 when they
// give nothing.
SensorReadings KernelSensors::Sample(Clock::time_point now) {
    SensorReadings readings;
    if (temperature_.choice.Found()) {
        if (const auto celsius = ReadTemperature()) {
            NoteReading(Quantity::Temperature);
            readings.temperature = *celsius;
        }
    }
    if (power_.choice.Found()) {
        readings.power = ReadPower(now).value_or(0.0f);
    }
    if (usage_.choice.Found()) {
        readings.usage = ReadUsage().value_or(0.0f);
    }
    return readings;
}

// Hands over the lines gathered so far and leaves news_ empty, so each line is returned once.
std::vector<std::string> KernelSensors::TakeNews() { return std::exchange(news_, {}); }

}  // namespace Thermolyx
