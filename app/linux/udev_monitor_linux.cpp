// The product's device events: udev's monitor on the hidraw subsystem.
#include <libudev.h>

#include <cerrno>
#include <cstring>

#include "linux/device_events.h"

namespace Thermolyx {

namespace {

struct UdevReleaser {
    void operator()(udev* context) const { udev_unref(context); }
    void operator()(udev_monitor* monitor) const { udev_monitor_unref(monitor); }
    void operator()(udev_device* device) const { udev_device_unref(device); }
};

class UdevMonitor final : public DeviceEvents {
public:
    UdevMonitor() {
        context_.reset(udev_new());
        if (!context_) {
            failure_ = std::string("udev not available: ") + std::strerror(errno);
            return;
        }
        // "udev": events after udevd applied the rules, so a new node already has the
        // group that lets the daemon open it.
        monitor_.reset(udev_monitor_new_from_netlink(context_.get(), "udev"));
        if (!monitor_ || udev_monitor_filter_add_match_subsystem_devtype(monitor_.get(), "hidraw", nullptr) < 0 ||
            udev_monitor_enable_receiving(monitor_.get()) < 0) {
            failure_ = std::string("udev monitor not started: ") + std::strerror(errno);
            monitor_.reset();
        }
    }

    int Fd() const override { return monitor_ ? udev_monitor_get_fd(monitor_.get()) : -1; }

    bool TakeEvents() override {
        bool any = false;
        // The monitor's socket does not block; each call hands out one event.
        while (monitor_) {
            std::unique_ptr<udev_device, UdevReleaser> device(udev_monitor_receive_device(monitor_.get()));
            if (!device) {
                break;
            }
            any = true;
        }
        return any;
    }

    std::string Failure() const override { return failure_; }

private:
    std::unique_ptr<udev, UdevReleaser> context_;
    std::unique_ptr<udev_monitor, UdevReleaser> monitor_;
    std::string failure_;
};

}  // namespace

std::unique_ptr<DeviceEvents> OpenDeviceEvents() { return std::make_unique<UdevMonitor>(); }

}  // namespace Thermolyx
