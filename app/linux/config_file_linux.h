#pragma once

#include <string>

#include "linux/daemon_config.h"

namespace Thermolyx {

struct ConfigFile {
    DaemonConfig config;
    bool missing = false;
    std::string readError;  // errno text when the file is there and could not be read
    std::string text;
};

// The settings file; a missing or unreadable one gives the defaults.
ConfigFile ReadConfigFile(const std::string& path);

// Writes `text` beside `path` under a temporary name, flushes it to disk and renames
// it over `path`, so that a reader sees the old file or the new one, never half of
// one. Empty on success, else what failed with its errno text.
std::string WriteConfigFileAtomically(const std::string& path, const std::string& text);

}  // namespace Thermolyx
