// Each value from the most trusted source that has it, and back to it when it returns.
#include "source_chain.h"

#include <gtest/gtest.h>

namespace {

using Thermolyx::ChooseValues;
using Thermolyx::ProcessorReading;
using Thermolyx::SamplesFromValues;
using Thermolyx::SensorSource;
using Thermolyx::SensorSourceEntry;
using Thermolyx::SourceSample;

// The Hwinfo sample fills temperature and usage but leaves power unset, so power can only come
// from a source later in the list.
const SourceSample kHwinfoWithoutPower{
    SensorSource::Hwinfo,
    {.temperature = ProcessorReading{61.0f, "CPU Package"}, .usage = ProcessorReading{30.0f, "Total CPU Usage"}}};
// The three readings fill temperature, power and usage in that order: the first test reads 70
// "package power" back as the power value.
const SourceSample kCoreTemp{SensorSource::CoreTemp,
                             {ProcessorReading{58.0f, "hottest core"}, ProcessorReading{70.0f, "package power"},
                              ProcessorReading{28.0f, "mean core load"}}};

TEST(ChooseValues, EachValueFromTheFirstSourceThatHasIt) {
    // List order is priority. Hwinfo comes first, so its 61 beats 58 and its 30 beats 28, while
    // power falls through to CoreTemp's 70.
    const auto chosen = ChooseValues({kHwinfoWithoutPower, kCoreTemp});
    EXPECT_EQ(chosen.values.temperature, 61.0f);
    EXPECT_EQ(chosen.values.power, 70.0f);
    EXPECT_EQ(chosen.values.usage, 30.0f);
    EXPECT_EQ(chosen.sources.temperature, (SensorSourceEntry{SensorSource::Hwinfo, "CPU Package"}));
    EXPECT_EQ(chosen.sources.power, (SensorSourceEntry{SensorSource::CoreTemp, "package power"}));
}

// The first call, without Hwinfo, takes the temperature from CoreTemp. The second call puts Hwinfo
// back in front, and its temperature wins again.
TEST(ChooseValues, TheNextTakesOverAndTheFirstIsTakenBack) {
    EXPECT_EQ(ChooseValues({kCoreTemp}).sources.temperature.source, SensorSource::CoreTemp);
    EXPECT_EQ(ChooseValues({kHwinfoWithoutPower, kCoreTemp}).sources.temperature.source, SensorSource::Hwinfo);
}

// No sample has power, so power comes out as 0 with source None. An empty list leaves usage
// unsourced the same way.
TEST(ChooseValues, ZeroAndNoSourceOnlyWhereNoSourceHasTheValue) {
    const auto chosen = ChooseValues({kHwinfoWithoutPower});
    EXPECT_EQ(chosen.values.power, 0.0f);
    EXPECT_EQ(chosen.sources.power.source, SensorSource::None);
    EXPECT_EQ(ChooseValues({}).sources.usage.source, SensorSource::None);
}

TEST(SamplesFromValues, OneSampleForEachValueWithASource) {
    Thermolyx::PublishedValues values;
    values.temperature = 44.0f;
    values.usage = 12.0f;
    // The source list runs temperature, power, usage. Because power's source is None, it gets no
    // sample even though values.power holds a default. Feeding the samples back through
    // ChooseValues should give back both the values and their sources.
    const auto samples =
        SamplesFromValues(values, {SensorSource::ThermalZone, SensorSource::None, SensorSource::SystemTimes});
    const auto chosen = ChooseValues(samples);
    EXPECT_EQ(chosen.values.temperature, 44.0f);
    EXPECT_EQ(chosen.sources.temperature.source, SensorSource::ThermalZone);
    EXPECT_EQ(chosen.sources.power.source, SensorSource::None);
    EXPECT_EQ(chosen.values.usage, 12.0f);
    EXPECT_EQ(chosen.sources.usage.source, SensorSource::SystemTimes);
}

}  // namespace
