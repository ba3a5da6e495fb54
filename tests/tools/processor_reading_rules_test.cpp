// The table of which reading is the processor's: every row proven to match what it
// names and nothing beside it, then the order between rows.
#include "processor_reading_rules.h"

#include <gtest/gtest.h>

#include <cmath>

#include "wmi_sensor_rows.h"

namespace {

using Thermolyx::MonitorReading;
using Thermolyx::PickProcessorReadings;
using Thermolyx::ProcessorReading;
using Thermolyx::ProcessorReadingRule;
using Thermolyx::ProcessorReadingRules;
using Thermolyx::ProcessorReadings;
using Thermolyx::ProcessorValue;
using Thermolyx::ReadingKind;

// Usage breaks out of the switch to the shared return, so every enum value reaches a return
// statement.
const std::optional<ProcessorReading>& ValueOf(const ProcessorReadings& readings, ProcessorValue value) {
    switch (value) {
        case ProcessorValue::Temperature:
            return readings.temperature;
        case ProcessorValue::Power:
            return readings.power;
        case ProcessorValue::Usage:
            break;
    }
    return readings.usage;
}

// Runs the test below once for each row of the rules table.
class EachRule : public testing::TestWithParam<ProcessorReadingRule> {};

TEST_P(EachRule, MatchesItsLabelOfItsKindOnItsDeviceOnly) {
    const ProcessorReadingRule& rule = GetParam();
    // Appending "0" gives a device that starts with the rule's prefix; with an empty prefix the
    // device is just "0".
    const std::string device = std::string(rule.devicePrefix) + "0";
    const MonitorReading matching{device, std::string(rule.label), rule.kind, 42.0};

    // Only the field for this rule's value is looked at, so a row for one value cannot pass by
    // matching another.
    const auto picked = ValueOf(PickProcessorReadings({matching}), rule.value);
    ASSERT_TRUE(picked.has_value());
    EXPECT_EQ(picked->value, 42.0f);
    EXPECT_EQ(picked->label, rule.label);

    // Each near miss differs from the match in one way: another kind, a lowercased first letter
    // (so matching is case-sensitive), a suffix (so the label must match exactly), NaN, or 1e300,
    // which lies beyond float's range.
    MonitorReading otherKind = matching;
    otherKind.kind = ReadingKind::Other;
    MonitorReading otherCase = matching;
    otherCase.label[0] = static_cast<char>(std::tolower(otherCase.label[0]));
    MonitorReading longer = matching;
    longer.label += " 2";
    MonitorReading notANumber = matching;
    notANumber.value = std::nan("");
    MonitorReading beyondFloat = matching;
    beyondFloat.value = 1e300;
    for (const MonitorReading& near : {otherKind, otherCase, longer, notANumber, beyondFloat}) {
        EXPECT_FALSE(ValueOf(PickProcessorReadings({near}), rule.value).has_value())
            << near.label << " value " << near.value;
    }
    // Only a rule with a device prefix can be shown to refuse another device; a rule with an empty
    // prefix accepts any device.
    if (!rule.devicePrefix.empty()) {
        MonitorReading otherDevice = matching;
        otherDevice.device = "/nvidiagpu/0";
        EXPECT_FALSE(ValueOf(PickProcessorReadings({otherDevice}), rule.value).has_value());
    }
}

// The rows come straight from ProcessorReadingRules, so a row added to the table is tested without
// changing this file.
INSTANTIATE_TEST_SUITE_P(ProcessorReadingRules, EachRule,
                         testing::ValuesIn(ProcessorReadingRules().begin(), ProcessorReadingRules().end()));

// CPU (Tdie) wins even though it is listed last, because its row is earlier in the table; CPU
// (Tctl) is chosen only when nothing better is present.
TEST(ProcessorReadingRules, EarlierRowsWinWhateverTheReadingOrder) {
    const std::vector<MonitorReading> amd = {
        {"CPU", "CPU (Tctl)", ReadingKind::Temperature, 60.0},
        {"CPU", "CPU (Tctl/Tdie)", ReadingKind::Temperature, 55.0},
        {"CPU", "CPU (Tdie)", ReadingKind::Temperature, 50.0},
    };
    EXPECT_EQ(PickProcessorReadings(amd).temperature->label, "CPU (Tdie)");
    const std::vector<MonitorReading> tctlOnly = {amd[0]};
    EXPECT_EQ(PickProcessorReadings(tctlOnly).temperature->label, "CPU (Tctl)") << "the last resort";

    const std::vector<MonitorReading> twoSockets = {
        {"CPU [#0]", "CPU Package", ReadingKind::Temperature, 61.0},
        {"CPU [#1]", "CPU Package", ReadingKind::Temperature, 70.0},
    };
    // When one rule matches on two processors, the first reading in input order is kept, here 61
    // from the first socket rather than 70.
    EXPECT_EQ(PickProcessorReadings(twoSockets).temperature->value, 61.0f) << "the first processor";
}

// Package values win over per-core ones and CPU Total gives usage; the graphics card's temperature
// is ignored because its device path does not match.
TEST(WmiSensorRows, LibreHardwareMonitorOnIntelAndAmd) {
    using Thermolyx::ReadingsFromWmiRows;
    using Thermolyx::WmiSensorRow;
    const std::vector<WmiSensorRow> intel = {
        {"Load", "CPU Core #1", "/intelcpu/0", "20.0"},        {"Load", "CPU Total", "/intelcpu/0", "31.5"},
        {"Temperature", "CPU Core #1", "/intelcpu/0", "55.0"}, {"Temperature", "CPU Package", "/intelcpu/0", "60.0"},
        {"Power", "CPU Cores", "/intelcpu/0", "40.0"},         {"Power", "CPU Package", "/intelcpu/0", "47.5"},
        {"Temperature", "GPU Core", "/gpu-nvidia/0", "45.0"},
    };
    auto picked = PickProcessorReadings(ReadingsFromWmiRows(intel));
    ASSERT_TRUE(picked.temperature && picked.power && picked.usage);
    EXPECT_EQ(picked.temperature->value, 60.0f);
    EXPECT_EQ(picked.power->value, 47.5f);
    EXPECT_EQ(picked.usage->value, 31.5f);

    // Both Package power rows carry the same label, so only the device path keeps 150 from the
    // graphics card out; the Clock row has no matching kind.
    const std::vector<WmiSensorRow> amd = {
        {"Power", "Package", "/gpu-amd/0", "150.0"},  // a graphics card's "Package" is not the processor's
        {"Power", "Package", "/amdcpu/0", "88.0"},   {"Temperature", "Core (Tctl/Tdie)", "/amdcpu/0", "71.0"},
        {"Load", "CPU Total", "/amdcpu/0", "12.0"},  {"Clock", "Core #1", "/amdcpu/0", "4200.0"},
    };
    picked = PickProcessorReadings(ReadingsFromWmiRows(amd));
    ASSERT_TRUE(picked.temperature && picked.power && picked.usage);
    EXPECT_EQ(picked.power->value, 88.0f);
    EXPECT_EQ(picked.temperature->label, "Core (Tctl/Tdie)");
}

TEST(WmiSensorRows, ARowWithoutAWholeNumberIsPassedOver) {
    using Thermolyx::ReadingsFromWmiRows;
    using Thermolyx::WmiSensorRow;
    // The value must be a number from its first character to its last: empty text, a comma
    // decimal, a trailing unit, letters and a leading space are all refused.
    for (const char* value : {"", "45,5", "45.5 C", "abc", " 45"}) {
        EXPECT_TRUE(ReadingsFromWmiRows({{"Temperature", "CPU Package", "/intelcpu/0", value}}).empty())
            << '"' << value << '"';
    }
    // A sign and an exponent are accepted, so 1e2 reads as 100.
    const auto readings = ReadingsFromWmiRows({{"Temperature", "CPU Package", "/intelcpu/0", "-12.25"},
                                               {"Load", "CPU Total", "/intelcpu/0", "1e2"}});
    ASSERT_EQ(readings.size(), 2u);
    EXPECT_EQ(readings[0].value, -12.25);
    EXPECT_EQ(readings[1].value, 100.0);
}

}  // namespace
