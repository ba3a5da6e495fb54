#pragma once

#include <cstdint>
#include <optional>

namespace Thermolyx {

// How often a monitor that can be missing is asked. One that answered is asked every
// second, so that one that stops is dropped at the next second. One that did not
// answer is asked again only after a pause: on a PC without that monitor, asking WMI
// for a namespace that does not exist every second costs far more than the answer is
// worth, and a monitor that is started is still taken within the pause.
class MissingSourceRetry {
public:
    static constexpr std::uint64_t kPauseMs = 15000;

    explicit MissingSourceRetry(std::uint64_t pauseMs = kPauseMs) : pauseMs_(pauseMs) {}

    // Whether to ask the source at this time (milliseconds on a clock that only goes
    // forward).
    bool IsDue(std::uint64_t nowMs) const;
    // What the ask at this time gave.
    void Record(bool answered, std::uint64_t nowMs);

private:
    std::uint64_t pauseMs_;
    std::optional<std::uint64_t> missedAtMs_;  // the last ask, when it found nothing
};

}  // namespace Thermolyx
