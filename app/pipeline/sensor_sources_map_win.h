#pragma once

#include <optional>

#include "pipeline/sensor_sources.h"

namespace Thermolyx {

// The sensor server's word on where its values come from, or nothing when no server
// publishes one (or publishes a block of another layout). The block is opened
// read-only for the copy and closed again, so a stopped server's last word is not
// shown forever.
std::optional<SensorSources> ReadPublishedSensorSources();

}  // namespace Thermolyx
