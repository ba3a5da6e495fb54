#pragma once

#include <chrono>
#include <optional>

namespace Thermolyx {

// Which occurrences of a failure that keeps coming back get a line of their own: the
// first of a streak, then one an hour that counts the ones between. A display that
// refuses every report for days so neither floods the log nor pushes the start-up
// lines out of its two files.
class FailureStreak {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr Clock::duration kQuietFor = std::chrono::hours(1);

    // One more occurrence at `now`. When it gets a line: how many occurrences before it
    // went without one since the last line (0 for the first of a streak).
    std::optional<int> Occurred(Clock::time_point now);
    // The failure is over. The number of occurrences in the streak; 0 when none ran.
    int Ended();

private:
    int occurrences_ = 0;
    int unlogged_ = 0;
    Clock::time_point lastLine_{};
};

}  // namespace Thermolyx
