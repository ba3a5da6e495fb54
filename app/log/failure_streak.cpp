/*
 * Occurred counts each occurrence and gives a line to the first or to one an hour after the last
 * line. Ended resets both counts.
 */
#include "log/failure_streak.h"

#include <utility>

namespace Thermolyx {

std::optional<int> FailureStreak::Occurred(Clock::time_point now) {
    ++occurrences_;
    // Occurrences at 0, 10 and 70 minutes give a line (0), none, then a line (1).
    if (occurrences_ > 1 && now - lastLine_ < kQuietFor) {
        ++unlogged_;
        return std::nullopt;
    }
    lastLine_ = now;
    return std::exchange(unlogged_, 0);
}

int FailureStreak::Ended() {
    unlogged_ = 0;
    return std::exchange(occurrences_, 0);
}

}  // namespace Thermolyx
