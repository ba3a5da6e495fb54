#pragma once

#include <string>
#include <vector>

namespace Thermolyx {

// Where the daemon keeps its control socket; systemd's RuntimeDirectory= makes it.
inline constexpr char kDefaultRunDirectory[] = "/run/thermolyx";

enum class Subcommand { Help, Version, Run, Status, Set, Doctor };

// A command line: the subcommand's words first, then the options.
struct CommandLine {
    Subcommand subcommand = Subcommand::Help;
    std::string setKey;    // set: unit or show
    std::string setValue;  // set: celsius, fahrenheit, power or usage
    std::string root = "/";
    std::string configPath;
    std::string runDirectory = kDefaultRunDirectory;
    std::string error;  // empty when the line parsed
};

CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// What --help prints.
std::string UsageText();

}  // namespace Thermolyx
