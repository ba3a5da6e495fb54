#pragma once

#include <array>
#include <string>

#include "core/rect.h"

namespace Orvik {
class MControlFont;
}

namespace Thermolyx {

// The settings page's lines that say where each reading comes from, as the sensor
// server tells in its sources block ("Temperature: HWiNFO, CPU Package"). Refreshed
// from the block by a timer of the main window; each change goes to the log.
class SensorSourceLines {
public:
    static constexpr unsigned kTimerId = 302;
    static constexpr unsigned kPeriodMs = 1000;
    static constexpr unsigned kControlId = 36;
    static constexpr std::size_t kLineCount = 4;

    // The text controls the dialog made for the lines (not owned; any may be null).
    void Attach(const std::array<Orvik::MControlFont*, kLineCount>& texts);
    void Place();
    void Show(bool shown);
    // Reads the server's block; true when a line changed.
    bool Refresh();

private:
    std::array<Orvik::MControlFont*, kLineCount> texts_{};
    std::array<std::wstring, kLineCount> lines_;
};

}  // namespace Thermolyx
