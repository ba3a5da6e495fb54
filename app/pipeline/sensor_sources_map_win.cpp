/*
 * Copies the named sources block out of its mapping and parses it; nothing when either step fails.
 */
#include "pipeline/sensor_sources_map_win.h"

#include "base/win/named_mapping_win.h"

namespace Thermolyx {

std::optional<SensorSources> ReadPublishedSensorSources() {
    const auto bytes = Base::CopyNamedMapping(kSensorSourcesName);
    if (!bytes) {
        return std::nullopt;
    }
    return ParseSensorSources(bytes->data(), bytes->size());
}

}  // namespace Thermolyx
