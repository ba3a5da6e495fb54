#pragma once

#include <memory>
#include <string>

namespace Thermolyx {

// Tells the daemon that a display may have come or gone. The product listens to
// udev's hidraw events; the emulated build to the display emulator's control file.
class DeviceEvents {
public:
    virtual ~DeviceEvents() = default;
    // The descriptor to poll for input; -1 when nothing can be watched.
    virtual int Fd() const = 0;
    // Reads what arrived; true when a display node came or went.
    virtual bool TakeEvents() = 0;
    // Why nothing can be watched, for the log; empty when events arrive.
    virtual std::string Failure() const = 0;
};

// Defined by the display link the executable is built with.
std::unique_ptr<DeviceEvents> OpenDeviceEvents();

}  // namespace Thermolyx
