// Linked into an emulated build of the Linux daemon in place of hidapi and udev (never
// shipped): the display emulator, set up from the environment before main runs, as
// the Windows run build's link is. THERMOLYX_EMULATED_DISPLAYS (a count, 1 unless
// given), THERMOLYX_EMULATED_DISPLAY_REPORTS (a file for the report lines, else the
// standard error stream) and THERMOLYX_EMULATED_DISPLAY_CONTROL (a file holding the
// number of displays plugged in). udev has nothing to tell about emulated displays,
// so the control file's changes stand in for its hidraw events.
#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "base/timestamp.h"
#include "display_report_text.h"
#include "emulated_display_settings.h"
#include "fake_display.h"
#include "linux/device_events.h"
#include "linux/sleep_clocks.h"
#include "base/unique_fd.h"

namespace {

using fake_display::LinkSettings;

constexpr char kStagedSleepFile[] = "emulated-sleep-ns";

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

class EmulatedLink {
public:
    EmulatedLink() {
        if (const auto count = fake_display::ParseDisplayCount(Variable("THERMOLYX_EMULATED_DISPLAYS"))) {
            settings_.displaysAtStart = *count;
        }
        settings_.reportFile = Variable("THERMOLYX_EMULATED_DISPLAY_REPORTS");
        settings_.controlFile = Variable("THERMOLYX_EMULATED_DISPLAY_CONTROL");
        if (!settings_.reportFile.empty()) {
            reports_.open(settings_.reportFile, std::ios::binary | std::ios::app);
        }
        fake_display::SetReportObserver(
            [this](int display, const std::vector<std::uint8_t>& bytes) { WriteReport(display, bytes); });
        for (int i = 0; i < settings_.displaysAtStart; ++i) {
            plugged_.push_back(fake_display::Plug());
        }
    }
    ~EmulatedLink() { fake_display::SetReportObserver({}); }

    const LinkSettings& Settings() const { return settings_; }

    // Plugs displays in or out until `count` are plugged; true when that changed any.
    bool SetPluggedCount(int count) {
        bool changed = false;
        while (static_cast<int>(plugged_.size()) < count) {
            plugged_.push_back(fake_display::Plug());
            changed = true;
        }
        while (static_cast<int>(plugged_.size()) > count) {
            fake_display::Unplug(plugged_.back());
            plugged_.pop_back();
            changed = true;
        }
        return changed;
    }

private:
    void WriteReport(int display, const std::vector<std::uint8_t>& bytes) {
        const std::string line = Base::LocalTimestamp() + " display " + std::to_string(display) + ": " +
                                 fake_display::DisplayReportText(bytes.data(), bytes.size()) + "\n";
        if (reports_.is_open()) {
            reports_ << line << std::flush;  // someone following the file sees each report at once
        } else {
            std::fputs(line.c_str(), stderr);
            std::fflush(stderr);
        }
    }

    LinkSettings settings_;
    std::ofstream reports_;
    std::vector<int> plugged_;
};

EmulatedLink theLink;

// The control file's folder, watched with inotify: a write or a rename into place
// there is the emulator's hot-plug event.
class ControlFileEvents final : public Thermolyx::DeviceEvents {
public:
    ControlFileEvents() {
        const std::filesystem::path& control = theLink.Settings().controlFile;
        if (control.empty()) {
            failure_ = "no THERMOLYX_EMULATED_DISPLAY_CONTROL: the emulated displays stay as they are";
            return;
        }
        fd_.Reset(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
        const std::filesystem::path folder = control.has_parent_path() ? control.parent_path() : ".";
        if (!fd_ || ::inotify_add_watch(fd_.Get(), folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO) < 0) {
            failure_ = "control file not watched: " + folder.string();
            fd_.Reset();
            return;
        }
        Apply();
    }

    int Fd() const override { return fd_.Get(); }

    bool TakeEvents() override {
        alignas(inotify_event) char buffer[4096];
        bool touched = false;
        ssize_t got = 0;
        while ((got = ::read(fd_.Get(), buffer, sizeof(buffer))) > 0) {
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0 && theLink.Settings().controlFile.filename() == event->name) {
                    touched = true;
                }
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return touched && Apply();
    }

    std::string Failure() const override { return failure_; }

private:
    bool Apply() {
        const auto count = fake_display::ReadDisplayCount(theLink.Settings().controlFile);
        return count && theLink.SetPluggedCount(*count);
    }

    Base::UniqueFd fd_;
    std::string failure_;
};

}  // namespace

namespace Thermolyx {


std::unique_ptr<DeviceEvents> OpenDeviceEvents() { return std::make_unique<ControlFileEvents>(); }

// A test stages a resume by writing nanoseconds asleep into the run directory.
std::chrono::nanoseconds StagedSleep(const std::filesystem::path& runDirectory) {
    // Asked every second: one failed open while no test stages anything.
    const std::string path = (runDirectory / kStagedSleepFile).string();
    const Base::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    char text[32] = {};
    if (!fd || ::read(fd.Get(), text, sizeof(text) - 1) <= 0) {
        return {};
    }
    return std::chrono::nanoseconds(std::strtoll(text, nullptr, 10));
}

}  // namespace Thermolyx
