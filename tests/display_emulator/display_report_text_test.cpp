/*
 * Checks the fake display's decoding against the program's own encoder. Frames built by
 * ComposeDisplayFrame must read back as the text a display shows, including sign, unit and usage
 * choices. Hand-made reports with stray flags, lengths, ids or trailing bytes must instead be
 * named as such.
 */
#include "display_report_text.h"

#include <gtest/gtest.h>

#include <vector>

#include "pipeline/display_report.h"

namespace {

using fake_display::DisplayReportText;
using Thermolyx::ComposeDisplayFrame;
using Thermolyx::DisplayChoice;
using Thermolyx::SensorReadings;

// The 65 bytes the program sends for these readings and choices.
std::vector<std::uint8_t> SentBytes(SensorReadings readings, DisplayChoice choice) {
    const auto frame = ComposeDisplayFrame(readings, choice);
    EXPECT_TRUE(frame.has_value());
    std::vector<std::uint8_t> bytes(frame->report.begin(), frame->report.end());
    // The appended zero brings the report to the 65 bytes that DisplayReportText reads without
    // adding a length note.
    bytes.push_back(0);
    return bytes;
}

TEST(DisplayReportText, ShowsWhatTheProgramEncoded) {
    struct Case {
        SensorReadings readings;  // power, temperature, usage
        DisplayChoice choice;     // tempe_type, device_type
        const char* shown;
    };
    // The fractions are dropped, so 45.9 shows as 45. The large readings show 999 °F and 100 % but
    // 600 °C and 998 W, so only some values are held at a ceiling.
    const Case cases[] = {
        {{65.2f, 45.9f, 37.5f}, {0, 0}, "45 °C | 65 W"},
        {{65.2f, 45.9f, 37.5f}, {1, 1}, "113 °F | 37 %"},
        {{65.2f, 45.9f, 37.5f}, {0, 1}, "45 °C | 37 %"},
        {{0.0f, 0.0f, 0.0f}, {0, 0}, "0 °C | 0 W"},
        {{998.9f, 600.0f, 130.0f}, {1, 1}, "999 °F | 100 %"},
        {{998.9f, 600.0f, 130.0f}, {0, 0}, "600 °C | 998 W"},
        // Below zero every digit keeps the sign.
        {{12.0f, -5.0f, 1.0f}, {0, 0}, "-5 °C | 12 W"},
        {{12.0f, -123.0f, 1.0f}, {0, 0}, "-123 °C | 12 W"},
    };
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> bytes = SentBytes(c.readings, c.choice);
        EXPECT_EQ(DisplayReportText(bytes.data(), bytes.size()), c.shown);
    }
}

TEST(DisplayReportText, NamesWhatADisplayWouldNotExpect) {
    // Bytes 1 to 3 hold 0, 4, 5 and bytes 5 to 7 hold 0, 6, 5 with flags zero, so the untouched
    // report reads 45 °C | 65 W.
    std::vector<std::uint8_t> report(65, 0);
    report[0] = 7;
    report[2] = 4;
    report[3] = 5;
    report[6] = 6;
    report[7] = 5;

    struct Case {
        std::size_t at;
        std::uint8_t value;
        std::size_t length;
        const char* shown;
    };
    const Case cases[] = {
        {4, 0x20, 65, "45 °C | 65 W (unknown flags 0x20)"},
        {4, 0x00, 64, "45 °C | 65 W (64 bytes)"},
        {63, 0x5A, 65, "45 °C | 65 W (byte 63 is 0x5a)"},
        {64, 0x01, 65, "45 °C | 65 W (byte 64 is 0x01)"},
        {0, 0x05, 65, "report id 5, not a display report (65 bytes)"},
        {4, 0x00, 5, "report cut short (5 bytes)"},
        {1, 0xFD, 64, "firmware version request"},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes = report;
        // Each case overwrites one byte and then cuts or keeps the length. At five bytes the
        // digits after the flags are missing, and the 64-byte 0xFD case is caught before any
        // digits are read.
        bytes[c.at] = c.value;
        bytes.resize(c.length);
        EXPECT_EQ(DisplayReportText(bytes.data(), bytes.size()), c.shown) << "byte " << c.at;
    }
    // A zero length is answered before byte 0 is read, so the data pointer is never touched.
    EXPECT_EQ(DisplayReportText(report.data(), 0), "empty report");
}

}  // namespace
