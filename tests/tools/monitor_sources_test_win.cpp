// The shipped SensovoServer.exe, started as the program starts it (no arguments, in
// its own folder), beside emulated hardware monitors that publish their shared
// memory in the documented layouts. Under Wine no WMI namespace of
// LibreHardwareMonitor or OpenHardwareMonitor exists, so every case here also shows
// the server passing over their failing queries.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

#include "base/win/named_mapping_win.h"
#include "child_process_win.h"
#include "pipeline/sensor_block.h"
#include "pipeline/sensor_sources_map_win.h"
#include "temp_folder.h"
#include "test_files_win.h"
#include "wait_until.h"

namespace {

using namespace std::chrono_literals;
using Thermolyx::ReadPublishedSensorSources;
using Thermolyx::SensorReadings;
using Thermolyx::SensorSource;
using Thermolyx::SensorSourceEntry;
using Thermolyx::SensorSources;

// Pairs the decoded readings with the source that supplied each of them, as the server last
// published them.
struct Published {
    SensorReadings readings;
    SensorSources sources;
};

// Yields nothing until the server has published both its sensor block and its sources; a mapping
// shorter than SensorBlock is also treated as not published.
std::optional<Published> ReadPublished() {
    const auto bytes = Base::CopyNamedMapping(Thermolyx::kSensorBlockName);
    const auto sources = ReadPublishedSensorSources();
    if (!bytes || bytes->size() < sizeof(SensorBlock) || !sources) {
        return std::nullopt;
    }
    SensorBlock block;
    // Only the first sizeof(SensorBlock) bytes are copied into a typed block before
    // ReadSensorBlock decodes it.
    std::memcpy(&block, bytes->data(), sizeof(block));
    return Published{Thermolyx::ReadSensorBlock(block), *sources};
}

// One server for the suite: the monitors come and go while it runs, as on a desktop.
class MonitorSources : public testing::Test {
protected:
    // The server runs from a copy in a fresh folder, with that folder as its working folder, so
    // the values file written by one case is found beside it.
    static void SetUpTestSuite() {
        folder_ = std::make_unique<TempFolder>();
        const std::wstring exe = folder_->Wide() + L"SensovoServer.exe";
        ASSERT_TRUE(::CopyFileW(HostPathToWindows(SENSOR_SERVER_EXE).c_str(), exe.c_str(), FALSE));
        server_ = std::make_unique<ChildProcess>();
        ASSERT_TRUE(server_->Start(Quoted(exe), folder_->Wide()));
    }
    static std::wstring ValuesFile() { return folder_->Wide() + L"SensovoValues.txt"; }
    static void TearDownTestSuite() {
        server_.reset();  // ends the server before its folder goes
        folder_.reset();
    }
    // Both emulators end after every case, and the wait of up to 10 s lets the shared server drop
    // their blocks, so no case sees a monitor left by the previous one.
    void TearDown() override {
        hwinfo_.End();
        coreTemp_.End();
        // The next case starts without any monitor's block left.
        EXPECT_TRUE(WaitUntil(
            [] {
                return Latest().sources.temperature.source != SensorSource::Hwinfo &&
                       Latest().sources.temperature.source != SensorSource::CoreTemp;
            },
            10s));
    }

    // The same emulator executable plays either monitor; its arguments pick the monitor kind and
    // the scenario.
    static void StartMonitor(ChildProcess& process, const wchar_t* arguments) {
        ASSERT_TRUE(process.Start(Quoted(HostPathToWindows(MONITOR_EMULATOR_EXE)) + L" " + arguments));
    }
    void StartHwinfo(const wchar_t* which) { StartMonitor(hwinfo_, (std::wstring(L"hwinfo ") + which).c_str()); }
    void StartCoreTemp(const wchar_t* which) { StartMonitor(coreTemp_, (std::wstring(L"coretemp ") + which).c_str()); }

    // Before anything is published this gives a default Published, so the wait lambdas see a
    // non-matching source rather than failing.
    static Published Latest() { return ReadPublished().value_or(Published{}); }
    // Waits for the temperature's source; the server publishes once a second.
    static bool TemperatureFrom(SensorSource source, std::chrono::milliseconds timeout = 10s) {
        // WaitUntil polls until the source matches or the timeout ends; the server publishes once
        // a second, so 10 s leaves room for several rounds.
        return WaitUntil([&] { return Latest().sources.temperature.source == source; }, timeout);
    }

    // One process per emulated monitor, so a case can end one monitor while the other keeps
    // publishing.
    ChildProcess hwinfo_;
    ChildProcess coreTemp_;

private:
    // Shared by every case, so the server is started only once for the suite.
    static inline std::unique_ptr<TempFolder> folder_;
    static inline std::unique_ptr<ChildProcess> server_;
};

TEST_F(MonitorSources, HwinfoOnIntelGivesPackageTemperatureAndPowerAndTotalUsage) {
    StartHwinfo(L"intel");
    ASSERT_TRUE(TemperatureFrom(SensorSource::Hwinfo));
    // The usage source can switch later than the temperature source, so it is awaited on its own
    // for up to 3 s.
    ASSERT_TRUE(WaitUntil([] { return Latest().sources.usage.source == SensorSource::Hwinfo; }, 3s));
    const Published published = Latest();
    EXPECT_EQ(published.readings.temperature, 61.0f);
    EXPECT_EQ(published.readings.power, 88.25f);
    EXPECT_EQ(published.readings.usage, 37.5f);
    EXPECT_EQ(published.sources.temperature, (SensorSourceEntry{SensorSource::Hwinfo, "CPU Package"}));
    EXPECT_EQ(published.sources.power, (SensorSourceEntry{SensorSource::Hwinfo, "CPU Package Power"}));
    EXPECT_EQ(published.sources.usage, (SensorSourceEntry{SensorSource::Hwinfo, "Total CPU Usage"}));
}

TEST_F(MonitorSources, HwinfoOnAmdGivesTdieNotTheOffsetTctl) {
    StartHwinfo(L"amd");
    ASSERT_TRUE(TemperatureFrom(SensorSource::Hwinfo));
    const Published published = Latest();
    EXPECT_EQ(published.readings.temperature, 45.0f);
    EXPECT_EQ(published.sources.temperature.detail, "CPU (Tdie)");
    EXPECT_EQ(published.readings.power, 42.5f);
}

TEST_F(MonitorSources, HwinfoLabelsRenamedByTheUserAreNotFollowed) {
    StartHwinfo(L"renamed");
    ASSERT_TRUE(TemperatureFrom(SensorSource::Hwinfo));
    EXPECT_EQ(Latest().readings.temperature, 61.0f) << "the package's reading, not the GPU's renamed one";
}

// Sources are chosen per quantity: the temperature stays from the first monitor at 61 while power,
// which that scenario lacks, comes from the second at 65.5.
TEST_F(MonitorSources, HwinfoWithoutPowerLeavesPowerToTheNextSource) {
    StartHwinfo(L"nopower");
    StartCoreTemp(L"plain");
    ASSERT_TRUE(TemperatureFrom(SensorSource::Hwinfo));
    ASSERT_TRUE(WaitUntil([] { return Latest().sources.power.source == SensorSource::CoreTemp; }, 5s));
    EXPECT_EQ(Latest().readings.power, 65.5f);
    EXPECT_EQ(Latest().readings.temperature, 61.0f);
}

// The stale block's poll time ages past the currency limit, so the temperature must come from the
// other monitor, and the 3 s wait shows the stale one is never taken.
TEST_F(MonitorSources, HwinfoThatStoppedPollingIsPassedOver) {
    StartHwinfo(L"stale");
    StartCoreTemp(L"plain");
    ASSERT_TRUE(TemperatureFrom(SensorSource::CoreTemp));
    EXPECT_EQ(Latest().readings.temperature, 62.0f);
    EXPECT_FALSE(TemperatureFrom(SensorSource::Hwinfo, 3s));
}

// The header's offsets lie beyond its mapping, so parsing refuses it, while the other monitor
// still supplies both temperature and power.
TEST_F(MonitorSources, HwinfoHeaderPointingOutsideItsMappingGivesNothing) {
    StartHwinfo(L"outside");
    StartCoreTemp(L"plain");
    ASSERT_TRUE(TemperatureFrom(SensorSource::CoreTemp));
    EXPECT_FALSE(TemperatureFrom(SensorSource::Hwinfo, 3s));
    EXPECT_EQ(Latest().readings.power, 65.5f);
}

// With both monitors running the Hwinfo source wins; closing it must hand over within 5 s, and
// restarting it must win again.
TEST_F(MonitorSources, HwinfoClosingHandsOverWithinFiveSecondsAndIsTakenBack) {
    StartCoreTemp(L"plain");
    StartHwinfo(L"intel");
    ASSERT_TRUE(TemperatureFrom(SensorSource::Hwinfo));

    hwinfo_.End();
    // Timing starts once End returns, so the measured handover counts only the server's reaction.
    const auto closed = std::chrono::steady_clock::now();
    ASSERT_TRUE(TemperatureFrom(SensorSource::CoreTemp));
    const auto handover = std::chrono::steady_clock::now() - closed;
    // The measured handover is printed so the logs show the margin, not just pass or fail.
    std::printf("Core Temp took over %lld ms after HWiNFO closed\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(handover).count()));
    EXPECT_LE(handover, 5s);
    EXPECT_EQ(Latest().readings.temperature, 62.0f);

    StartHwinfo(L"intel");
    ASSERT_TRUE(TemperatureFrom(SensorSource::Hwinfo));
    EXPECT_EQ(Latest().readings.temperature, 61.0f);
}

// The same expectations as the block tests: hottest core 62, package power 65.5 and mean load 25.
TEST_F(MonitorSources, CoreTempGivesHottestCorePowerAndMeanLoad) {
    StartCoreTemp(L"plain");
    ASSERT_TRUE(TemperatureFrom(SensorSource::CoreTemp));
    ASSERT_TRUE(WaitUntil([] { return Latest().sources.usage.source == SensorSource::CoreTemp; }, 3s));
    const Published published = Latest();
    EXPECT_EQ(published.readings.temperature, 62.0f);
    EXPECT_EQ(published.readings.power, 65.5f);
    EXPECT_EQ(published.readings.usage, 25.0f);
    EXPECT_EQ(published.sources.temperature.detail, "hottest core");
}

TEST_F(MonitorSources, CoreTempWithoutPowerGivesNoPower) {
    StartCoreTemp(L"nopower");
    ASSERT_TRUE(TemperatureFrom(SensorSource::CoreTemp));
    EXPECT_NE(Latest().sources.power.source, SensorSource::CoreTemp);
}

// The closed monitor's source must be gone within 5 s; the 10 s wait only keeps a slow run from
// failing before the bound is checked.
TEST_F(MonitorSources, CoreTempClosingIsNoticedWithinFiveSeconds) {
    StartCoreTemp(L"plain");
    ASSERT_TRUE(TemperatureFrom(SensorSource::CoreTemp));
    coreTemp_.End();
    const auto closed = std::chrono::steady_clock::now();
    ASSERT_TRUE(WaitUntil([] { return Latest().sources.temperature.source != SensorSource::CoreTemp; }, 10s));
    EXPECT_LE(std::chrono::steady_clock::now() - closed, 5s);
}

TEST_F(MonitorSources, MalformedCoreTempBlockGivesNothing) {
    StartCoreTemp(L"malformed");
    // A malformed block must never become the temperature source; waiting 4 s gives the server
    // several rounds in which it could have.
    EXPECT_FALSE(TemperatureFrom(SensorSource::CoreTemp, 4s));
}

TEST_F(MonitorSources, WithoutMonitorsTheHostFilesServeAndNothingIsMadeUp) {
    // Wine's WMI has no monitor namespace: the queries fail and the host's files follow.
    ASSERT_TRUE(WaitUntil([] { return Latest().sources.usage.source == SensorSource::HostFiles; }, 5s));
    const Published published = Latest();
    // The host may or may not offer these readings, so only a quantity with no source is checked,
    // and it must read as 0 rather than an invented value.
    if (published.sources.temperature.source == SensorSource::None) {
        EXPECT_EQ(published.readings.temperature, 0.0f);
    }
    if (published.sources.power.source == SensorSource::None) {
        EXPECT_EQ(published.readings.power, 0.0f);
    }
}

// A values file outranks a running monitor, and deleting it hands the temperature back to the
// monitor.
TEST_F(MonitorSources, TheValuesFileStillComesFirst) {
    StartHwinfo(L"intel");
    ASSERT_TRUE(TemperatureFrom(SensorSource::Hwinfo));
    ASSERT_TRUE(WriteTextFile(ValuesFile(), "temperature=33\npower=12\nusage=5\n"));
    ASSERT_TRUE(TemperatureFrom(SensorSource::ValuesFile));
    EXPECT_EQ(Latest().readings.temperature, 33.0f);
    ASSERT_TRUE(::DeleteFileW(ValuesFile().c_str()));
    EXPECT_TRUE(TemperatureFrom(SensorSource::Hwinfo));
}

}  // namespace
