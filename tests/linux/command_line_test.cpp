/*
 * Tests ParseCommandLine, which takes the argument words without the program name and returns a
 * CommandLine. On success its error is empty, its subcommand names the command, and its fields
 * hold option values or their defaults. The expected order is the subcommand, then its own words
 * (as set's key and value), then options as a name followed by a non-empty value. A help request
 * anywhere wins; anything unknown, short or out of order fills error instead.
 */
#include "linux/command_line.h"

#include <gtest/gtest.h>

namespace {

using Thermolyx::CommandLine;
using Thermolyx::ParseCommandLine;
using Thermolyx::Subcommand;

TEST(CommandLine, SubcommandWordsThenOptions) {
    const CommandLine run = ParseCommandLine({"run", "--root", "/tmp/fx", "--config", "/tmp/c.conf", "--run-dir", "/tmp/r"});
    EXPECT_EQ(run.error, "");
    EXPECT_EQ(run.subcommand, Subcommand::Run);
    EXPECT_EQ(run.root, "/tmp/fx");
    EXPECT_EQ(run.configPath, "/tmp/c.conf");
    EXPECT_EQ(run.runDirectory, "/tmp/r");

    const CommandLine set = ParseCommandLine({"set", "unit", "fahrenheit", "--config", "/tmp/c.conf"});
    EXPECT_EQ(set.error, "");
    EXPECT_EQ(set.subcommand, Subcommand::Set);
    EXPECT_EQ(set.setKey, "unit");
    EXPECT_EQ(set.setValue, "fahrenheit");

    // With no options the three paths fall back to fixed defaults; status takes no words of its
    // own.
    const CommandLine defaults = ParseCommandLine({"status"});
    EXPECT_EQ(defaults.root, "/");
    EXPECT_EQ(defaults.configPath, "/etc/thermolyx/thermolyx.conf");
    EXPECT_EQ(defaults.runDirectory, "/run/thermolyx");
}

// Help is expected even where an option still waits for its value, as in run --root --help, so the
// flag is never taken as a path.
TEST(CommandLine, HelpWhereverItIsAskedFor) {
    const std::vector<std::vector<std::string>> asks = {
        {"--help"}, {"help"}, {"doctor", "--help"}, {"set", "--help"}, {"set", "unit", "-h"}, {"run", "--root", "--help"},
    };
    for (const auto& arguments : asks) {
        const CommandLine line = ParseCommandLine(arguments);
        EXPECT_EQ(line.error, "") << ::testing::PrintToString(arguments);
        EXPECT_EQ(line.subcommand, Subcommand::Help) << ::testing::PrintToString(arguments);
    }
}

// The text repeats the rejected key and value and lists what is accepted.
TEST(CommandLine, ABadValueIsNamedWithTheValuesItTakes) {
    EXPECT_EQ(ParseCommandLine({"set", "unit", "kelvin"}).error, "cannot set unit kelvin: unit takes celsius or fahrenheit");
    EXPECT_EQ(ParseCommandLine({"set", "show", "fan"}).error, "cannot set show fan: show takes power or usage");
    EXPECT_EQ(ParseCommandLine({"set", "colour", "red"}).error,
              "cannot set colour red: no setting of that name (unit, show)");
}

// Even an empty argument list is refused instead of choosing a command for it.
TEST(CommandLine, RefusesWhatItDoesNotKnow) {
    const std::vector<std::vector<std::string>> refused = {
        {},
        {"start"},
        {"run", "--verbose"},
        {"run", "--root"},
        {"run", "--root", ""},
        {"set", "unit"},
        {"set", "unit", "kelvin"},
        {"set", "colour", "red"},
        {"set", "--config", "x"},
        {"--root", "/", "run"},  // options come after the subcommand's words
    };
    for (const auto& arguments : refused) {
        EXPECT_NE(ParseCommandLine(arguments).error, "") << ::testing::PrintToString(arguments);
    }
}

}  // namespace
