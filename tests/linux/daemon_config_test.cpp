#include "linux/daemon_config.h"

#include <gtest/gtest.h>

namespace {

using Thermolyx::ParseDaemonConfig;
using Thermolyx::WithConfigValue;

struct ConfigCase {
    const char* name;
    const char* text;
    int tempeType;
    int deviceType;
    std::vector<int> badLines;
};

void PrintTo(const ConfigCase& c, std::ostream* out) { *out << c.name; }

const ConfigCase kConfigs[] = {
    {"Empty", "", 0, 0, {}},
    {"Shipped", "# comment\nunit = celsius\n\nshow = power\n", 0, 0, {}},
    {"FahrenheitUsage", "unit=fahrenheit\r\nshow = usage   # the percentage\r\n", 1, 1, {}},
    {"LastLineWithoutEnd", "show = usage", 0, 1, {}},
    {"UnknownValueKeepsDefault", "unit = kelvin\nshow = usage\n", 0, 1, {1}},
    {"UnknownKeyAndGarbage", "colour = red\nthis is not a line\nunit = fahrenheit\n\x01\x02\n", 1, 0, {1, 2, 4}},
    {"LaterLineWins", "unit = fahrenheit\nunit = celsius\n", 0, 0, {}},
    {"ValuesAreCaseSensitive", "unit = Fahrenheit\n", 0, 0, {1}},
};

class Configs : public ::testing::TestWithParam<ConfigCase> {};

TEST_P(Configs, ChoicesAndTheLinesNotUnderstood) {
    const ConfigCase& c = GetParam();
    const auto config = ParseDaemonConfig(c.text);
    EXPECT_EQ(config.choice.tempeType, c.tempeType);
    EXPECT_EQ(config.choice.deviceType, c.deviceType);
    std::vector<int> lines;
    for (const auto& problem : config.problems) {
        lines.push_back(problem.line);
        EXPECT_FALSE(problem.why.empty());
    }
    EXPECT_EQ(lines, c.badLines);
}

INSTANTIATE_TEST_SUITE_P(SettingsFile, Configs, ::testing::ValuesIn(kConfigs),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WithConfigValue, ReplacesTheKeyAndKeepsEverythingElse) {
    const std::string shipped = "# unit: celsius or fahrenheit\nunit = celsius\n\nshow = power\n";
    EXPECT_EQ(WithConfigValue(shipped, "unit", "fahrenheit"),
              "# unit: celsius or fahrenheit\nunit = fahrenheit\n\nshow = power\n");
    EXPECT_EQ(WithConfigValue("", "show", "usage"), "show = usage\n");
    EXPECT_EQ(WithConfigValue("unit = celsius", "show", "usage"), "unit = celsius\nshow = usage\n");
    // A commented-out setting stays a comment; the value goes on a line of its own.
    EXPECT_EQ(WithConfigValue("# show = usage\n", "show", "power"), "# show = usage\nshow = power\n");
    // A damaged line is kept for the user to see; the new value wins as the later line.
    const std::string damaged = WithConfigValue("unit = kelvin\n", "unit", "fahrenheit");
    EXPECT_EQ(damaged, "unit = fahrenheit\n");
    EXPECT_EQ(ParseDaemonConfig(WithConfigValue("garbage\nshow = usage\n", "unit", "fahrenheit")).choice.tempeType, 1);
    // Of two lines for the key the later one counts, so that is the one set (found by the fuzzer).
    EXPECT_EQ(WithConfigValue("show = garbage\nshow = power\n", "show", "usage"), "show = garbage\nshow = usage\n");
}

}  // namespace
