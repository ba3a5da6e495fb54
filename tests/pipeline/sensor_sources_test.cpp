// The server's word on its sources, as bytes another process wrote, and the settings
// page's lines made from it.
#include "pipeline/sensor_sources.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using Thermolyx::kSensorSourcesSize;
using Thermolyx::ParseSensorSources;
using Thermolyx::SensorSource;
using Thermolyx::SensorSources;
using Thermolyx::SensorSourcesBlock;
using Thermolyx::SourceLines;
using Thermolyx::WriteSensorSources;

// Read back as temperature, power and usage in that order: one source with a detail, one with no
// source and one with a source but no detail, so a single round trip covers each kind of entry.
const SensorSources kMixed{
    {SensorSource::Hwinfo, "CPU Package"}, {SensorSource::None, ""}, {SensorSource::SystemTimes, ""}};

std::vector<std::uint8_t> Bytes(const SensorSources& sources) {
    SensorSourcesBlock block;
    // Every byte starts as 0xCC, so a byte that WriteSensorSources leaves unset reads back as that
    // pattern instead of a zero that could pass for a terminator.
    std::memset(&block, 0xCC, sizeof(block));
    WriteSensorSources(sources, block);
    std::vector<std::uint8_t> bytes(4096, 0);  // a page, as the system maps it
    std::memcpy(bytes.data(), &block, sizeof(block));
    return bytes;
}

// The first entry's source sits at 12 and its detail at 16; the case below puts the second entry's
// source at 12 + 64, so each entry spans 64 bytes.
TEST(SensorSourcesBlock, ReadsBackWhatWasWrittenAtTheDocumentedOffsets) {
    const auto bytes = Bytes(kMixed);
    EXPECT_EQ(std::memcmp(bytes.data(), "TLXS", 4), 0);
    EXPECT_EQ(bytes[8], kSensorSourcesSize);
    EXPECT_EQ(bytes[12], static_cast<std::uint8_t>(SensorSource::Hwinfo));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + 16)), "CPU Package");
    const auto parsed = ParseSensorSources(bytes.data(), bytes.size());
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(*parsed, kMixed);
}

TEST(SensorSourcesBlock, RefusesAnotherLayoutOrAnUnknownSource) {
    struct Case {
        const char* what;
        std::size_t at;
        std::uint8_t value;
    };
    const Case cases[] = {
        {"magic", 0, 'X'},
        {"version", 4, 2},
        {"size", 8, 200},
        {"unknown source", 12 + 64, 10},
    };
    for (const Case& c : cases) {
        auto bytes = Bytes(kMixed);
        // Each case changes one byte of a fresh copy, so each refusal comes from that byte alone.
        bytes[c.at] = c.value;
        EXPECT_FALSE(ParseSensorSources(bytes.data(), bytes.size()).has_value()) << c.what;
    }
    const auto bytes = Bytes(kMixed);
    // The length given is checked: one byte short of the block is refused even though the buffer
    // holds all of it.
    EXPECT_FALSE(ParseSensorSources(bytes.data(), kSensorSourcesSize - 1).has_value());
}

// Trace: 100 'x' keep 59, one short of the 60 bytes the unterminated read below accepts; 58 'a'
// followed by the two bytes of the degree sign would be cut after 0xC2, so the whole character
// goes and 58 remain.
TEST(SensorSourcesBlock, DetailsStayInsideTheirField) {
    const std::string longLabel(100, 'x');
    // "°C" cut between its two bytes must not leave half a character.
    const std::string cutInsideACharacter = std::string(58, 'a') +
                                            "\xC2\xB0"
                                            "C";
    const auto bytes = Bytes(
        {{SensorSource::Hwinfo, longLabel}, {SensorSource::CoreTemp, cutInsideACharacter}, {SensorSource::None, ""}});
    const auto parsed = ParseSensorSources(bytes.data(), bytes.size());
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->temperature.detail, std::string(59, 'x'));
    EXPECT_EQ(parsed->power.detail, std::string(58, 'a'));

    auto unterminated = Bytes(kMixed);
    // Bytes 16 to 75 are filled with no terminator, and the reader stops at the field's end
    // instead of running into the next entry's bytes.
    std::memset(unterminated.data() + 16, 'y', 60);
    EXPECT_EQ(ParseSensorSources(unterminated.data(), unterminated.size())->temperature.detail, std::string(60, 'y'));
}

// The fourth line shows the hint while power has no source, as here, and is empty when all three
// quantities have one.
TEST(SourceLines, NameEachSourceAndHintWhereOneIsMissing) {
    const auto lines = SourceLines(kMixed);
    EXPECT_EQ(lines[0], L"Temperature: HWiNFO, CPU Package");
    EXPECT_EQ(lines[1], L"Power: no source");
    EXPECT_EQ(lines[2], L"Usage: Windows");
    EXPECT_EQ(lines[3], L"Start HWiNFO, LibreHardwareMonitor or Core Temp");

    const auto complete = SourceLines(SensorSources{{SensorSource::CoreTemp, "hottest core"},
                                                    {SensorSource::LibreHardwareMonitor, "CPU Package"},
                                                    {SensorSource::HostFiles, ""}});
    EXPECT_EQ(complete[1], L"Power: LibreHardwareMonitor, CPU Package");
    EXPECT_EQ(complete[2], L"Usage: host's sensor files");
    EXPECT_EQ(complete[3], L"");

    // With no block at all, the temperature line reads as having no source.
    EXPECT_EQ(SourceLines(std::nullopt)[0], L"Temperature: no source") << "no server publishes";
}

}  // namespace
