#pragma once

#include <span>
#include <string_view>

#include "processor_readings.h"

namespace Thermolyx {

enum class ProcessorValue { Temperature, Power, Usage };

// Which monitor reading is the processor's: the reading's kind and original label,
// matched whole, and the start of the device it belongs to where the label alone says
// too little. Rules for one value are listed best first.
struct ProcessorReadingRule {
    ProcessorValue value;
    ReadingKind kind;
    std::string_view label;
    std::string_view devicePrefix;  // empty: any device
};

// The one table, for HWiNFO's and the WMI monitors' labels alike.
std::span<const ProcessorReadingRule> ProcessorReadingRules();

// The processor's values among a monitor's readings: per value, the first rule that
// some reading matches, and of its matches the first reading. A reading that is not
// a finite number in the range of a float counts as not given.
ProcessorReadings PickProcessorReadings(const std::vector<MonitorReading>& readings);

}  // namespace Thermolyx
