// libFuzzer target: any bytes as the shared memory of a hardware monitor (HWiNFO, Core
// Temp) and as the sensor server's sources block. The parsers must stay inside the
// bytes and give only finite readings of a float's range.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "core_temp_block.h"
#include "hwinfo_block.h"
#include "pipeline/sensor_sources.h"
#include "processor_reading_rules.h"

namespace {

void CheckFinite(const Thermolyx::ProcessorReadings& readings) {
    for (const auto* reading : {&readings.temperature, &readings.power, &readings.usage}) {
        if (reading->has_value() && !std::isfinite((*reading)->value)) {
            std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (const auto block = Thermolyx::ParseHwinfoBlock(data, size)) {
        Thermolyx::HwinfoIsCurrent(*block, 1'760'000'000);
        CheckFinite(Thermolyx::PickProcessorReadings(block->readings));
    }
    if (const auto readings = Thermolyx::ParseCoreTempBlock(data, size)) {
        CheckFinite(*readings);
    }
    if (const auto sources = Thermolyx::ParseSensorSources(data, size)) {
        Thermolyx::SourceLines(*sources);
    }
    return 0;
}
