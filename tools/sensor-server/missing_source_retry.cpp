/*
 * Paces the asks to a source: due while it answers, and after a miss only once the pause has
 * passed.
 */
#include "missing_source_retry.h"

namespace Thermolyx {

bool MissingSourceRetry::IsDue(std::uint64_t nowMs) const {
    // With the 15000 ms pause, a miss recorded at 1000 makes the source due again at 16000.
    return !missedAtMs_ || nowMs - *missedAtMs_ >= pauseMs_;
}

void MissingSourceRetry::Record(bool answered, std::uint64_t nowMs) {
    if (answered) {
        missedAtMs_.reset();
    } else {
        missedAtMs_ = nowMs;
    }
}

}  // namespace Thermolyx
