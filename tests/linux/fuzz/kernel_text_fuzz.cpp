// libFuzzer target: any bytes as each text the daemon takes from outside (the settings
// file, /proc/stat, a sysfs number, a hidraw uevent). Besides the sanitizers' findings
// it stops when `set` would write a file that does not read back as what it set.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "linux/daemon_config.h"
#include "linux/display_nodes.h"
#include "sensors/kernel_values.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Thermolyx::ParseCpuTimes(text);
    Thermolyx::ParseMilliCelsius(text);
    Thermolyx::ParseCounter(text);
    Thermolyx::ParseHidIds(text);

    const Thermolyx::DaemonConfig config = Thermolyx::ParseDaemonConfig(text);
    for (const auto& problem : config.problems) {
        if (problem.line < 1) {
            std::abort();
        }
    }
    const auto written = Thermolyx::ParseDaemonConfig(Thermolyx::WithConfigValue(text, "unit", "fahrenheit"));
    const auto shown = Thermolyx::ParseDaemonConfig(Thermolyx::WithConfigValue(text, "show", "usage"));
    if (written.choice.tempeType != 1 || shown.choice.deviceType != 1) {
        std::abort();
    }
    return 0;
}
