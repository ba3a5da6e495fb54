// The stand-in server reads the host's sensors with the daemon's module below a root
// folder: under Wine "Z:/", here a folder of the test, in whichever build this runs.
#include <gtest/gtest.h>

#include "sensors/kernel_sensors.h"
#include "temp_folder.h"

namespace {

using Thermolyx::KernelSensors;
using Thermolyx::Quantity;
using Thermolyx::RootedFiles;

// Plain folders where the kernel has links: Windows has no symbolic links to offer here.
TEST(HostRoot, KernelSensorsReadTheFilesBelowAWindowsFolder) {
    TempFolder host;
    host.WriteFile("sys/class/hwmon/hwmon7/name", "k10temp\n");
    host.WriteFile("sys/class/hwmon/hwmon7/temp1_label", "Tctl\n");
    host.WriteFile("sys/class/hwmon/hwmon7/temp1_input", "71000\n");
    host.WriteFile("sys/class/hwmon/hwmon7/temp2_label", "Tdie\n");
    host.WriteFile("sys/class/hwmon/hwmon7/temp2_input", "51000\n");
    host.WriteFile("sys/class/powercap/intel-rapl:0/name", "package-0\n");
    host.WriteFile("sys/class/powercap/intel-rapl:0/max_energy_range_uj", "65532610987\n");
    host.WriteFile("sys/class/powercap/intel-rapl:0/energy_uj", "65532000000\n");
    host.WriteFile("proc/stat", "cpu  100 0 100 700 100 0 0 0 0 0\n");

    RootedFiles files(host.Path());
    KernelSensors sensors(files);
    sensors.Choose();
    const auto start = KernelSensors::Clock::now();
    sensors.Sample(start);
    host.WriteFile("sys/class/powercap/intel-rapl:0/energy_uj", "29389013\n");  // past the wrap: 30 J
    host.WriteFile("proc/stat", "cpu  200 0 200 800 100 0 0 0 0 0\n");
    const auto readings = sensors.Sample(start + std::chrono::seconds(1));
    EXPECT_FLOAT_EQ(readings.temperature, 51.0f);
    EXPECT_NEAR(readings.power, 30.0f, 0.001f);
    EXPECT_NEAR(readings.usage, 200.0f / 3.0f, 0.001f);
    EXPECT_EQ(sensors.State(Quantity::Temperature).Describe(), "k10temp Tdie");
    EXPECT_EQ(sensors.State(Quantity::Power).Describe(), "powercap package-0");
}

}  // namespace
