// The sensors on fixture machines: which files they choose, the values of two samples a
// second apart, and the words status and doctor say about them.
#include <gtest/gtest.h>

#include <functional>

#include "kernel_fixture.h"
#include "linux/daemon_report.h"
#include "sensors/kernel_sensors.h"

namespace {

using Thermolyx::Diagnose;
using Thermolyx::DoctorFacts;
using Thermolyx::KernelSensors;
using Thermolyx::Quantity;
using Thermolyx::RootedFiles;
using Thermolyx::SensorReadings;
using Thermolyx::StatusFacts;
using Thermolyx::StatusText;
using Channels = std::vector<KernelFixture::Channel>;

// Every zone in these cases shares this range; the wrap case starts just below it.
constexpr std::uint64_t kRaplRange = 262143328850;  // max_energy_range_uj of a desktop package
constexpr char kStatBefore[] = "cpu  100 0 100 700 100 0 0 0 0 0";
constexpr char kStatAfter[] = "cpu  200 0 200 800 100 0 0 0 0 0";  // 200 busy of 300: 66.7 %
// From the two lines, total goes from 1000 to 1300 and busy from 200 to 400; iowait, the fifth
// field, counts toward total but not toward busy.
constexpr float kUsageAfter = 200.0f / 3.0f;

// Neither sensor is a CPU temperature: with only these, NoTemperatureDriver expects none, and the
// renumbered case expects Composite never to be named.
void AcpiAndNvme(KernelFixture& machine, int acpi, int nvme) {
    machine.AddHwmon(acpi, "virtual/thermal/thermal_zone0", "acpitz", "temp", {{"", "27800"}});
    machine.AddHwmon(nvme, "pci0000:00/0000:00:1d.0/0000:3d:00.0/nvme/nvme0", "nvme", "temp",
                     {{"Composite", "38850"}, {"Sensor 1", "38850"}});
}

// The hottest channel is a core at 71 °C, yet the expected temperature is the package's 52.
void IntelDesktop(KernelFixture& machine) {
    AcpiAndNvme(machine, 0, 1);
    machine.AddHwmon(2, "platform/coretemp.0", "coretemp", "temp",
                     {{"Package id 0", "52000"}, {"Core 0", "71000"}, {"Core 1", "50000"}});
    // Package energy goes from 1,000,000 to 66,000,000 µJ a second later, which is 65 W; the core
    // and uncore subzones do not add to it.
    machine.AddPowercapZone("intel-rapl:0", "package-0", 1'000'000, kRaplRange);
    machine.AddPowercapZone("intel-rapl:0:0", "core", 500'000, kRaplRange);
    machine.AddPowercapZone("intel-rapl:0:1", "uncore", 100'000, kRaplRange);
}

void IntelSecondLater(KernelFixture& machine) {
    machine.SetEnergy("intel-rapl:0", 66'000'000);
    machine.SetEnergy("intel-rapl:0:0", 40'000'000);  // a subzone of the package: never summed
}

// build runs before Choose, and secondLater, when set, runs after the first sample; the three
// numbers are the second sample's readings, and the word lists must appear in, or be absent from,
// the status and doctor texts.
struct MachineCase {
    const char* name;
    std::function<void(KernelFixture&)> build;
    std::function<void(KernelFixture&)> secondLater;
    std::set<std::string> denied;
    float temperature;
    float power;
    float usage;
    std::vector<std::string> statusWords;
    std::vector<std::string> statusNever;
    std::vector<std::string> doctorWords;
};

// googletest prints a parameter through this overload, so a failure names the case instead of
// dumping its bytes.
void PrintTo(const MachineCase& machine, std::ostream* out) { *out << machine.name; }

// The first case expects 52 °C and 65 W from IntelDesktop, with no Core channel named in the
// status text.
const MachineCase kMachines[] = {
    {"IntelCoretempAndRapl", IntelDesktop, IntelSecondLater, {}, 52.0f, 65.0f, kUsageAfter,
     {"temperature: coretemp Package id 0\n", "power:       powercap package-0\n", "usage:       /proc/stat cpu\n"},
     {"Core"},
     {"ok:      temperature from coretemp Package id 0", "ok:      power from powercap package-0",
      "ok:      usage from /proc/stat"}},

    {"AmdZen2TctlOnly",
     [](KernelFixture& machine) {
         // There is no Tdie, so Tctl's 61.5 °C is used even though Tccd1 reads higher; power is
         // 45,000,000 - 5,000,000 µJ over one second, which is 40 W.
         machine.AddHwmon(1, "pci0000:00/0000:00:18.3", "k10temp", "temp", {{"Tctl", "61500"}, {"Tccd1", "70250"}});
         machine.AddPowercapZone("intel-rapl:0", "package-0", 5'000'000, kRaplRange);
     },
     [](KernelFixture& machine) { machine.SetEnergy("intel-rapl:0", 45'000'000); }, {}, 61.5f, 40.0f, kUsageAfter,
     {"temperature: k10temp Tctl\n", "power:       powercap package-0\n"}, {"Tccd1"},
     {"ok:      temperature from k10temp Tctl"}},

    {"AmdTctlWithOffsetAndTdie",
     [](KernelFixture& machine) {
         // Tctl reads 27 above Tdie here; the expected 48 is Tdie's, and with no energy source
         // power stays 0.
         machine.AddHwmon(0, "pci0000:00/0000:00:18.3", "k10temp", "temp",
                          {{"Tctl", "75000"}, {"Tdie", "48000"}, {"Tccd1", "47000"}});
     },
     {}, {}, 48.0f, 0.0f, kUsageAfter, {"temperature: k10temp Tdie\n"}, {"Tctl"}, {"temperature from k10temp Tdie"}},

    {"ZenpowerWithZenergy",
     [](KernelFixture& machine) {
         machine.AddHwmon(0, "pci0000:00/0000:00:18.3", "zenpower", "temp",
                          {{"Tdie", "55000"}, {"Tctl", "65000"}, {"Tccd1", "60000"}});
         // Only Esocket0 counts: 80,000,000 - 10,000,000 µJ is 70 W, while Ecore000's rise is left
         // out.
         machine.AddHwmon(1, "pci0000:00/0000:00:18.3/zenergy", "zenergy", "energy",
                          {{"Ecore000", "5000000"}, {"Esocket0", "10000000"}});
     },
     [](KernelFixture& machine) {
         // zenergy is an hwmon device, so its counters are rewritten by path instead of through
         // SetEnergy.
         machine.Write("sys/devices/pci0000:00/0000:00:18.3/zenergy/hwmon/hwmon1/energy1_input", "9000000\n");
         machine.Write("sys/devices/pci0000:00/0000:00:18.3/zenergy/hwmon/hwmon1/energy2_input", "80000000\n");
     },
     {}, 55.0f, 70.0f, kUsageAfter, {"temperature: zenpower Tdie\n", "power:       zenergy Esocket0\n"}, {"Ecore"},
     {"ok:      power from zenergy Esocket0"}},

    {"TwoPackages",
     [](KernelFixture& machine) {
         // With two packages, the expected temperature is the higher package reading, 58, and Core
         // 0's 90 is passed over.
         machine.AddHwmon(3, "platform/coretemp.0", "coretemp", "temp", {{"Package id 0", "50000"}, {"Core 0", "90000"}});
         machine.AddHwmon(4, "platform/coretemp.1", "coretemp", "temp", {{"Package id 1", "58000"}, {"Core 0", "51000"}});
         machine.AddPowercapZone("intel-rapl:0", "package-0", 0, kRaplRange);
         machine.AddPowercapZone("intel-rapl:1", "package-1", 0, kRaplRange);
         // The MMIO interface of package 0's counter: the same energy, counted once.
         machine.AddPowercapZone("intel-rapl-mmio:0", "package-0", 0, kRaplRange);
     },
     [](KernelFixture& machine) {
         // The package zones sum to 55 W from 30 + 25 J in one second.
         machine.SetEnergy("intel-rapl:0", 30'000'000);
         machine.SetEnergy("intel-rapl:1", 25'000'000);
         machine.SetEnergy("intel-rapl-mmio:0", 30'000'000);
     },
     {}, 58.0f, 55.0f, kUsageAfter,
     {"temperature: coretemp Package id 0, Package id 1\n", "power:       powercap package-0, package-1\n"}, {},
     {"ok:      power from powercap package-0, package-1"}},

    {"RaplAbsent",
     [](KernelFixture& machine) {
         // Temperature only; the doctor's text must name the missing RAPL zone and the module to
         // load.
         machine.AddHwmon(2, "platform/coretemp.0", "coretemp", "temp", {{"Package id 0", "44000"}});
     },
     {}, {}, 44.0f, 0.0f, kUsageAfter, {"power:       none (shown as 0)\n"}, {},
     {"missing: no RAPL package zone", "sudo modprobe intel_rapl_msr"}},

    {"EnergyUnreadable", IntelDesktop, IntelSecondLater, {"sys/class/powercap/intel-rapl:0/energy_uj"}, 52.0f, 0.0f,
     kUsageAfter,
     {"power:       powercap package-0 - no permission to read /sys/class/powercap/intel-rapl:0/energy_uj (shown "
      "as 0)\n"},
     {},
     {"missing: no permission on /sys/class/powercap/intel-rapl:0/energy_uj", "60-thermolyx.rules",
      "udevadm trigger --subsystem-match=powercap --action=add"}},

    {"CounterWrapsBetweenSamples",
     [](KernelFixture& machine) {
         // IntelDesktop's 1,000,000 is overwritten before Choose, and the counter then passes its
         // range: 328,850 µJ up to the wrap plus 64,671,150 after it make 65,000,000, which is 65
         // W.
         IntelDesktop(machine);
         machine.SetEnergy("intel-rapl:0", kRaplRange - 328'850);
     },
     [](KernelFixture& machine) { machine.SetEnergy("intel-rapl:0", 64'671'150); }, {}, 52.0f, 65.0f, kUsageAfter,
     {"power:       powercap package-0\n"}, {}, {"ok:      power from powercap package-0"}},

    {"HwmonNumberedOtherwiseNextBoot",
     [](KernelFixture& machine) {
         // Coretemp is hwmon0, and the acpitz and nvme devices take 3 and 1, so the choice must
         // follow names, not numbers.
         machine.AddHwmon(0, "platform/coretemp.0", "coretemp", "temp", {{"Package id 0", "52000"}, {"Core 0", "71000"}});
         AcpiAndNvme(machine, 3, 1);
         machine.AddPowercapZone("intel-rapl:0", "package-0", 1'000'000, kRaplRange);
     },
     [](KernelFixture& machine) { machine.SetEnergy("intel-rapl:0", 66'000'000); }, {}, 52.0f, 65.0f, kUsageAfter,
     {"temperature: coretemp Package id 0\n"}, {"Composite"}, {"ok:      temperature from coretemp Package id 0"}},

    {"OnlyTheX86PackageThermalZone",
     [](KernelFixture& machine) {
         // There is no hwmon at all, and of the three zones only x86_pkg_temp's 47 °C is taken.
         machine.AddThermalZone(0, "acpitz", "27800");
         machine.AddThermalZone(1, "x86_pkg_temp", "47000");
         machine.AddThermalZone(2, "INT3400 Thermal", "20000");
     },
     {}, {}, 47.0f, 0.0f, kUsageAfter, {"temperature: thermal zone x86_pkg_temp thermal_zone1\n"}, {"acpitz"},
     {"ok:      temperature from thermal zone x86_pkg_temp"}},

    {"NoTemperatureDriver", [](KernelFixture& machine) { AcpiAndNvme(machine, 0, 1); }, {}, {}, 0.0f, 0.0f,
     kUsageAfter, {"temperature: none (shown as 0)\n"}, {}, {"missing: no temperature driver", "sudo modprobe coretemp"}},
};

class Machines : public ::testing::TestWithParam<MachineCase> {};

// Each case builds the machine, chooses, takes a starting sample, moves /proc/stat and the
// counters on, then checks the second sample a second later and the words that status and doctor
// print.
TEST_P(Machines, ReadTheRightSensorsAndSayWhatIsMissing) {
    const MachineCase& machine = GetParam();
    KernelFixture fixture;
    fixture.SetProcStat(kStatBefore);
    machine.build(fixture);
    // DeniedFiles holds rooted by reference, so rooted is declared first and must live at least as
    // long.
    RootedFiles rooted(fixture.Root());
    DeniedFiles files(rooted, machine.denied);
    KernelSensors sensors(files);
    sensors.Choose();

    const auto start = KernelSensors::Clock::time_point{} + std::chrono::hours(1);
    // The first sample only sets the starting counters.
    sensors.Sample(start);
    fixture.SetProcStat(kStatAfter);
    if (machine.secondLater) {
        machine.secondLater(fixture);
    }
    // The sample is one second after start, so each counter's difference is its rate per second.
    const SensorReadings readings = sensors.Sample(start + std::chrono::seconds(1));
    EXPECT_FLOAT_EQ(readings.temperature, machine.temperature);
    EXPECT_NEAR(readings.power, machine.power, 0.001f);
    EXPECT_NEAR(readings.usage, machine.usage, 0.001f);

    // Only the three sensor states are filled; the other facts are left empty.
    StatusFacts status{sensors.State(Quantity::Temperature), sensors.State(Quantity::Power),
                       sensors.State(Quantity::Usage), {}, {}, {}};
    const std::string statusText = StatusText(status);
    for (const std::string& words : machine.statusWords) {
        EXPECT_NE(statusText.find(words), std::string::npos) << words << "\nin:\n" << statusText;
    }
    for (const std::string& words : machine.statusNever) {
        EXPECT_EQ(statusText.find(words), std::string::npos) << words << "\nin:\n" << statusText;
    }
    DoctorFacts doctor;
    doctor.temperature = sensors.State(Quantity::Temperature);
    doctor.power = sensors.State(Quantity::Power);
    doctor.usage = sensors.State(Quantity::Usage);
    const std::string doctorText = Diagnose(doctor).text;
    for (const std::string& words : machine.doctorWords) {
        EXPECT_NE(doctorText.find(words), std::string::npos) << words << "\nin:\n" << doctorText;
    }
}

INSTANTIATE_TEST_SUITE_P(KernelLayouts, Machines, ::testing::ValuesIn(kMachines),
                         [](const auto& info) { return std::string(info.param.name); });

// TakeNews hands over the lines gathered since the last call; only power lines are kept, and rfind
// at 0 serves as a prefix test.
std::vector<std::string> PowerNews(KernelSensors& sensors) {
    std::vector<std::string> lines;
    for (const std::string& line : sensors.TakeNews()) {
        if (line.rfind("power:", 0) == 0) {
            lines.push_back(line);
        }
    }
    return lines;
}

// Choose names the source once, and five unreadable samples give power 0 and a single failure
// line.
TEST(KernelSensors, AFailureIsSaidOnceAndItsEndOnce) {
    KernelFixture fixture;
    fixture.SetProcStat(kStatBefore);
    IntelDesktop(fixture);
    RootedFiles rooted(fixture.Root());
    DeniedFiles files(rooted, {"sys/class/powercap/intel-rapl:0/energy_uj"});
    KernelSensors sensors(files);
    sensors.Choose();
    EXPECT_EQ(PowerNews(sensors), std::vector<std::string>{"power: powercap package-0"});

    auto now = KernelSensors::Clock::time_point{} + std::chrono::hours(1);
    for (int second = 0; second < 5; ++second) {
        EXPECT_EQ(sensors.Sample(now += std::chrono::seconds(1)).power, 0.0f);
    }
    const auto failing = PowerNews(sensors);
    ASSERT_EQ(failing.size(), 1u);
    EXPECT_NE(failing[0].find("no permission"), std::string::npos) << failing[0];

    files.Deny({});
    // This sample reads the package's 1,000,000 µJ and restarts the count; 21,000,000 a second
    // later is 20 W.
    sensors.Sample(now += std::chrono::seconds(1));
    fixture.SetEnergy("intel-rapl:0", 21'000'000);
    EXPECT_NEAR(sensors.Sample(now += std::chrono::seconds(1)).power, 20.0f, 0.001f);
    EXPECT_EQ(PowerNews(sensors), std::vector<std::string>{"power: reads again from powercap package-0"});

    // Choosing again without a change says nothing; a new source is named.
    sensors.Choose();
    EXPECT_TRUE(PowerNews(sensors).empty());
    // A second package zone makes the next Choose report a change.
    fixture.AddPowercapZone("intel-rapl:1", "package-1", 0, kRaplRange);
    sensors.Choose();
    EXPECT_EQ(PowerNews(sensors), std::vector<std::string>{"power: source changed to powercap package-0, package-1"});
}

TEST(KernelSensors, FirstSampleStartsTheCountersAndAGarbledCounterReadsZero) {
    KernelFixture fixture;
    fixture.SetProcStat(kStatBefore);
    IntelDesktop(fixture);
    RootedFiles files(fixture.Root());
    KernelSensors sensors(files);
    sensors.Choose();
    auto now = KernelSensors::Clock::time_point{} + std::chrono::hours(1);
    const SensorReadings first = sensors.Sample(now);
    EXPECT_EQ(first.power, 0.0f);  // one reading of a counter tells nothing yet
    EXPECT_EQ(first.usage, 0.0f);
    EXPECT_EQ(first.temperature, 52.0f);

    fixture.SetEnergy("intel-rapl:0", 11'000'000);
    // 11,000,000 - 1,000,000 µJ over half a second is 20 W.
    EXPECT_NEAR(sensors.Sample(now += std::chrono::milliseconds(500)).power, 20.0f, 0.001f);

    // This is the same file SetEnergy writes, in the folder PowercapFolder gives for intel-rapl:0.
    fixture.Write("sys/devices/virtual/powercap/intel-rapl/intel-rapl:0/energy_uj", "garbage\n");
    EXPECT_EQ(sensors.Sample(now += std::chrono::seconds(1)).power, 0.0f);
    EXPECT_NE(sensors.State(Quantity::Power).Describe().find("holds no number"), std::string::npos);
    // The next good reading starts the count again rather than spanning the bad one.
    fixture.SetEnergy("intel-rapl:0", 99'000'000);
    EXPECT_EQ(sensors.Sample(now += std::chrono::seconds(1)).power, 0.0f);
    fixture.SetEnergy("intel-rapl:0", 100'000'000);
    // Only the step from 99,000,000 to 100,000,000 counts: 1 J in one second, which is 1 W.
    EXPECT_NEAR(sensors.Sample(now += std::chrono::seconds(1)).power, 1.0f, 0.001f);
}

}  // namespace
