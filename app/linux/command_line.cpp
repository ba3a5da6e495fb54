/*
 * Turns the program's argument list into a CommandLine: the subcommand comes first, then the two
 * words `set` needs, then options that each take one value. The first problem found fills `error`,
 * and the rest of the line is dropped. The words given to `set` are checked with
 * ConfigSettingProblem, so the command line refuses exactly what the settings file would refuse.
 * UsageText is the fixed help text.
 */
#include "linux/command_line.h"

#include "linux/daemon_config.h"

namespace Thermolyx {

namespace {

// Pairs an option's spelling with a pointer to the CommandLine member it fills, so the option loop
// assigns through `line.*field` with no branch per option.
struct Option {
    const char* name;
    std::string CommandLine::*field;
};
constexpr Option kOptions[] = {
    {"--root", &CommandLine::root},
    {"--config", &CommandLine::configPath},
    {"--run-dir", &CommandLine::runDirectory},
};

// Returns a fresh CommandLine whose only set field is `error`; anything parsed so far is dropped,
// and its configPath stays empty rather than the default, so callers must check `error` first.
CommandLine Failed(std::string error) {
    CommandLine line;
    line.error = std::move(error);
    return line;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    // CommandLine has no default for configPath, so it is set here; a later `--config` overwrites
    // it.
    line.configPath = kDefaultConfigPath;
    std::size_t next = 0;
    if (arguments.empty()) {
        return Failed("no subcommand (run, status, set, doctor)");
    }
    // Help wins wherever it is asked for, even on a line that would not parse.
    for (const std::string& argument : arguments) {
        if (argument == "--help" || argument == "-h") {
            line.subcommand = Subcommand::Help;
            return line;
        }
    }
    const std::string& word = arguments[next++];
    if (word == "help") {
        line.subcommand = Subcommand::Help;
        return line;
    }
    // `--version` counts only as the first word; after a subcommand it reaches the option loop and
    // is refused as an unknown option.
    if (word == "--version") {
        line.subcommand = Subcommand::Version;
        return line;
    }
    if (word == "run") {
        line.subcommand = Subcommand::Run;
    } else if (word == "status") {
        line.subcommand = Subcommand::Status;
    } else if (word == "doctor") {
        line.subcommand = Subcommand::Doctor;
    } else if (word == "set") {
        line.subcommand = Subcommand::Set;
        // `next` is 1 here, so arguments[1] and arguments[2] are the setting and the value. A word
        // starting with "--" is refused in either place, so `set unit --root /x` fails instead of
        // taking "--root" as the unit.
        if (arguments.size() < 3 || arguments[1].rfind("--", 0) == 0 || arguments[2].rfind("--", 0) == 0) {
            return Failed("set takes a setting and a value: set unit celsius|fahrenheit, set show power|usage");
        }
        line.setKey = arguments[next++];
        line.setValue = arguments[next++];
        if (const std::string why = ConfigSettingProblem(line.setKey, line.setValue); !why.empty()) {
            return Failed("cannot set " + line.setKey + " " + line.setValue + ": " + why);
        }
    } else {
        return Failed("unknown subcommand: " + word + " (run, status, set, doctor)");
    }
    // Each remaining word must be an option name followed by its value. A repeated option
    // overwrites the earlier one: `--root /a --root /b` leaves root "/b".
    while (next < arguments.size()) {
        const std::string& option = arguments[next++];
        bool known = false;
        for (const Option& candidate : kOptions) {
            if (option == candidate.name) {
                // Only a missing or empty next word counts as no value; a word starting with "--"
                // is taken as the value, so `--root --config` sets root to "--config".
                if (next == arguments.size() || arguments[next].empty()) {
                    return Failed(option + " needs a value");
                }
                line.*candidate.field = arguments[next++];
                known = true;
            }
        }
        if (!known) {
            return Failed("unknown option: " + option);
        }
    }
    return line;
}

std::string UsageText() {
    return "Usage: thermolyx SUBCOMMAND [WORDS] [OPTIONS]\n"
           "Drives the cooler's digit displays with the processor's temperature and power or usage.\n"
           "\n"
           "Subcommands:\n"
           "  run                            the daemon, in the foreground (systemd runs it so)\n"
           "  status                         sources, displays, last report and settings of the daemon\n"
           "  set unit celsius|fahrenheit    the temperature unit\n"
           "  set show power|usage           the second number on the display\n"
           "  doctor                         every missing piece, with the step that fixes it\n"
           "\n"
           "Options (after the subcommand's words):\n"
           "  --root DIR      read DIR/sys, DIR/proc and DIR/dev instead of /sys, /proc and /dev\n"
           "  --config FILE   the settings file (default /etc/thermolyx/thermolyx.conf)\n"
           "  --run-dir DIR   where the daemon keeps its control socket (default /run/thermolyx)\n"
           "  --help          this text\n"

           "\n"
           "See thermolyx(1).\n";
}

}  // namespace Thermolyx
