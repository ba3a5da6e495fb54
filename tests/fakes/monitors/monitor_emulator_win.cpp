// An emulated hardware monitor for the sensor server's tests under Wine: publishes
// HWiNFO's or Core Temp's shared memory by its documented name and layout, the way
// the monitor does while it runs, until it is ended.
//   monitor_emulator hwinfo intel|amd|renamed|nopower|stale|outside
//   monitor_emulator coretemp plain|nopower|malformed
#include <windows.h>

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "base/win/handles.h"
#include "monitor_blocks.h"

namespace {

using namespace MonitorBlocks;

constexpr char kHwinfoName[] = "Global\\HWiNFO_SENS_SM2";
constexpr char kHwinfoMutexName[] = "Global\\HWiNFO_SM2_MUTEX";
constexpr char kCoreTempName[] = "CoreTempMappingObjectEx";

std::int64_t Now() { return static_cast<std::int64_t>(std::time(nullptr)); }

// The HWiNFO block for a case, polled at `pollTime`; empty for an unknown case.
std::vector<std::uint8_t> HwinfoCase(const std::string& name, std::int64_t pollTime) {
    if (name == "intel") {
        return BuildHwinfoBlock(IntelDesktop(pollTime));
    }
    if (name == "amd") {
        return BuildHwinfoBlock(AmdZenPlusDesktop(pollTime));
    }
    if (name == "renamed") {
        Hwinfo hwinfo = IntelDesktop(pollTime);
        hwinfo.readings[5].labelUser = "Processor";    // CPU Package, renamed by the user
        hwinfo.readings[8].labelUser = "CPU Package";  // the GPU's temperature, renamed to mislead
        return BuildHwinfoBlock(hwinfo);
    }
    if (name == "nopower") {
        Hwinfo hwinfo = IntelDesktop(pollTime);
        std::erase_if(hwinfo.readings, [](const HwinfoReading& reading) { return reading.type == kPower; });
        return BuildHwinfoBlock(hwinfo);
    }
    if (name == "stale") {
        return BuildHwinfoBlock(IntelDesktop(pollTime - 60));  // HWiNFO hung a minute ago
    }
    if (name == "outside") {
        auto bytes = BuildHwinfoBlock(IntelDesktop(pollTime));
        const std::uint32_t beyond = static_cast<std::uint32_t>(bytes.size()) + 4096;
        std::memcpy(bytes.data() + kReadingOffsetAt, &beyond, sizeof(beyond));
        return bytes;
    }
    return {};
}

std::vector<std::uint8_t> CoreTempCase(const std::string& name) {
    CoreTemp coreTemp;
    coreTemp.loads = {10, 20, 30, 40};
    coreTemp.temperatures = {50.0f, 62.0f, 55.0f, 48.0f};
    coreTemp.power = {65.5f};
    if (name == "nopower") {
        coreTemp.powerSupported = false;
    } else if (name == "malformed") {
        coreTemp.coresPerCpu = 300;
    } else if (name != "plain") {
        return {};
    }
    return BuildCoreTempBlock(coreTemp);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        return 2;
    }
    const std::string monitor = argv[1];
    const std::string name = argv[2];
    const bool hwinfo = monitor == "hwinfo";
    std::vector<std::uint8_t> bytes = hwinfo ? HwinfoCase(name, Now()) : CoreTempCase(name);
    if (bytes.empty() || (!hwinfo && monitor != "coretemp")) {
        return 2;
    }
    const DWORD size = static_cast<DWORD>(bytes.size());
    const Base::UniqueHandle mapping(::CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, size,
                                                          hwinfo ? kHwinfoName : kCoreTempName));
    if (!mapping) {
        return 1;
    }
    const Base::UniqueMappedView view(::MapViewOfFile(mapping.Get(), FILE_MAP_WRITE, 0, 0, size));
    if (!view) {
        return 1;
    }
    // HWiNFO writes its poll time with every poll, every 2 seconds by default, holding
    // its mutex while it writes.
    const Base::UniqueHandle mutex(hwinfo ? ::CreateMutexA(nullptr, FALSE, kHwinfoMutexName) : nullptr);
    for (;;) {
        if (mutex) {
            ::WaitForSingleObject(mutex.Get(), INFINITE);
        }
        std::memcpy(view.Get(), bytes.data(), bytes.size());
        if (mutex) {
            ::ReleaseMutex(mutex.Get());
        }
        ::Sleep(2000);
        if (hwinfo) {
            bytes = HwinfoCase(name, Now());
        }
    }
}
