#pragma once

#include <windows.h>

#include <functional>

namespace Thermolyx {

// What the awareness choice asks of the system.
struct DpiSystem {
    // The primary screen's size as the process sees it at the moment.
    std::function<SIZE()> screenSize;
    // Declares the process DPI-aware; it cannot be taken back.
    std::function<void()> declareAware;
};

// The running system's: GetSystemMetrics and SetProcessDPIAware.
DpiSystem ThisSystem();

// Reads the primary screen's size before anything has declared DPI awareness (an
// unaware process sees a scaled screen scaled down) and declares the process aware
// when ScreenWantsDpiAwareness says so. True when it did.
bool DeclareDpiAwarenessForScreen(const DpiSystem& system = ThisSystem());

}  // namespace Thermolyx
