#pragma once

#include <windows.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "emulated_display_settings.h"

namespace fake_display {

// THERMOLYX_EMULATED_DISPLAYS (a count, 1 unless given), THERMOLYX_EMULATED_DISPLAY_REPORTS
// and THERMOLYX_EMULATED_DISPLAY_CONTROL (Windows paths).
LinkSettings LinkSettingsFromEnvironment();

// The display emulator as a program's display link: plugs the displays in, writes
// every report a display receives as "<time> display <n>: 45 °C | 65 W", and while
// it lives follows the control file, plugging displays in and out and telling the
// process's top-level windows with WM_DEVICECHANGE, as the system tells a window
// that registered for device-interface notifications. Wine has no device to raise
// those notifications, so the emulator raises them itself.
class EmulatedDisplayLink {
public:
    static constexpr DWORD kPollMs = 200;

    explicit EmulatedDisplayLink(LinkSettings settings);
    ~EmulatedDisplayLink();
    EmulatedDisplayLink(const EmulatedDisplayLink&) = delete;
    EmulatedDisplayLink& operator=(const EmulatedDisplayLink&) = delete;

private:
    void WriteReport(int display, const std::vector<std::uint8_t>& bytes);
    void FollowControlFile();
    void SetPluggedCount(int count);

    LinkSettings settings_;
    std::mutex reportLock_;
    std::ofstream reports_;
    // The displays plugged in by the link, oldest first; the newest goes first.
    std::vector<int> plugged_;
    std::mutex stopLock_;
    std::condition_variable stopAsked_;
    bool stopping_ = false;
    std::thread control_;
};

}  // namespace fake_display
