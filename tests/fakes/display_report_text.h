#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fake_display {

// What a display shows for one feature report it received, e.g. "45 °C | 65 W" or
// "113 °F | 37 %" (UTF-8): the digits, the unit flag (0x01) and the usage flag (0x10).
// What a display would not expect is named after it: other flag bits, another length
// than the 65 bytes the program sends, bytes after the digits that are not zero.
// The firmware-version request and reports of another id are named as such.
std::string DisplayReportText(const std::uint8_t* bytes, std::size_t length);

}  // namespace fake_display
