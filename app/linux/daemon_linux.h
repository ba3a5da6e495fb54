#pragma once

#include <string>

namespace Thermolyx {

struct DaemonOptions {
    std::string root = "/";
    std::string configPath;
    std::string runDirectory;
};

// `thermolyx run`: one poll() loop over the second's timer, the signals, the device
// events and the control socket, until SIGTERM or SIGINT. The exit status.
int RunDaemon(const DaemonOptions& options);

}  // namespace Thermolyx
