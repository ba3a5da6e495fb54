/*
 * Runs the daemon. Daemon sets up a signalfd, a one-second timerfd, device events and the control
 * socket, then waits on all four in one poll loop. Each timer tick checks for a resume from sleep,
 * samples the kernel sensors, composes a frame from the readings and settings, and writes it to
 * every display. Repeated failures go through StreakLog so that a lasting fault does not flood the
 * log. The settings are read again on SIGHUP or a "reload" request, and "status" requests are
 * answered from the sensors' state, the display paths, the last report and the settings.
 */
#include "linux/daemon_linux.h"

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "base/error_line.h"
#include "linux/config_file_linux.h"
#include "linux/control_socket_linux.h"
#include "linux/daemon_report.h"
#include "linux/device_events.h"
#include "linux/display_nodes.h"
#include "linux/resume_watch.h"
#include "linux/sleep_clocks.h"
#include "base/unique_fd.h"
#include "log/failure_streak.h"
#include "pipeline/hid_device.h"
#include "pipeline/stale_display_watch.h"
#include "sensors/kernel_sensors.h"

namespace Thermolyx {

namespace {

// While a source is missing the kernel is asked again this often: a module loaded
// later (modprobe intel_rapl_msr) is picked up without a restart.
constexpr int kTicksBetweenSourceSearches = 60;

void Log(const std::string& line) { Base::WriteErrorLine(line); }

std::string ErrnoText(const std::string& what) { return what + ": " + std::strerror(errno); }

// {"a", "b"} gives "a, b"; an empty list gives "".
std::string Joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts) {
        text += (text.empty() ? "" : ", ") + part;
    }
    return text;
}

// A repeated failure logged by the streak rule: its first line, then one an hour.
class StreakLog {
public:
    StreakLog(std::string failing, std::string recovered)
        : failing_(std::move(failing)), recovered_(std::move(recovered)) {}

    // When FailureStreak returns a count, 0 logs the bare message and n appends the count: n = 5
    // gives "... (5 more times)".
    void Occurred() {
        if (const std::optional<int> unlogged = streak_.Occurred(FailureStreak::Clock::now())) {
            Log(*unlogged == 0 ? failing_ : failing_ + " (" + std::to_string(*unlogged) + " more times)");
        }
    }
    // The recovery line is logged only when Ended reports a streak. It is called on every good
    // tick, so a run without failures logs nothing.
    void Ended() {
        if (streak_.Ended() > 0) {
            Log(recovered_);
        }
    }

private:
    FailureStreak streak_;
    std::string failing_;
    std::string recovered_;
};

class Daemon {
public:
    // files_ is declared before sensors_, so it is built first and sensors_ receives a ready
    // object; swapping the two members would hand sensors_ an unbuilt one.
    explicit Daemon(const DaemonOptions& options)
        : options_(options), files_(options.root), sensors_(files_) {}

    int Run() {
        Log(std::string("thermolyx ") + THERMOLYX_VERSION_TEXT + " starting: kernel files below " + options_.root +
            ", settings " + options_.configPath + ", run directory " + options_.runDirectory);
        // OpenLoop runs first so that a second daemon stops before it reads any sensors or touches
        // any displays.
        if (!OpenLoop()) {
            return 1;
        }
        ReadSettings();
        sensors_.Choose();
        // The first sample starts the counters, so the first report a second from now
        // already carries measured power and usage.
        sensors_.Sample(KernelSensors::Clock::now());
        LogNews();
        // resume_ gets a first pair of clock readings, so the first Tick has something to compare
        // against.
        const SleepClocks clocks = ReadSleepClocks(options_.runDirectory);
        resume_.Note(clocks.boottime, clocks.monotonic);
        Scan("start");
        return Loop();
    }

private:
    bool OpenLoop() {
        sigset_t signals;
        sigemptyset(&signals);
        sigaddset(&signals, SIGTERM);
        sigaddset(&signals, SIGINT);
        sigaddset(&signals, SIGHUP);
        // The signals must be blocked before the signalfd is made; otherwise their default action
        // would end the process instead of queueing them on the descriptor.
        if (::sigprocmask(SIG_BLOCK, &signals, nullptr) != 0) {
            Log(ErrnoText("signals not blocked"));
            return false;
        }
        ::signal(SIGPIPE, SIG_IGN);
        signals_.Reset(::signalfd(-1, &signals, SFD_NONBLOCK | SFD_CLOEXEC));
        timer_.Reset(::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC));
        // The first expiry comes after one second, then one every second.
        const itimerspec second{{1, 0}, {1, 0}};
        if (!signals_ || !timer_ || ::timerfd_settime(timer_.Get(), 0, &second, nullptr) != 0) {
            Log(ErrnoText("event loop not set up"));
            return false;
        }
        // A failure here is logged but not fatal; the loop still polls the events descriptor.
        events_ = OpenDeviceEvents();
        if (!events_->Failure().empty()) {
            Log(events_->Failure() + ": a display plugged in later is found by the stale-display watch only");
        }
        // A second daemon would take the first one's socket and write to the same
        // displays, which would then flicker between the two.
        if (AskDaemon(options_.runDirectory, "status").text) {
            Log("another thermolyx daemon answers in " + options_.runDirectory + ": not starting a second one");
            return false;
        }
        control_ = std::make_unique<ControlServer>(options_.runDirectory);
        // A failed control socket is logged but not fatal; the daemon still drives the displays.
        if (!control_->Failure().empty()) {
            Log("control socket not opened (status and set cannot reach the daemon): " + control_->Failure());
        }
        return true;
    }

    int Loop() {
        while (true) {
            // The array is rebuilt each pass, and its order (signals, timer, events, control)
            // fixes the indexes tested below.
            pollfd fds[] = {
                {signals_.Get(), POLLIN, 0},
                {timer_.Get(), POLLIN, 0},
                {events_->Fd(), POLLIN, 0},
                {control_->Fd(), POLLIN, 0},
            };
            if (::poll(fds, std::size(fds), -1) < 0) {
                if (errno == EINTR) {
                    continue;
                }
                Log(ErrnoText("poll"));
                return 1;
            }
            // Signals are handled first, so a stop found in the same wakeup returns before a tick
            // or request runs.
            if ((fds[0].revents & POLLIN) != 0) {
                if (const std::optional<int> status = TakeSignals()) {
                    return *status;
                }
            }
            if ((fds[1].revents & POLLIN) != 0) {
                std::uint64_t expirations = 0;
                // The expiration count is not used, so seconds missed during a long stall give one
                // Tick, not one each.
                if (::read(timer_.Get(), &expirations, sizeof(expirations)) == sizeof(expirations)) {
                    Tick();
                }
            }
            if ((fds[2].revents & POLLIN) != 0 && events_->TakeEvents()) {
                Scan("a display node came or went");
            }
            if ((fds[3].revents & POLLIN) != 0) {
                control_->Serve([this](const std::string& request) { return Answer(request); });
            }
        }
    }

    std::optional<int> TakeSignals() {
        signalfd_siginfo info{};
        // Drains every queued signal. SIGHUP rereads the settings and goes on reading; the first
        // SIGTERM or SIGINT returns exit status 0. nullopt means keep running.
        while (::read(signals_.Get(), &info, sizeof(info)) == sizeof(info)) {
            if (info.ssi_signo == SIGHUP) {
                Log("SIGHUP: reading the settings again");
                ReadSettings();
                continue;
            }
            Log(std::string("stopping on ") + (info.ssi_signo == SIGTERM ? "SIGTERM" : "SIGINT"));
            return 0;
        }
        return std::nullopt;
    }

    // Requests must match exactly; the server has already cut them at the first newline.
    std::string Answer(const std::string& request) {
        if (request == "status") {
            return StatusText(StatusFacts{sensors_.State(Quantity::Temperature), sensors_.State(Quantity::Power),
                                          sensors_.State(Quantity::Usage), HidDevice::Instance().DevicePaths(),
                                          lastReport_, settings_});
        }
        if (request == "reload") {
            ReadSettings();
            return "ok\n";
        }
        return "unknown request\n";
    }

    void ReadSettings() {
        const ConfigFile file = ReadConfigFile(options_.configPath);
        // The old choice is taken before settings_ is replaced, so a change can be detected below.
        const DisplayChoice before = settings_.config.choice;
        const bool first = !settingsRead_;
        settings_ = SettingsFacts{options_.configPath, file.missing, file.readError, file.config};
        settingsRead_ = true;
        if (!file.readError.empty()) {
            Log("settings file unreadable, using the defaults: " + file.readError);
        }
        for (const ConfigProblem& problem : file.config.problems) {
            Log("settings: line " + std::to_string(problem.line) + " not understood (" + problem.why + "): " +
                problem.text);
        }
        const DisplayChoice now = file.config.choice;
        // The choice is logged on the first read and when it changed. A reload of an unchanged
        // file logs its problems again but not the choice.
        if (first || now.tempeType != before.tempeType || now.deviceType != before.deviceType) {
            Log("settings: " + DescribeChoice(now) + (file.missing ? " (no settings file: the defaults)" : ""));
        }
    }

    void LogNews() {
        for (const std::string& line : sensors_.TakeNews()) {
            Log(line);
        }
    }

    void Scan(const std::string& reason) {
        HidDevice& displays = HidDevice::Instance();
        displays.ScanForDisplays();
        for (const std::string& failure : displays.TakeFailures()) {
            Log(failure);
        }
        const std::vector<std::string> paths = displays.DevicePaths();
        // Two displays give "scan (start): 2 displays: a, b"; none gives "scan (start): 0
        // displays".
        Log("scan (" + reason + "): " + std::to_string(paths.size()) + (paths.size() == 1 ? " display" : " displays") +
            (paths.empty() ? "" : ": " + Joined(paths)));
        for (const std::string& path : paths) {
            const std::vector<std::string> holders = HoldersOf(options_.root, path);
            if (!holders.empty()) {
                Log(path + " is also held by another program: process " + Joined(holders));
            }
        }
    }

    void Tick() {
        const SleepClocks clocks = ReadSleepClocks(options_.runDirectory);
        // After a resume the sources are chosen again and the displays rescanned. Otherwise, while
        // a source is missing, a search runs every 60th tick.
        if (const auto asleep = resume_.Note(clocks.boottime, clocks.monotonic)) {
            Log("resumed after " + std::to_string(std::chrono::round<std::chrono::seconds>(*asleep).count()) +
                " s asleep");
            sensors_.Choose();
            Scan("resume");
        } else if (sensors_.AnyMissing() && ++ticksSinceSearch_ >= kTicksBetweenSourceSearches) {
            ticksSinceSearch_ = 0;
            sensors_.Choose();
        }
        // The sample is taken every tick, even one where no frame is sent.
        const SensorReadings readings = sensors_.Sample(KernelSensors::Clock::now());
        LogNews();

        const DisplayChoice choice = settings_.config.choice;
        const std::optional<DisplayFrame> frame = ComposeDisplayFrame(readings, choice);
        // With no frame nothing is written; the streak logs it, and the stale-display watch is not
        // told.
        if (!frame) {
            withheld_.Occurred();
            lastReport_ = "withheld: power reads 999 W or more";
            return;
        }
        withheld_.Ended();
        WriteOutcome outcome;
        HidDevice::Instance().WriteAll(frame->report.data(), &outcome);
        if (outcome.NoneTookIt()) {
            refused_.Occurred();
        } else {
            refused_.Ended();
        }
        // A true result from watch_ means the writes have kept failing for kFailedTicksBeforeScan
        // ticks, so the displays are scanned again.
        if (watch_.NoteWrite(outcome)) {
            Scan("no display took the last " + std::to_string(StaleDisplayWatch::kFailedTicksBeforeScan) + " reports");
        }
        // The last report is recorded whether or not any display took the frame.
        lastReport_ = DescribeFrame(*frame, choice);
    }

    DaemonOptions options_;
    RootedFiles files_;
    KernelSensors sensors_;
    SettingsFacts settings_;
    // Marks the first ReadSettings, whose choice is always logged.
    bool settingsRead_ = false;
    std::string lastReport_;
    Base::UniqueFd signals_;
    Base::UniqueFd timer_;
    std::unique_ptr<DeviceEvents> events_;
    std::unique_ptr<ControlServer> control_;
    ResumeWatch resume_;
    StaleDisplayWatch watch_;
    // Counts ticks toward the next source search; it only advances while a source is missing.
    int ticksSinceSearch_ = 0;
    StreakLog withheld_{"power reads 999 W or more: nothing is sent to the displays", "power below 999 W again"};
    StreakLog refused_{"no display took the report", "the displays take reports again"};
};

}  // namespace

int RunDaemon(const DaemonOptions& options) { return Daemon(options).Run(); }

}  // namespace Thermolyx
