#include "host_files_win.h"

#include <cstdlib>
#include <string>

#include "read_whole_file_win.h"

namespace Thermolyx {

namespace {

constexpr int kHwmonSearchLimit = 16;

}  // namespace

ValueSources HostSensors::Sample(PublishedValues& values) {
    ValueSources sources;
    if (const auto temperature = ReadCpuTemperature()) {
        values.temperature = *temperature;
        sources.temperature = ValueSource::HostFiles;
    }
    if (const auto stat = ReadWholeFile(L"Z:\\proc\\stat")) {
        if (const auto times = ParseCpuTimes(*stat)) {
            sources.usage = ValueSource::HostFiles;
            if (lastTimes_) {
                if (const auto usage = UsageBetween(*lastTimes_, *times)) {
                    values.usage = *usage;
                }
            }
            lastTimes_ = times;
        }
    }
    if (const auto energy = ReadWholeFile(L"Z:\\sys\\class\\powercap\\intel-rapl:0\\energy_uj")) {
        sources.power = ValueSource::HostFiles;
        const DWORD now = ::GetTickCount();
        const std::uint64_t microjoules = std::strtoull(energy->c_str(), nullptr, 10);
        if (lastEnergy_) {
            if (const auto power = PowerBetween(*lastEnergy_, microjoules, (now - lastEnergyTick_) / 1000.0)) {
                values.power = *power;
            }
        }
        lastEnergy_ = microjoules;
        lastEnergyTick_ = now;
    }
    return sources;
}

std::optional<float> HostSensors::ReadCpuTemperature() {
    for (int i = 0; i < kHwmonSearchLimit; ++i) {
        const std::wstring folder = L"Z:\\sys\\class\\hwmon\\hwmon" + std::to_wstring(i) + L"\\";
        const auto name = ReadWholeFile(folder + L"name");
        if (!name || (name->rfind("coretemp", 0) != 0 && name->rfind("k10temp", 0) != 0 &&
                      name->rfind("zenpower", 0) != 0)) {
            continue;
        }
        if (const auto text = ReadWholeFile(folder + L"temp1_input")) {
            return ParseMilliCelsius(*text);
        }
    }
    return std::nullopt;
}

}  // namespace Thermolyx
