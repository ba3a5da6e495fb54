// Writes the monitor fuzzer's seed corpus: the documented layouts of HWiNFO's and Core
// Temp's blocks and the server's sources block, each in a few shapes.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "monitor_blocks.h"
#include "pipeline/sensor_sources.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    using namespace MonitorBlocks;
    // One fixed poll time for the HWiNFO blocks; the fuzz target passes the same value to
    // HwinfoIsCurrent.
    constexpr std::int64_t kPoll = 1'760'000'000;
    Hwinfo renamed = IntelDesktop(kPoll);
    // Reading 5 is given the user label "Processor", so one seed covers a reading renamed by the
    // user.
    renamed.readings[5].labelUser = "Processor";
    Hwinfo oldHeader = AmdZenPlusDesktop(kPoll);
    // Revision 0 gives a seed with the older header layout.
    oldHeader.revision = 0;
    CoreTemp coreTemp;
    coreTemp.loads = {10, 20, 30, 40};
    coreTemp.temperatures = {50.0f, 62.0f, 55.0f, 48.0f};
    coreTemp.power = {65.5f};
    CoreTemp distance = coreTemp;
    // Turns on both switches together, so one seed has temperatures given as distance to TjMax and
    // in Fahrenheit.
    distance.distanceToTjMax = true;
    distance.fahrenheit = true;

    Thermolyx::SensorSourcesBlock sources;
    Thermolyx::WriteSensorSources({{Thermolyx::SensorSource::Hwinfo, "CPU Package"},
                                   {Thermolyx::SensorSource::None, ""},
                                   {Thermolyx::SensorSource::SystemTimes, ""}},
                                  sources);
    // The sources block is copied byte for byte, so this seed is exactly its in-memory layout,
    // padding included.
    std::vector<std::uint8_t> sourceBytes(sizeof(sources));
    std::memcpy(sourceBytes.data(), &sources, sizeof(sources));

    const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> seeds = {
        {"hwinfo-intel", BuildHwinfoBlock(IntelDesktop(kPoll))},
        {"hwinfo-amd-old-header", BuildHwinfoBlock(oldHeader)},
        {"hwinfo-renamed", BuildHwinfoBlock(renamed)},
        {"coretemp", BuildCoreTempBlock(coreTemp)},
        {"coretemp-distance-fahrenheit", BuildCoreTempBlock(distance)},
        {"sources", sourceBytes},
    };
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    for (const auto& [name, bytes] : seeds) {
        // Each seed is written as NAME.bin in binary mode and truncated, so running the tool again
        // replaces earlier seeds with the same name.
        std::ofstream(folder / (std::string(name) + ".bin"), std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    return 0;
}
