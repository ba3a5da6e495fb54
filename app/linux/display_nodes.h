#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sensors/sensor_files.h"

namespace Thermolyx {

// The vendor and product in a hid device's uevent line "HID_ID=0003:00001A2C:00004984".
struct HidIds {
    unsigned vendor = 0;
    unsigned product = 0;
};
std::optional<HidIds> ParseHidIds(std::string_view uevent);

// A hidraw node of a display as the kernel lists it, whether or not hidapi opened it.
struct DisplayNode {
    std::string device;  // "/dev/hidraw3"
    bool present = false;     // the node exists below the root
    int accessError = 0;      // errno of a read-write access check; 0 when allowed
    // Other processes with the node open: "1234 (name)". Only those whose descriptors
    // this user may see.
    std::vector<std::string> holders;
};

// The hidraw nodes whose device is a display, from ROOT/sys/class/hidraw, checked
// against ROOT/dev and ROOT/proc.
std::vector<DisplayNode> FindDisplayNodes(const SensorFiles& files, const std::filesystem::path& root);

// The processes other than this one that hold `device` open, by ROOT/proc/PID/fd.
std::vector<std::string> HoldersOf(const std::filesystem::path& root, const std::string& device);

}  // namespace Thermolyx
