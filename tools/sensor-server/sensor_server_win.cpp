// SensovoServer.exe: the stand-in sensor server. Creates or opens the sensor block
// and publishes readings once a second until it is stopped. Readings come from the
// values file beside it when present, from a curve only with the switch "-demo", and
// otherwise, chosen per value, from the first source in order of trust that has it:
// the hardware monitors a user runs (HWiNFO, LibreHardwareMonitor,
// OpenHardwareMonitor, Core Temp), then under Wine the Linux host's files through Z:,
// on Windows GetSystemTimes and the ACPI thermal zone. A value no source has is
// published as 0. Where each value comes from goes into a second block for the
// program, and as one line to the standard error stream at start and at each change.
#include <windows.h>
#include <objbase.h>

#include <cstdint>
#include <optional>
#include <string>

#include "base/error_line.h"
#include "base/win/handles.h"
#include "base/win/program_folder_win.h"
#include "host_files_win.h"
#include "monitor_sources_win.h"
#include "pipeline/sensor_sources.h"
#include "read_whole_file_win.h"
#include "sensor_values.h"
#include "source_chain.h"
#include "windows_sensors_win.h"

using Thermolyx::AsksForDemo;
using Thermolyx::ChooseValues;
using Thermolyx::ChosenValues;
using Thermolyx::DescribeSources;
using Thermolyx::HostSensors;
using Thermolyx::kSensorBlockName;
using Thermolyx::kSensorBlockSize;
using Thermolyx::kSensorSourcesName;
using Thermolyx::kSensorSourcesSize;
using Thermolyx::MonitorSampler;
using Thermolyx::ParseValuesFile;
using Thermolyx::PublishedValues;
using Thermolyx::ReadWholeFile;
using Thermolyx::SamplesFromValues;
using Thermolyx::SensorSource;
using Thermolyx::SensorSources;
using Thermolyx::SensorSourcesBlock;
using Thermolyx::SourceSample;
using Thermolyx::SyntheticValues;
using Thermolyx::ValueSources;
using Thermolyx::WindowsSensors;
using Thermolyx::WriteSensorSources;
using Thermolyx::WriteToBlock;

namespace {

constexpr wchar_t kValuesFileName[] = L"SensovoValues.txt";
constexpr DWORD kPublishIntervalMs = 1000;

bool RunsUnderWine() { return ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr; }

// A named block in the page file, created or opened, with a writable view; both
// live as long as the owner.
class WritableBlock {
public:
    WritableBlock(const char* name, DWORD size)
        : mapping_(::CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, size, name)) {
        if (mapping_) {
            view_.Reset(::MapViewOfFile(mapping_.Get(), FILE_MAP_WRITE, 0, 0, size));
        }
    }
    void* View() const { return view_.Get(); }

private:
    Base::UniqueHandle mapping_;
    Base::UniqueMappedView view_;
};

ChosenValues AllFrom(SensorSource source, const PublishedValues& values) {
    return {values, SensorSources{{source, ""}, {source, ""}, {source, ""}}};
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandLine, int) {
    const WritableBlock readings(kSensorBlockName, kSensorBlockSize);
    if (readings.View() == nullptr) {
        return 1;
    }
    auto& block = *static_cast<SensorBlock*>(readings.View());
    // The program reads the sources as a courtesy: the readings go out without them.
    const WritableBlock sourcesBlock(kSensorSourcesName, kSensorSourcesSize);
    // WMI for the monitors and the thermal zone; the server never uninitialises, it
    // runs until ended.
    ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);

    const bool demo = AsksForDemo(commandLine);
    const bool underWine = RunsUnderWine();
    const std::wstring valuesPath = Base::ProgramFolder() + kValuesFileName;
    const DWORD started = ::GetTickCount();
    MonitorSampler monitors;
    HostSensors host;
    WindowsSensors windows;
    std::optional<SensorSources> described;
    while (true) {
        ChosenValues chosen;
        if (const auto text = ReadWholeFile(valuesPath)) {
            chosen = AllFrom(SensorSource::ValuesFile, ParseValuesFile(*text));
        } else if (demo) {
            chosen = AllFrom(SensorSource::Demo, SyntheticValues((::GetTickCount() - started) / 1000.0));
        } else {
            const std::uint64_t nowMs = ::GetTickCount64();
            std::vector<SourceSample> samples = monitors.Sample(nowMs);
            // The driverless readers run every second, monitors or not: their usage is
            // a difference between two samples and must be ready when a monitor stops.
            PublishedValues own;
            const ValueSources ownSources = underWine ? host.Sample(own) : windows.Sample(own, nowMs);
            for (SourceSample& sample : SamplesFromValues(own, ownSources)) {
                samples.push_back(std::move(sample));
            }
            chosen = ChooseValues(samples);
        }
        WriteToBlock(block, chosen.values);
        if (sourcesBlock.View() != nullptr) {
            WriteSensorSources(chosen.sources, *static_cast<SensorSourcesBlock*>(sourcesBlock.View()));
        }
        if (chosen.sources != described) {
            Base::WriteErrorLine(DescribeSources(chosen.sources));
            described = chosen.sources;
        }
        ::Sleep(kPublishIntervalMs);
    }
}
