/*
 * Reads both clocks with clock_gettime, adding StagedSleep only to the boottime reading, so a
 * staged amount looks like time spent asleep.
 */
#include <time.h>

#include "linux/sleep_clocks.h"

namespace Thermolyx {

namespace {

std::chrono::nanoseconds Now(clockid_t clock) {
    timespec now{};
    ::clock_gettime(clock, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

}  // namespace

SleepClocks ReadSleepClocks(const std::filesystem::path& runDirectory) {
    return {Now(CLOCK_BOOTTIME) + StagedSleep(runDirectory), Now(CLOCK_MONOTONIC)};
}

}  // namespace Thermolyx
