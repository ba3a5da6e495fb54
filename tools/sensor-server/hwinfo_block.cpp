#include "hwinfo_block.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace Thermolyx {

namespace {

// The header's fields, packed without padding.
constexpr std::uint32_t kActiveSignature = 0x5369'5748;  // "HWiS" in memory
constexpr std::size_t kSignatureAt = 0;
constexpr std::size_t kRevisionAt = 8;
constexpr std::size_t kPollTimeAt = 12;
constexpr std::size_t kSensorSectionAt = 20;  // offset, element size, count
constexpr std::size_t kReadingSectionAt = 32;
constexpr std::size_t kPollingPeriodAt = 44;  // since revision 1
constexpr std::size_t kHeaderSize = 44;
constexpr std::size_t kHeaderSizeWithPeriod = 48;

constexpr std::size_t kStringSize = 128;
// A sensor element: id, instance, original name, user's name.
constexpr std::size_t kSensorNameOrigAt = 8;
constexpr std::size_t kSensorElementSize = 264;
// A reading element: type, sensor index, reading id, original label, user's label,
// unit, then value, minimum, maximum and average as doubles.
constexpr std::size_t kReadingTypeAt = 0;
constexpr std::size_t kReadingSensorIndexAt = 4;
constexpr std::size_t kReadingLabelOrigAt = 12;
constexpr std::size_t kReadingValueAt = 284;
constexpr std::size_t kReadingElementSize = 316;

// HWiNFO's reading types that the processor rules look at.
constexpr std::uint32_t kTypeTemperature = 1;
constexpr std::uint32_t kTypePower = 5;
constexpr std::uint32_t kTypeUsage = 7;

template <typename T>
T Load(const std::uint8_t* at) {
    T value;
    std::memcpy(&value, at, sizeof(value));
    return value;
}

// A fixed field's text up to its NUL, or the whole field without one.
std::string FieldText(const std::uint8_t* at, std::size_t fieldSize) {
    const auto* chars = reinterpret_cast<const char*>(at);
    return std::string(chars, std::find(chars, chars + fieldSize, '\0'));
}

struct Section {
    std::uint32_t offset;
    std::uint32_t elementSize;
    std::uint32_t count;
};

// Whether count elements of elementSize from offset lie inside the block; in 64 bits
// so that no product of header numbers wraps.
bool FitsIn(const Section& section, std::size_t minimumElement, std::size_t blockSize) {
    const std::uint64_t end =
        static_cast<std::uint64_t>(section.offset) + static_cast<std::uint64_t>(section.elementSize) * section.count;
    return section.elementSize >= minimumElement && section.offset >= kHeaderSize && end <= blockSize;
}

Section LoadSection(const std::uint8_t* bytes, std::size_t at) {
    return {Load<std::uint32_t>(bytes + at), Load<std::uint32_t>(bytes + at + 4), Load<std::uint32_t>(bytes + at + 8)};
}

ReadingKind KindOf(std::uint32_t type) {
    switch (type) {
        case kTypeTemperature:
            return ReadingKind::Temperature;
        case kTypePower:
            return ReadingKind::Power;
        case kTypeUsage:
            return ReadingKind::Usage;
        default:
            return ReadingKind::Other;
    }
}

}  // namespace

std::optional<HwinfoBlock> ParseHwinfoBlock(const std::uint8_t* bytes, std::size_t size) {
    if (bytes == nullptr || size < kHeaderSize || Load<std::uint32_t>(bytes + kSignatureAt) != kActiveSignature) {
        return std::nullopt;
    }
    const Section sensors = LoadSection(bytes, kSensorSectionAt);
    const Section readings = LoadSection(bytes, kReadingSectionAt);
    if (!FitsIn(sensors, kSensorElementSize, size) || !FitsIn(readings, kReadingElementSize, size)) {
        return std::nullopt;
    }
    HwinfoBlock block;
    block.pollTime = Load<std::int64_t>(bytes + kPollTimeAt);
    // The header ends where the first section begins; the period is there from revision 1.
    const std::uint32_t headerEnd = std::min(sensors.offset, readings.offset);
    if (Load<std::uint32_t>(bytes + kRevisionAt) >= 1 && headerEnd >= kHeaderSizeWithPeriod) {
        block.pollingPeriodMs = Load<std::uint32_t>(bytes + kPollingPeriodAt);
    }
    block.readings.reserve(readings.count);
    for (std::uint32_t i = 0; i < readings.count; ++i) {
        const std::uint8_t* element = bytes + readings.offset + static_cast<std::size_t>(i) * readings.elementSize;
        const std::uint32_t sensorIndex = Load<std::uint32_t>(element + kReadingSensorIndexAt);
        if (sensorIndex >= sensors.count) {
            return std::nullopt;
        }
        const std::uint8_t* sensor =
            bytes + sensors.offset + static_cast<std::size_t>(sensorIndex) * sensors.elementSize;
        block.readings.push_back(MonitorReading{
            .device = FieldText(sensor + kSensorNameOrigAt, kStringSize),
            .label = FieldText(element + kReadingLabelOrigAt, kStringSize),
            .kind = KindOf(Load<std::uint32_t>(element + kReadingTypeAt)),
            .value = Load<double>(element + kReadingValueAt),
        });
    }
    return block;
}

bool HwinfoIsCurrent(const HwinfoBlock& block, std::int64_t nowSeconds) {
    constexpr std::int64_t kLeastSeconds = 3;
    constexpr std::int64_t kMostSeconds = 10;
    const std::int64_t periodSeconds = (static_cast<std::int64_t>(block.pollingPeriodMs) + 999) / 1000;
    const std::int64_t limit = std::clamp(periodSeconds + 1, kLeastSeconds, kMostSeconds);
    return block.pollTime >= nowSeconds - limit && block.pollTime <= nowSeconds + limit;
}

}  // namespace Thermolyx
