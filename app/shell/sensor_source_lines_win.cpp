/*
 * Keeps the settings page's source lines in step with the server's published sources. Refresh
 * turns the block into kLineCount texts, compares them with the texts last shown, and updates only
 * the controls whose text changed. Place and Show act on every attached control and skip null
 * ones.
 */
#include "shell/sensor_source_lines_win.h"

#include "base/utf8_text.h"
#include "controls/mcontrol_font.h"
#include "log/program_log_win.h"
#include "pipeline/sensor_sources_map_win.h"
#include "shell/main_window_layout.h"

namespace Thermolyx {

void SensorSourceLines::Attach(const std::array<Orvik::MControlFont*, kLineCount>& texts) { texts_ = texts; }

void SensorSourceLines::Place() {
    for (std::size_t i = 0; i < kLineCount; ++i) {
        if (texts_[i] != nullptr) {
            texts_[i]->SetRect(SourceLineRect(i));
        }
    }
}

void SensorSourceLines::Show(bool shown) {
    for (Orvik::MControlFont* text : texts_) {
        if (text != nullptr) {
            text->SetVisible(shown ? 1 : 0);
        }
    }
}

bool SensorSourceLines::Refresh() {
    const std::array<std::wstring, kLineCount> lines = SourceLines(ReadPublishedSensorSources());
    // When the lines are the same as last time, no control is touched and nothing is logged.
    if (lines == lines_) {
        return false;
    }
    for (std::size_t i = 0; i < kLineCount; ++i) {
        if (lines[i] == lines_[i]) {
            continue;
        }
        // The hint is no source of its own; the value lines tell the change.
        if (i + 1 < kLineCount) {
            // Only indexes 0 to 2 reach the log; the last index holds the hint.
            LogLine("sensor source: " + Base::EncodeUtf8(lines[i]));
        }
        if (texts_[i] != nullptr) {
            texts_[i]->SetTitle(lines[i].c_str());
        }
    }
    // Stored after the updates, so the next Refresh compares against what the controls now show.
    lines_ = lines;
    return true;
}

}  // namespace Thermolyx
