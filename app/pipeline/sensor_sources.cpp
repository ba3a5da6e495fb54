/*
 * Converts SensorSources to and from the fixed 204-byte block that both processes share, and
 * builds the settings page's text. WriteSensorSources stamps the magic, version and size, then
 * fills entries 0, 1 and 2 with temperature, power and usage. ParseSensorSources reads them back
 * in the same order. It rejects the whole block when the header or any one source number is not
 * known. SourceLines turns a parsed result, or nothing, into three lines of the form "quantity:
 * source" and a hint line.
 */
#include "pipeline/sensor_sources.h"

#include <algorithm>
#include <cstring>

#include "base/utf8_text.h"

namespace Thermolyx {

namespace {

// Zeroing the whole field first leaves the detail NUL-terminated and keeps no bytes from an
// earlier, longer detail.
void WriteEntry(const SensorSourceEntry& entry, SensorSourcesBlock::Entry& field) {
    field.source = static_cast<std::uint32_t>(entry.source);
    std::memset(field.detail, 0, kSourceDetailSize);
    // At most 59 bytes fit beside the NUL. For a 70-byte detail whose two-byte character sits at
    // bytes 58 and 59, byte 59 is a continuation byte (10xxxxxx), so length drops to 58 and the
    // character is left out whole. A detail of 59 bytes or fewer has length equal to its size and
    // is never shortened.
    std::size_t length = std::min(entry.detail.size(), kSourceDetailSize - 1);
    // Never leave half a UTF-8 sequence at the cut.
    while (length > 0 && length < entry.detail.size() &&
           (static_cast<unsigned char>(entry.detail[length]) & 0xC0) == 0x80) {
        --length;
    }
    std::memcpy(field.detail, entry.detail.data(), length);
}

std::optional<SensorSourceEntry> ParseEntry(const SensorSourcesBlock::Entry& field) {
    // A source number of 10 or more is unknown to this version and makes the caller reject the
    // whole block.
    if (field.source >= kSensorSourceCount) {
        return std::nullopt;
    }
    const void* nul = std::memchr(field.detail, 0, kSourceDetailSize);
    // Without a NUL in the field the detail takes all 60 bytes.
    const std::size_t length =
        nul == nullptr ? kSourceDetailSize : static_cast<std::size_t>(static_cast<const char*>(nul) - field.detail);
    return SensorSourceEntry{static_cast<SensorSource>(field.source), std::string(field.detail, length)};
}

const wchar_t* SourceName(SensorSource source) {
    // None and any number outside the enum both fall through to "no source".
    switch (source) {
        case SensorSource::ValuesFile:
            return L"values file";
        case SensorSource::Demo:
            return L"demo curve";
        case SensorSource::Hwinfo:
            return L"HWiNFO";
        case SensorSource::LibreHardwareMonitor:
            return L"LibreHardwareMonitor";
        case SensorSource::OpenHardwareMonitor:
            return L"OpenHardwareMonitor";
        case SensorSource::CoreTemp:
            return L"Core Temp";
        case SensorSource::HostFiles:
            return L"host's sensor files";
        case SensorSource::SystemTimes:
            return L"Windows";
        case SensorSource::ThermalZone:
            return L"ACPI thermal zone";
        case SensorSource::None:
            break;
    }
    return L"no source";
}

std::wstring Line(const wchar_t* quantity, const SensorSourceEntry& entry) {
    std::wstring line = std::wstring(quantity) + L": " + SourceName(entry.source);
    // The detail is added only when a source is named and the detail is not empty; it is decoded
    // up to its first NUL.
    if (entry.source != SensorSource::None && !entry.detail.empty()) {
        line += L", " + Base::DecodeUtf8UpToNul(entry.detail);
    }
    return line;
}

}  // namespace

void WriteSensorSources(const SensorSources& sources, SensorSourcesBlock& block) {
    // The header lets a reader of another layout refuse the block rather than misread it.
    block.magic = kSensorSourcesMagic;
    block.version = kSensorSourcesVersion;
    block.size = kSensorSourcesSize;
    WriteEntry(sources.temperature, block.entries[0]);
    WriteEntry(sources.power, block.entries[1]);
    WriteEntry(sources.usage, block.entries[2]);
}

std::optional<SensorSources> ParseSensorSources(const std::uint8_t* bytes, std::size_t size) {
    // A larger buffer is accepted; only its first 204 bytes are read.
    if (bytes == nullptr || size < kSensorSourcesSize) {
        return std::nullopt;
    }
    SensorSourcesBlock block;
    // Copying into a local block avoids reading the struct's fields in place from a byte buffer
    // that need not be aligned for it.
    std::memcpy(&block, bytes, kSensorSourcesSize);
    if (block.magic != kSensorSourcesMagic || block.version != kSensorSourcesVersion ||
        block.size != kSensorSourcesSize) {
        return std::nullopt;
    }
    const auto temperature = ParseEntry(block.entries[0]);
    const auto power = ParseEntry(block.entries[1]);
    const auto usage = ParseEntry(block.entries[2]);
    // One unknown entry rejects all three.
    if (!temperature || !power || !usage) {
        return std::nullopt;
    }
    return SensorSources{*temperature, *power, *usage};
}

std::array<std::wstring, 4> SourceLines(const std::optional<SensorSources>& sources) {
    // Nothing parsed becomes all None: three "no source" lines and the hint.
    const SensorSources shown = sources.value_or(SensorSources{});
    // The hint shows as soon as any one of the three has no source.
    const bool someMissing = shown.temperature.source == SensorSource::None ||
                             shown.power.source == SensorSource::None || shown.usage.source == SensorSource::None;
    return {Line(L"Temperature", shown.temperature), Line(L"Power", shown.power), Line(L"Usage", shown.usage),
            someMissing ? L"Start HWiNFO, LibreHardwareMonitor or Core Temp" : L""};
}

}  // namespace Thermolyx
