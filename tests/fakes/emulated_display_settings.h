#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace fake_display {

// How a run of the program with the display emulator is set up from outside.
struct LinkSettings {
    // Displays plugged in before the program looks.
    int displaysAtStart = 1;
    // Where each report goes as a line; empty for the standard error stream.
    std::filesystem::path reportFile;
    // A file holding the number of displays that should be plugged in; empty for none.
    std::filesystem::path controlFile;
};

inline constexpr int kMaxDisplays = 16;

// A count as the environment or the control file gives it: decimal digits with
// blanks and line ends around them, at most kMaxDisplays; nothing for anything else
// (an empty file, a file caught half written).
std::optional<int> ParseDisplayCount(std::string_view text);

// The count in a control file; nothing for a file that is not there or holds none.
std::optional<int> ReadDisplayCount(const std::filesystem::path& controlFile);

}  // namespace fake_display
