#pragma once

#include <chrono>
#include <string>

namespace Base {

// "2026-12-11 18:40:01.123" in local time: the stamp of every line the program's log
// and the display emulator write.
std::string LocalTimestamp(std::chrono::system_clock::time_point when = std::chrono::system_clock::now());

}  // namespace Base
