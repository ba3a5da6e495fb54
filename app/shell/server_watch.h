#pragma once

#include <functional>
#include <string>

#include "log/failure_streak.h"
#include "pipeline/sensor_block.h"

namespace Thermolyx {

// The main window's watch over the sensor server. For the first minute (timer 300)
// it starts the server again whenever the block still shows no usage; afterwards
// (timer 301) it restarts a server that has died. It never starts a server while one
// of that name runs: an idle processor can read exactly 0 % usage, and each launch
// would leave one more elevated server behind. Its restarts are logged as a failure
// streak: a server that is missing or keeps crashing would otherwise write a line
// every 30 s and push the start-up lines out of the log within a day.
class ServerWatch {
public:
    static constexpr unsigned kTimerId = 300;
    static constexpr unsigned kPeriodMs = 5000;
    // Clear of the main window's 200, of the paint manager's 66, 88 and 99, and of
    // the control timers (ids below 240).
    static constexpr unsigned kSlowTimerId = 301;
    static constexpr unsigned kSlowPeriodMs = 30000;

    using Now = std::function<FailureStreak::Clock::time_point()>;

    // `serverRunning` tells whether a server process of the program's session runs;
    // `launch` starts one and returns its outcome as a log line; `log` writes a line.
    ServerWatch(std::function<bool()> serverRunning, std::function<std::string()> launch,
                std::function<void(const std::string&)> log, Now now = FailureStreak::Clock::now);

    // One firing of timer 300. `block` is the worker's view of the sensor block
    // (DeviceWorker::SensorView), null while it is not mapped.
    // Returns true at the 12th firing (and any later one): the caller kills timer 300
    // and starts timer 301.
    bool Fire(const SensorBlock* block);

    // One firing of timer 301.
    void FireSlow();

private:
    void LaunchUnlessRunning();
    void ServerIsUp();

    std::function<bool()> serverRunning_;
    std::function<std::string()> launch_;
    std::function<void(const std::string&)> log_;
    Now now_;
    FailureStreak restarts_;
    // The main window owns the process's only watch, so this counts for the process.
    int firings_ = 0;
};

}  // namespace Thermolyx
