#pragma once

#include <chrono>
#include <filesystem>

namespace Thermolyx {

struct SleepClocks {
    std::chrono::nanoseconds boottime{};
    std::chrono::nanoseconds monotonic{};
};

// CLOCK_BOOTTIME and CLOCK_MONOTONIC now. The emulated build adds to the first the
// nanoseconds written in `runDirectory`/emulated-sleep-ns, so that a test can stage a
// resume without suspending the machine; the product reads the clocks alone.
SleepClocks ReadSleepClocks(const std::filesystem::path& runDirectory);

// The test hook's part: 0 in the product.
std::chrono::nanoseconds StagedSleep(const std::filesystem::path& runDirectory);

}  // namespace Thermolyx
