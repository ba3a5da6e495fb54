/*
 * Checks the server's value path: a key=value text is parsed into PublishedValues, and
 * WriteToBlock copies those into a SensorBlock while keeping every name terminated. It also checks
 * a synthetic curve that must stay in a plausible range, recognition of the -demo switch only as a
 * whole, case-sensitive word, and the one-line summary of where each value came from.
 */
#include "sensor_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

using Thermolyx::AsksForDemo;
using Thermolyx::DescribeSources;
using Thermolyx::kSensorNameSize;
using Thermolyx::ParseValuesFile;
using Thermolyx::PublishedValues;
using Thermolyx::SyntheticValues;

TEST(ParseValuesFile, ReadsEveryKeyAndPassesOverBadLines) {
    // Spaces around keys and values and a trailing CR are trimmed; "nan" counts as a number; the
    // unparsable usage=abc is passed over, so the later usage=37.5 sets the value; unknown keys
    // and lines without '=' are ignored.
    const PublishedValues values = ParseValuesFile(
        "power = 65.2\r\n"
        "temperature=nan\n"
        "usage=abc\n"  // not a number: passed over
        "usage=37.5\n"
        "bogus=1\n"
        "no equals sign\n"
        "name1=  Package id 0 \n"
        "temperature1=51\n"
        "name2=\n"
        "temperature2=-4.5");
    EXPECT_FLOAT_EQ(values.power, 65.2f);
    EXPECT_TRUE(std::isnan(values.temperature));
    EXPECT_FLOAT_EQ(values.usage, 37.5f);
    EXPECT_EQ(values.name1, "Package id 0");
    EXPECT_FLOAT_EQ(values.temperature1, 51.0f);
    EXPECT_EQ(values.name2, "");
    EXPECT_FLOAT_EQ(values.temperature2, -4.5f);
}

// A key that never appears keeps its default of 0.
TEST(ParseValuesFile, EmptyFilePublishesZeros) {
    const PublishedValues values = ParseValuesFile("");
    EXPECT_EQ(values.power, 0.0f);
    EXPECT_EQ(values.temperature, 0.0f);
    EXPECT_EQ(values.usage, 0.0f);
}

TEST(WriteToBlock, NamesKeepTheirTerminatorInsideTheField) {
    SensorBlock block;
    // Filling the block with 0xAB first shows which bytes WriteToBlock wrote and which it left
    // alone.
    std::memset(&block, 0xAB, sizeof(block));
    PublishedValues values;
    values.power = 999.0f;
    // A 300-character name must be cut to kSensorNameSize − 1 characters so the terminator still
    // fits inside the field.
    values.name1 = std::string(300, 'x');
    values.name2 = "GPU";
    WriteToBlock(block, values);
    EXPECT_EQ(block.power, 999.0f);
    EXPECT_EQ(std::strlen(block.name1), kSensorNameSize - 1);
    EXPECT_STREQ(block.name2, "GPU");
    EXPECT_EQ(block.name2[kSensorNameSize - 1], '\0');
    EXPECT_EQ(block.serverArea0[0], 0xAB);  // the server's own bytes are left alone
}

TEST(SyntheticValues, StaysInAPlausibleRange) {
    // Samples from 0 to 595 in steps of 7 cover many points of the curve.
    for (double t = 0; t < 600; t += 7) {
        const PublishedValues values = SyntheticValues(t);
        EXPECT_GT(values.usage, 0.0f);  // the server watch takes 0 as "no readings"
        EXPECT_LE(values.usage, 100.0f);
        EXPECT_LT(values.power, 999.0f);
        EXPECT_GT(values.temperature, 20.0f);
    }
}

// Only an exact, case-sensitive -demo word counts: "-demonstration", "-DEMO" and "-demo" inside a
// quoted path are all refused.
TEST(AsksForDemo, OnlyTheWholeSwitch) {
    const struct {
        const wchar_t* commandLine;
        bool demo;
    } cases[] = {
        {L"", false},
        {L"-demo", true},
        {L"\"C:\\x\\SensovoServer.exe\" -demo", true},
        {L"-demo -other", true},
        {L"\"C:\\my-demo\\SensovoServer.exe\"", false},
        {L"-demonstration", false},
        {L"-DEMO", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AsksForDemo(c.commandLine), c.demo) << testing::PrintToString(std::wstring(c.commandLine));
    }
}

TEST(DescribeSources, NamesEachValuesSourceAndLabelOnOneLine) {
    using Thermolyx::SensorSource;
    // Values are listed as temperature, power, usage; a missing source reads "from nowhere
    // (published as 0)", and an empty label adds no parentheses.
    EXPECT_EQ(DescribeSources({{SensorSource::Hwinfo, "CPU Package"}, {SensorSource::None, ""},
                               {SensorSource::SystemTimes, ""}}),
              "SensovoServer: temperature from HWiNFO (CPU Package); power from nowhere (published as 0); "
              "usage from GetSystemTimes");
    EXPECT_EQ(DescribeSources({{SensorSource::Demo, ""}, {SensorSource::Demo, ""}, {SensorSource::Demo, ""}}),
              "SensovoServer: temperature from the demo curve; power from the demo curve; usage from the demo curve");
}

}  // namespace
