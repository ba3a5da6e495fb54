#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "processor_readings.h"

namespace Thermolyx {

// Core Temp's shared memory: per-core loads and temperatures, TjMax per processor,
// and since structure version 2 the package power per processor. Laid out with
// 4-byte alignment.
inline constexpr char kCoreTempMappingName[] = "CoreTempMappingObjectEx";

// The hottest core's temperature in Celsius (whatever unit and reference Core Temp
// shows), the processors' summed package power where Core Temp measures it, and the
// cores' mean load. Reads only inside the given bytes; nothing at all from a block
// whose counts are out of range or whose numbers are not finite.
std::optional<ProcessorReadings> ParseCoreTempBlock(const std::uint8_t* bytes, std::size_t size);

}  // namespace Thermolyx
