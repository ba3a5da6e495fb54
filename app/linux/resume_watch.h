#pragma once

#include <chrono>
#include <optional>

namespace Thermolyx {

// A resume from suspend, told by the clocks alone: CLOCK_BOOTTIME counts the time
// asleep and CLOCK_MONOTONIC does not, so their difference grows by exactly that.
// Awake, it stays put whatever the load, so no bus and no timing guess is needed.
class ResumeWatch {
public:
    // Shorter sleeps are not told apart from a clock step that NTP slews.
    static constexpr std::chrono::milliseconds kShortestSleep{500};

    // The two clocks now; the time asleep since the last call when it was a resume.
    std::optional<std::chrono::nanoseconds> Note(std::chrono::nanoseconds boottime, std::chrono::nanoseconds monotonic);

private:
    std::optional<std::chrono::nanoseconds> lastGap_;
};

}  // namespace Thermolyx
