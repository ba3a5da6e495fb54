/*
 * Turns a raw copy of Core Temp's shared memory into processor readings: the hottest core in
 * Celsius, the mean core load and, where the block's version and flag allow, the summed package
 * power. Fixed offsets locate each field, Load copies values out, and CoreCelsius undoes the
 * user's unit and reference before range checks reject an implausible block as a whole.
 */
#include "core_temp_block.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace Thermolyx {

namespace {

constexpr std::size_t kLoadsAt = 0;            // unsigned[256], per core
constexpr std::size_t kTjMaxAt = 1024;         // unsigned[128], per processor
constexpr std::size_t kCoreCountAt = 1536;     // cores per processor
constexpr std::size_t kCpuCountAt = 1540;      // processors
constexpr std::size_t kTemperaturesAt = 1544;  // float[256], per core
constexpr std::size_t kFahrenheitAt = 2684;
constexpr std::size_t kDeltaToTjMaxAt = 2685;
constexpr std::size_t kPowerSupportedAt = 2687;
constexpr std::size_t kStructVersionAt = 2688;
constexpr std::size_t kPowerAt = 3204;  // float[128], per processor
constexpr std::size_t kFirstLayoutSize = 2688;
constexpr std::size_t kPowerLayoutSize = kPowerAt + 128 * 4;
constexpr std::uint32_t kMostCores = 256;
constexpr std::uint32_t kMostProcessors = 128;
// Degrees or watts beyond this are no reading of a processor.
constexpr float kMostPlausible = 1000.0f;

// Copies with memcpy so fields need no alignment in the buffer; index counts elements of T, so
// Load<float>(b, 1544, 3) reads bytes 1556 to 1559.
template <typename T>
T Load(const std::uint8_t* bytes, std::size_t at, std::size_t index = 0) {
    T value;
    std::memcpy(&value, bytes + at + index * sizeof(T), sizeof(T));
    return value;
}

// Core Temp shows what its user chose: degrees or their distance below TjMax (which
// it gives in Celsius), in Celsius or Fahrenheit.
float CoreCelsius(float shown, float tjMax, bool fahrenheit, bool distanceToTjMax) {
    if (distanceToTjMax) {
        // A distance is a difference, so Fahrenheit is only scaled by 5/9 with no 32 offset: tjMax
        // 100 and 36 shown give 100 - 20 = 80.
        return tjMax - (fahrenheit ? shown * 5.0f / 9.0f : shown);
    }
    return fahrenheit ? (shown - 32.0f) * 5.0f / 9.0f : shown;
}

}  // namespace

std::optional<ProcessorReadings> ParseCoreTempBlock(const std::uint8_t* bytes, std::size_t size) {
    if (bytes == nullptr || size < kFirstLayoutSize) {
        return std::nullopt;
    }
    const std::uint32_t coresPerCpu = Load<std::uint32_t>(bytes, kCoreCountAt);
    const std::uint32_t cpus = Load<std::uint32_t>(bytes, kCpuCountAt);
    // Dividing instead of multiplying cannot overflow and keeps cpus times coresPerCpu at most
    // 256, so every index stays inside the per-core arrays: with 3 processors, 85 cores pass and
    // 86 fail.
    if (coresPerCpu == 0 || cpus == 0 || cpus > kMostProcessors || coresPerCpu > kMostCores / cpus) {
        return std::nullopt;
    }
    const bool fahrenheit = bytes[kFahrenheitAt] != 0;
    const bool distanceToTjMax = bytes[kDeltaToTjMaxAt] != 0;

    // The checks above guarantee at least one core, so this start value is always replaced.
    float hottest = -std::numeric_limits<float>::infinity();
    double loadSum = 0.0;
    for (std::uint32_t cpu = 0; cpu < cpus; ++cpu) {
        const auto tjMax = static_cast<float>(Load<std::uint32_t>(bytes, kTjMaxAt, cpu));
        for (std::uint32_t core = 0; core < coresPerCpu; ++core) {
            const std::size_t index = static_cast<std::size_t>(cpu) * coresPerCpu + core;
            const std::uint32_t load = Load<std::uint32_t>(bytes, kLoadsAt, index);
            const float celsius =
                CoreCelsius(Load<float>(bytes, kTemperaturesAt, index), tjMax, fahrenheit, distanceToTjMax);
            // One bad core discards the whole block instead of being skipped.
            if (load > 100 || !std::isfinite(celsius) || std::fabs(celsius) > kMostPlausible) {
                return std::nullopt;
            }
            hottest = std::max(hottest, celsius);
            loadSum += load;
        }
    }
    ProcessorReadings readings;
    readings.temperature = ProcessorReading{hottest, "hottest core"};
    readings.usage =
        ProcessorReading{static_cast<float>(loadSum / (static_cast<double>(cpus) * coresPerCpu)), "mean core load"};
    // The size test runs first, so the version and flag bytes, which lie past the first layout,
    // are read only from a block that reaches the end of the power array at byte 3716; otherwise
    // power is left unset.
    if (size >= kPowerLayoutSize && Load<std::uint32_t>(bytes, kStructVersionAt) >= 2 &&
        bytes[kPowerSupportedAt] != 0) {
        float watts = 0.0f;
        for (std::uint32_t cpu = 0; cpu < cpus; ++cpu) {
            const float power = Load<float>(bytes, kPowerAt, cpu);
            if (!std::isfinite(power) || power < 0.0f || power > kMostPlausible) {
                return std::nullopt;
            }
            watts += power;
        }
        readings.power = ProcessorReading{watts, "package power"};
    }
    return readings;
}

}  // namespace Thermolyx
