#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The texts of the kernel's sensor files, and the arithmetic between two samples.
namespace Thermolyx {

// Busy and total jiffies from the first line of /proc/stat.
struct CpuTimes {
    std::uint64_t busy = 0;
    std::uint64_t total = 0;
};
std::optional<CpuTimes> ParseCpuTimes(std::string_view procStat);
// Usage in percent between two samples; nothing when no time passed.
std::optional<float> UsageBetween(const CpuTimes& earlier, const CpuTimes& later);
// A hwmon or thermal-zone temperature file holds millidegrees Celsius.
std::optional<float> ParseMilliCelsius(std::string_view text);
// An unsigned decimal counter such as energy_uj, with its line end.
std::optional<std::uint64_t> ParseCounter(std::string_view text);
// The microjoules an energy counter advanced between two readings. A counter that
// wraps at `wrapsAt` (powercap's max_energy_range_uj) went past it when it reads
// lower; one that does not say where it wraps (0) gives nothing then.
std::optional<std::uint64_t> EnergyBetween(std::uint64_t earlier, std::uint64_t later, std::uint64_t wrapsAt);
// Watts from the microjoules spent in `seconds`.
std::optional<float> PowerBetween(std::uint64_t microjoules, double seconds);

}  // namespace Thermolyx
