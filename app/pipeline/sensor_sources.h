#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// Where each value of the SensorBlock comes from. The sensor server publishes this in
// a small block of its own beside the SensorBlock (whose layout and meaning stay as
// they are); the program maps it read-only and checks its size and version.
namespace Thermolyx {

inline constexpr char kSensorSourcesName[] = "thermolyx_sensor_sources";
inline constexpr std::uint32_t kSensorSourcesMagic = 0x5358'4C54;  // "TLXS" in memory
inline constexpr std::uint32_t kSensorSourcesVersion = 1;
inline constexpr std::size_t kSourceDetailSize = 60;

// Kept in the block as a 32-bit number: values only ever get added at the end.
enum class SensorSource : std::uint32_t {
    None = 0,
    ValuesFile,
    Demo,
    Hwinfo,
    LibreHardwareMonitor,
    OpenHardwareMonitor,
    CoreTemp,
    HostFiles,    // the Linux host's /proc and /sys files, under Wine through Z:
    SystemTimes,  // GetSystemTimes
    ThermalZone,  // the ACPI thermal zone through WMI
};
inline constexpr std::uint32_t kSensorSourceCount = 10;

struct SensorSourceEntry {
    SensorSource source = SensorSource::None;
    std::string detail;  // the monitor's label of the reading, UTF-8; may be empty
    bool operator==(const SensorSourceEntry&) const = default;
};

struct SensorSources {
    SensorSourceEntry temperature;
    SensorSourceEntry power;
    SensorSourceEntry usage;
    bool operator==(const SensorSources&) const = default;
};

// The bytes as both processes see them; little-endian.
struct SensorSourcesBlock {
    std::uint32_t magic;
    std::uint32_t version;
    std::uint32_t size;  // of the whole block, so a reader can tell a layout it does not know
    struct Entry {
        std::uint32_t source;
        char detail[kSourceDetailSize];  // NUL-terminated within the field
    } entries[3];                        // temperature, power, usage
};
inline constexpr std::uint32_t kSensorSourcesSize = 204;
static_assert(sizeof(SensorSourcesBlock) == kSensorSourcesSize);

// Fills the block whole; a detail too long for its field is cut at a character boundary.
void WriteSensorSources(const SensorSources& sources, SensorSourcesBlock& block);

// Nothing unless the bytes hold a block of this version and size whose sources are
// all known; a detail without its NUL ends at the field's end.
std::optional<SensorSources> ParseSensorSources(const std::uint8_t* bytes, std::size_t size);

// The settings page's lines: "Temperature: HWiNFO, CPU Package", "Power: no source",
// "Usage: ...", then a hint naming the monitors to start when some value has no
// source (empty otherwise). Nothing parsed (no server yet) reads as no source at all.
std::array<std::wstring, 4> SourceLines(const std::optional<SensorSources>& sources);

}  // namespace Thermolyx
