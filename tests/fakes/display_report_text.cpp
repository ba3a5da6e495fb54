/*
 * Turns one feature report into the line a display would show. It checks for an empty report, the
 * report id, the 64-byte firmware-version request and a report too short for the digits, in that
 * order. It then decodes two three-digit numbers around a flags byte. It appends notes for unknown
 * flag bits, a length other than 65, and the first nonzero byte after the digits.
 */
#include "display_report_text.h"

#include <cstdio>

namespace fake_display {

namespace {

constexpr std::uint8_t kReportId = 7;
constexpr std::uint8_t kVersionRequest = 0xFD;
constexpr std::size_t kVersionRequestLength = 64;
constexpr std::size_t kReportLength = 65;
constexpr std::size_t kDigitBytes = 8;
constexpr std::uint8_t kFahrenheit = 0x01;
constexpr std::uint8_t kUsageRate = 0x10;

// Each digit byte holds the low 8 bits of a digit that keeps the number's sign.
int Number(const std::uint8_t* digits) {
    // Each byte is read as signed, so -123 sent as 0xFF, 0xFE, 0xFD gives -100 - 20 - 3 = -123.
    return static_cast<std::int8_t>(digits[0]) * 100 + static_cast<std::int8_t>(digits[1]) * 10 +
           static_cast<std::int8_t>(digits[2]);
}

}  // namespace

std::string DisplayReportText(const std::uint8_t* bytes, std::size_t length) {
    char text[96] = {};
    if (length == 0) {
        return "empty report";
    }
    if (bytes[0] != kReportId) {
        std::snprintf(text, sizeof(text), "report id %u, not a display report (%zu bytes)", bytes[0], length);
        return text;
    }
    // The length is tested first, so a 65-byte report whose first digit byte happens to be 0xFD is
    // still decoded as digits.
    if (length == kVersionRequestLength && bytes[1] == kVersionRequest) {
        return "firmware version request";
    }
    // Bytes up to index 7 must exist before the second number, at bytes 5 to 7, is read.
    if (length < kDigitBytes) {
        std::snprintf(text, sizeof(text), "report cut short (%zu bytes)", length);
        return text;
    }
    const std::uint8_t flags = bytes[4];
    std::snprintf(text, sizeof(text), "%d %s | %d %s", Number(bytes + 1), (flags & kFahrenheit) ? "°F" : "°C",
                  Number(bytes + 5), (flags & kUsageRate) ? "%" : "W");
    std::string line = text;
    if ((flags & ~(kFahrenheit | kUsageRate)) != 0) {
        std::snprintf(text, sizeof(text), " (unknown flags 0x%02x)", flags);
        line += text;
    }
    if (length != kReportLength) {
        std::snprintf(text, sizeof(text), " (%zu bytes)", length);
        line += text;
    }
    // Only the first nonzero byte after the digits is named, so a report with several stray bytes
    // gives a single note.
    for (std::size_t at = kDigitBytes; at < length; ++at) {
        if (bytes[at] != 0) {
            std::snprintf(text, sizeof(text), " (byte %zu is 0x%02x)", at, bytes[at]);
            line += text;
            break;
        }
    }
    return line;
}

}  // namespace fake_display
