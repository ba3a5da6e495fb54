#include "shell/server_watch.h"

#include <utility>

namespace Thermolyx {

namespace {

constexpr int kLastFiringBefore = 10;

}  // namespace

ServerWatch::ServerWatch(std::function<bool()> serverRunning, std::function<std::string()> launch,
                         std::function<void(const std::string&)> log, Now now)
    : serverRunning_(std::move(serverRunning)),
      launch_(std::move(launch)),
      log_(std::move(log)),
      now_(std::move(now)) {}

bool ServerWatch::Fire(const SensorBlock* block) {
    // `<=` and not `!(>)`: a NaN usage means the server writes, so it is left alone.
    if (block != nullptr && ReadSensorUsage(*block) <= 0.0f) {
        LaunchUnlessRunning();
    }
    return firings_++ > kLastFiringBefore;
}

// A server that crashed after the first minute would otherwise leave the display
// showing its last readings for good.
void ServerWatch::FireSlow() { LaunchUnlessRunning(); }

void ServerWatch::LaunchUnlessRunning() {
    if (serverRunning_()) {
        ServerIsUp();
        return;
    }
    const std::string outcome = launch_();
    if (const std::optional<int> unlogged = restarts_.Occurred(now_())) {
        std::string line = "sensor server not running: " + outcome;
        if (*unlogged > 0) {
            line += " (" + std::to_string(*unlogged) + " more restarts since the last line)";
        }
        log_(line);
    }
}

void ServerWatch::ServerIsUp() {
    if (const int restarts = restarts_.Ended(); restarts > 0) {
        log_("sensor server runs again after " + std::to_string(restarts) +
             (restarts == 1 ? " restart" : " restarts"));
    }
}

}  // namespace Thermolyx
