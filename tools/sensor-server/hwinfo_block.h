#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "processor_readings.h"

namespace Thermolyx {

// HWiNFO's shared memory ("Shared Memory Support" in its settings): a header, an
// array of sensor elements and an array of reading elements, each array placed by
// an offset, an element size and a count in the header. Elements only grow between
// versions, so the sizes in the header are the stride and fields past the known
// ones are passed over.
inline constexpr char kHwinfoMappingName[] = "Global\\HWiNFO_SENS_SM2";

struct HwinfoBlock {
    std::int64_t pollTime = 0;          // seconds since 1970 (time64) of HWiNFO's last poll
    std::uint32_t pollingPeriodMs = 0;  // 0 where the header is too old to say
    // Each reading by its original label, with its sensor's original name as device.
    std::vector<MonitorReading> readings;
};

// Reads only inside the given bytes. Nothing when HWiNFO has marked the block
// inactive, or any offset, size, count or sensor index points outside it: a
// malformed block gives no reading at all.
std::optional<HwinfoBlock> ParseHwinfoBlock(const std::uint8_t* bytes, std::size_t size);

// HWiNFO polls every 2 seconds unless set otherwise; a block whose last poll is
// older than one period and a second (3 seconds at least, 10 at most), or lies that
// far in the future, is from a HWiNFO that stopped.
bool HwinfoIsCurrent(const HwinfoBlock& block, std::int64_t nowSeconds);

}  // namespace Thermolyx
