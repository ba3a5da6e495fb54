#pragma once

#include <functional>
#include <optional>
#include <string>

#include "base/unique_fd.h"

namespace Thermolyx {

// The socket in the run directory through which `status` asks the running daemon
// and `set` tells it to read the settings again. One line in, one answer out;
// nothing else is taken, so anyone may connect.
inline constexpr char kControlSocketName[] = "control";

class ControlServer {
public:
    using Answer = std::function<std::string(const std::string& request)>;

    // Creates the run directory when it is not there. Empty Failure() on success.
    explicit ControlServer(const std::string& runDirectory);
    ~ControlServer();
    ControlServer(const ControlServer&) = delete;
    ControlServer& operator=(const ControlServer&) = delete;

    int Fd() const { return listener_.Get(); }
    const std::string& Failure() const { return failure_; }
    // Serves the clients that are waiting; a client that sends nothing is dropped
    // after a short wait, so it cannot hold the daemon.
    void Serve(const Answer& answer);

private:
    std::string path_;
    Base::UniqueFd listener_;
    std::string failure_;
};

struct DaemonAnswer {
    std::optional<std::string> text;
    std::string failure;  // why no daemon answered
};
DaemonAnswer AskDaemon(const std::string& runDirectory, const std::string& request);

}  // namespace Thermolyx
