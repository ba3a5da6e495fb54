/*
 * Notes the boottime minus monotonic gap at each call. A growth of at least kShortestSleep since
 * the previous call is returned as time asleep.
 */
#include "linux/resume_watch.h"

namespace Thermolyx {

std::optional<std::chrono::nanoseconds> ResumeWatch::Note(std::chrono::nanoseconds boottime,
                                                          std::chrono::nanoseconds monotonic) {
    const std::chrono::nanoseconds gap = boottime - monotonic;
    const std::optional<std::chrono::nanoseconds> last = lastGap_;
    lastGap_ = gap;
    // The first call only stores the gap. With gaps of 2 s then 32 s, the second call returns 30
    // s.
    if (!last || gap - *last < kShortestSleep) {
        return std::nullopt;
    }
    return gap - *last;
}

}  // namespace Thermolyx
