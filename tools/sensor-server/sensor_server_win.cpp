// SensovoServer.exe: the stand-in sensor server. Creates or opens the sensor block
// and publishes readings once a second until it is stopped. Readings come from the
// values file beside it when present, from a curve only with the switch "-demo", and
// otherwise from what the machine gives without a driver: under Wine the Linux
// host's files through Z:, on Windows GetSystemTimes and the ACPI thermal zone. A
// value that cannot be read is published as 0; one line on the standard error
// stream says where each value comes from.
#include <windows.h>
#include <objbase.h>

#include <optional>
#include <string>

#include "base/error_line.h"
#include "base/win/handles.h"
#include "base/win/program_folder_win.h"
#include "host_files_win.h"
#include "read_whole_file_win.h"
#include "sensor_values.h"
#include "thermal_zone_win.h"

using Thermolyx::AsksForDemo;
using Thermolyx::CpuTimes;
using Thermolyx::DescribeSources;
using Thermolyx::HostSensors;
using Thermolyx::kSensorBlockName;
using Thermolyx::kSensorBlockSize;
using Thermolyx::ParseValuesFile;
using Thermolyx::PublishedValues;
using Thermolyx::ReadAcpiThermalZoneCelsius;
using Thermolyx::ReadWholeFile;
using Thermolyx::SyntheticValues;
using Thermolyx::UsageBetween;
using Thermolyx::ValueSource;
using Thermolyx::ValueSources;
using Thermolyx::WriteToBlock;

namespace {

constexpr wchar_t kValuesFileName[] = L"SensovoValues.txt";
constexpr DWORD kPublishIntervalMs = 1000;

std::uint64_t Ticks(const FILETIME& time) {
    return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// What Windows gives without a driver: usage from the system times, the temperature
// from the ACPI thermal zone where the firmware has one. Power needs a driver.
class WindowsSensors {
public:
    ValueSources Sample(PublishedValues& values) {
        ValueSources sources;
        FILETIME idle = {};
        FILETIME kernel = {};
        FILETIME user = {};
        if (::GetSystemTimes(&idle, &kernel, &user)) {
            sources.usage = ValueSource::SystemTimes;
            // Kernel time includes idle time.
            const CpuTimes times{Ticks(kernel) + Ticks(user) - Ticks(idle), Ticks(kernel) + Ticks(user)};
            if (lastTimes_) {
                if (const auto usage = UsageBetween(*lastTimes_, times)) {
                    values.usage = *usage;
                }
            }
            lastTimes_ = times;
        }
        if (const auto temperature = ReadAcpiThermalZoneCelsius()) {
            values.temperature = *temperature;
            sources.temperature = ValueSource::ThermalZone;
        }
        return sources;
    }

private:
    std::optional<CpuTimes> lastTimes_;
};

bool RunsUnderWine() { return ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr; }

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandLine, int) {
    Base::UniqueHandle mapping(
        ::CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kSensorBlockSize, kSensorBlockName));
    if (!mapping) {
        return 1;
    }
    void* view = ::MapViewOfFile(mapping.Get(), FILE_MAP_WRITE, 0, 0, kSensorBlockSize);
    if (view == nullptr) {
        return 1;
    }
    Base::UniqueMappedView viewOwner(view);
    auto& block = *static_cast<SensorBlock*>(view);
    // WMI for the thermal zone; the server never uninitialises, it runs until ended.
    ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);

    const bool demo = AsksForDemo(commandLine);
    const bool underWine = RunsUnderWine();
    const std::wstring valuesPath = Base::ProgramFolder() + kValuesFileName;
    const DWORD started = ::GetTickCount();
    HostSensors host;
    WindowsSensors windows;
    bool described = false;
    while (true) {
        PublishedValues values;
        ValueSources sources;
        if (const auto text = ReadWholeFile(valuesPath)) {
            values = ParseValuesFile(*text);
            sources = {ValueSource::ValuesFile, ValueSource::ValuesFile, ValueSource::ValuesFile};
        } else if (demo) {
            values = SyntheticValues((::GetTickCount() - started) / 1000.0);
            sources = {ValueSource::Demo, ValueSource::Demo, ValueSource::Demo};
        } else {
            sources = underWine ? host.Sample(values) : windows.Sample(values);
        }
        WriteToBlock(block, values);
        if (!described) {
            Base::WriteErrorLine(DescribeSources(sources));
            described = true;
        }
        ::Sleep(kPublishIntervalMs);
    }
}
