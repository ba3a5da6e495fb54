#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Shared-memory blocks laid out as HWiNFO and Core Temp document them, for the parser
// tests, the fuzzer's seeds and the emulated monitors under Wine.
namespace MonitorBlocks {

inline constexpr std::uint32_t kHwinfoActive = 0x5369'5748;  // "HWiS"
inline constexpr std::uint32_t kHwinfoDead = 0x4441'4544;    // "DEAD"
inline constexpr std::uint32_t kTemperature = 1;
inline constexpr std::uint32_t kVoltage = 2;
inline constexpr std::uint32_t kPower = 5;
inline constexpr std::uint32_t kUsage = 7;

// Header field offsets, for tests that corrupt a built block.
inline constexpr std::size_t kSensorOffsetAt = 20;
inline constexpr std::size_t kSensorCountAt = 28;
inline constexpr std::size_t kReadingOffsetAt = 32;
inline constexpr std::size_t kReadingSizeAt = 36;
inline constexpr std::size_t kReadingCountAt = 40;

struct HwinfoSensor {
    std::string nameOrig;
    std::string nameUser;
};
struct HwinfoReading {
    std::uint32_t type = kTemperature;
    std::uint32_t sensorIndex = 0;
    std::string labelOrig;
    std::string labelUser;  // the user's rename; empty means the original
    std::string unit;
    double value = 0.0;
};
struct Hwinfo {
    std::uint32_t signature = kHwinfoActive;
    std::uint32_t version = 2;   // 2: elements carry UTF-8 copies of the user's strings
    std::uint32_t revision = 1;  // 1: the header carries the polling period
    std::int64_t pollTime = 0;
    std::uint32_t pollingPeriodMs = 2000;
    std::vector<HwinfoSensor> sensors;
    std::vector<HwinfoReading> readings;
};

// Header, sensor elements, reading elements, packed, in that order.
std::vector<std::uint8_t> BuildHwinfoBlock(const Hwinfo& hwinfo);

// What HWiNFO shows on an Intel and on an AMD Zen+ desktop, trimmed to a few sensors.
Hwinfo IntelDesktop(std::int64_t pollTime);
Hwinfo AmdZenPlusDesktop(std::int64_t pollTime);

struct CoreTemp {
    std::uint32_t coresPerCpu = 4;
    std::uint32_t cpus = 1;
    std::vector<std::uint32_t> loads;  // per core
    std::vector<float> temperatures;   // per core, as shown
    std::uint32_t tjMax = 100;
    bool fahrenheit = false;
    bool distanceToTjMax = false;
    bool powerSupported = true;
    std::vector<float> power;  // per processor
    std::string cpuName = "Intel Core i7-8700K";
};

// The structure of version 2, 4-byte aligned.
std::vector<std::uint8_t> BuildCoreTempBlock(const CoreTemp& coreTemp);

}  // namespace MonitorBlocks
