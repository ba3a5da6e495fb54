/*
 * Turns text into a display count: ParseDisplayCount trims surrounding blanks and accepts only
 * decimal digits up to kMaxDisplays, and ReadDisplayCount hands it the first bytes of a control
 * file.
 */
#include "emulated_display_settings.h"

#include <fstream>

namespace fake_display {

std::optional<int> ParseDisplayCount(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r\n";
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view digits = text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
    int count = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        count = count * 10 + (c - '0');
        // Checked after every digit, so "170" stops at 17 before the int can keep growing.
        if (count > kMaxDisplays) {
            return std::nullopt;
        }
    }
    return count;
}

std::optional<int> ReadDisplayCount(const std::filesystem::path& controlFile) {
    std::ifstream file(controlFile, std::ios::binary);
    char text[32] = {};
    file.read(text, sizeof(text));
    // A missing file reads no bytes, so the parse gets an empty view and returns nothing.
    return ParseDisplayCount(std::string_view(text, static_cast<std::size_t>(file.gcount())));
}

}  // namespace fake_display
