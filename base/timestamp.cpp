#include "base/timestamp.h"

#include <cstdio>
#include <ctime>
#include <mutex>

namespace Base {

std::string LocalTimestamp(std::chrono::system_clock::time_point when) {
    using std::chrono::system_clock;
    // Whole seconds toward the past, so the milliseconds are never negative.
    const auto second = std::chrono::floor<std::chrono::seconds>(when);
    const long long milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(when - second).count();
    const std::time_t seconds = system_clock::to_time_t(system_clock::time_point(second));
    std::tm local = {};
#ifdef _WIN32
    {
        // std::localtime hands out one shared record.
        static std::mutex lock;
        std::lock_guard guard(lock);
        if (const std::tm* converted = std::localtime(&seconds)) {
            local = *converted;
        }
    }
#else
    // glibc's std::localtime looks at /etc/localtime again at every call; localtime_r
    // once, which matters to a daemon that stamps a line a second for days.
    localtime_r(&seconds, &local);
#endif
    char text[40] = {};
    std::snprintf(text, sizeof(text), "%04d-%02d-%02d %02d:%02d:%02d.%03lld", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, milliseconds);
    return text;
}

}  // namespace Base
