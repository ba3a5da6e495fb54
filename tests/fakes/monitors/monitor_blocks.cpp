/*
 * Builds the byte images two hardware monitors publish in shared memory, from plain structs.
 * BuildHwinfoBlock places a 48-byte header before packed sensor and reading elements, and the
 * header's offsets, sizes and counts point at them. BuildCoreTempBlock fills one fixed 4740-byte
 * structure at fixed offsets. IntelDesktop and AmdZenPlusDesktop give sample contents for the
 * first layout. Values are stored in the host's byte order.
 */
#include "monitor_blocks.h"

#include <algorithm>
#include <cstring>

namespace MonitorBlocks {

namespace {

constexpr std::size_t kHeaderSize = 48;
constexpr std::size_t kSensorSize = 392;   // version 2: with the UTF-8 name
constexpr std::size_t kReadingSize = 460;  // version 2: with the UTF-8 label and unit
constexpr std::size_t kCoreTempSize = 4740;

// memcpy rather than a typed store, because offsets such as 12 for the 64-bit poll time are not
// aligned for the type.
template <typename T>
void Store(std::vector<std::uint8_t>& bytes, std::size_t at, T value) {
    std::memcpy(bytes.data() + at, &value, sizeof(value));
}

// Copies at most field - 1 bytes into the zeroed buffer, so the text ends with a zero byte; a
// 200-byte name keeps its first 127 bytes in a 128-byte field.
void StoreText(std::vector<std::uint8_t>& bytes, std::size_t at, std::size_t field, const std::string& text) {
    std::memcpy(bytes.data() + at, text.data(), std::min(text.size(), field - 1));
}

}  // namespace

std::vector<std::uint8_t> BuildHwinfoBlock(const Hwinfo& hwinfo) {
    const std::size_t sensorsAt = kHeaderSize;
    // With IntelDesktop's five sensors and ten readings, readings start at 48 + 5 * 392 = 2008 and
    // the block is 2008 + 10 * 460 = 6608 bytes.
    const std::size_t readingsAt = sensorsAt + hwinfo.sensors.size() * kSensorSize;
    std::vector<std::uint8_t> bytes(readingsAt + hwinfo.readings.size() * kReadingSize, 0);
    Store<std::uint32_t>(bytes, 0, hwinfo.signature);
    Store<std::uint32_t>(bytes, 4, hwinfo.version);
    Store<std::uint32_t>(bytes, 8, hwinfo.revision);
    Store<std::int64_t>(bytes, 12, hwinfo.pollTime);
    Store<std::uint32_t>(bytes, 20, static_cast<std::uint32_t>(sensorsAt));
    Store<std::uint32_t>(bytes, 24, kSensorSize);
    Store<std::uint32_t>(bytes, 28, static_cast<std::uint32_t>(hwinfo.sensors.size()));
    Store<std::uint32_t>(bytes, 32, static_cast<std::uint32_t>(readingsAt));
    Store<std::uint32_t>(bytes, 36, kReadingSize);
    Store<std::uint32_t>(bytes, 40, static_cast<std::uint32_t>(hwinfo.readings.size()));
    Store<std::uint32_t>(bytes, 44, hwinfo.pollingPeriodMs);
    for (std::size_t i = 0; i < hwinfo.sensors.size(); ++i) {
        const HwinfoSensor& sensor = hwinfo.sensors[i];
        const std::size_t at = sensorsAt + i * kSensorSize;
        // Each sensor gets a distinct id from its index, e.g. the third gets 0xF0000002; bytes 4
        // to 7 stay zero.
        Store<std::uint32_t>(bytes, at, 0xF000'0000u + static_cast<std::uint32_t>(i));
        StoreText(bytes, at + 8, 128, sensor.nameOrig);
        // A sensor without a user name shows its original name in both shown-name fields.
        const std::string& shown = sensor.nameUser.empty() ? sensor.nameOrig : sensor.nameUser;
        StoreText(bytes, at + 136, 128, shown);
        StoreText(bytes, at + 264, 128, shown);
    }
    for (std::size_t i = 0; i < hwinfo.readings.size(); ++i) {
        const HwinfoReading& reading = hwinfo.readings[i];
        const std::size_t at = readingsAt + i * kReadingSize;
        Store<std::uint32_t>(bytes, at, reading.type);
        Store<std::uint32_t>(bytes, at + 4, reading.sensorIndex);
        // Reading ids follow the same pattern, starting from 0x10000000.
        Store<std::uint32_t>(bytes, at + 8, 0x1000'0000u + static_cast<std::uint32_t>(i));
        const std::string& shown = reading.labelUser.empty() ? reading.labelOrig : reading.labelUser;
        StoreText(bytes, at + 12, 128, reading.labelOrig);
        StoreText(bytes, at + 140, 128, shown);
        StoreText(bytes, at + 268, 16, reading.unit);
        // The same value fills all four slots, so minimum, maximum and average equal the current
        // value.
        for (std::size_t value = 0; value < 4; ++value) {  // value, minimum, maximum, average
            Store<double>(bytes, at + 284 + value * 8, reading.value);
        }
        // The version 2 copies of label and unit sit at 316 and 444; 444 + 16 = 460 ends the
        // element exactly.
        StoreText(bytes, at + 316, 128, shown);
        StoreText(bytes, at + 444, 16, reading.unit);
    }
    return bytes;
}

Hwinfo IntelDesktop(std::int64_t pollTime) {
    Hwinfo hwinfo;
    hwinfo.pollTime = pollTime;
    hwinfo.sensors = {{"System: ASUS PRIME Z390-A", ""},
                      {"CPU [#0]: Intel Core i7-9700K", ""},
                      {"CPU [#0]: Intel Core i7-9700K: DTS", ""},
                      {"CPU [#0]: Intel Core i7-9700K: Enhanced", ""},
                      {"GPU [#0]: NVIDIA GeForce RTX 2070", ""}};
    // Each reading's second field indexes hwinfo.sensors, so the core temperatures belong to the
    // third sensor and the package readings to the fourth; the unit is split into two literals
    // because "\xB0C" would read C as one more hex digit.
    hwinfo.readings = {
        {kUsage, 0, "Physical Memory Load", "", "%", 41.0},
        {kUsage, 1, "Total CPU Usage", "", "%", 37.5},
        {kVoltage, 1, "Core 0 VID", "", "V", 1.21},
        {kTemperature, 2, "Core 0", "",
         "\xB0"
         "C",
         58.0},
        {kTemperature, 2, "Core Max", "",
         "\xB0"
         "C",
         63.0},
        {kTemperature, 3, "CPU Package", "",
         "\xB0"
         "C",
         61.0},
        {kPower, 3, "CPU Package Power", "", "W", 88.25},
        {kPower, 3, "IA Cores Power", "", "W", 79.0},
        {kTemperature, 4, "GPU Temperature", "",
         "\xB0"
         "C",
         49.0},
        {kPower, 4, "GPU Power", "", "W", 150.0},
    };
    return hwinfo;
}

Hwinfo AmdZenPlusDesktop(std::int64_t pollTime) {
    Hwinfo hwinfo;
    hwinfo.pollTime = pollTime;
    hwinfo.sensors = {{"CPU [#0]: AMD Ryzen 7 2700X", ""}, {"CPU [#0]: AMD Ryzen 7 2700X: Enhanced", ""}};
    hwinfo.readings = {
        {kUsage, 0, "Total CPU Usage", "", "%", 12.5},
        // Tctl comes first and reads 10 degrees above the die on this processor.
        {kTemperature, 1, "CPU (Tctl)", "",
         "\xB0"
         "C",
         55.0},
        {kTemperature, 1, "CPU (Tdie)", "",
         "\xB0"
         "C",
         45.0},
        {kPower, 1, "CPU Core Power", "", "W", 30.0},
        {kPower, 1, "CPU Package Power", "", "W", 42.5},
    };
    return hwinfo;
}

std::vector<std::uint8_t> BuildCoreTempBlock(const CoreTemp& coreTemp) {
    std::vector<std::uint8_t> bytes(kCoreTempSize, 0);
    // Each array is capped at its slot count, so writes stay inside 4740 bytes: 256 loads end at
    // 1024, 256 temperatures end at 2568, before the name at 2584, and 128 power floats end at
    // 3716.
    for (std::size_t i = 0; i < coreTemp.loads.size() && i < 256; ++i) {
        Store<std::uint32_t>(bytes, i * 4, coreTemp.loads[i]);
    }
    for (std::size_t cpu = 0; cpu < coreTemp.cpus && cpu < 128; ++cpu) {
        Store<std::uint32_t>(bytes, 1024 + cpu * 4, coreTemp.tjMax);
    }
    // The counts are stored as given, not checked against the arrays, so a block can claim more
    // cores than it holds.
    Store<std::uint32_t>(bytes, 1536, coreTemp.coresPerCpu);
    Store<std::uint32_t>(bytes, 1540, coreTemp.cpus);
    for (std::size_t i = 0; i < coreTemp.temperatures.size() && i < 256; ++i) {
        Store<float>(bytes, 1544 + i * 4, coreTemp.temperatures[i]);
    }
    // Up to 99 name bytes, zero-terminated in its 100-byte field.
    StoreText(bytes, 2584, 100, coreTemp.cpuName);
    // Single-byte flags at 2684 to 2687; the third is written as 1 whatever the input.
    bytes[2684] = coreTemp.fahrenheit ? 1 : 0;
    bytes[2685] = coreTemp.distanceToTjMax ? 1 : 0;
    bytes[2686] = 1;  // TDP supported
    bytes[2687] = coreTemp.powerSupported ? 1 : 0;
    Store<std::uint32_t>(bytes, 2688, 2);
    for (std::size_t cpu = 0; cpu < coreTemp.power.size() && cpu < 128; ++cpu) {
        // Each processor listed in power gets a fixed 95 at 2692 and its power as a float at 3204;
        // processors beyond power.size() keep zeros.
        Store<std::uint32_t>(bytes, 2692 + cpu * 4, 95);
        Store<float>(bytes, 3204 + cpu * 4, coreTemp.power[cpu]);
    }
    return bytes;
}

}  // namespace MonitorBlocks
