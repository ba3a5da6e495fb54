#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Thermolyx {

// Why a value reads 0, so that status and doctor can name the missing piece.
enum class SensorProblem {
    None,
    NoSource,     // no driver or file for it on this machine
    NoPermission, // the file is there and may not be read (EACCES, EPERM)
    ReadFailed,   // the file is there and the read failed otherwise
    Unparsable,   // the file holds no number
};

// One file the value is read from, with what names it to a person.
struct SensorInput {
    std::string path;   // relative to the root
    std::string label;  // e.g. "Package id 0"
    std::uint64_t wrapsAt = 0;  // energy counters: powercap's max_energy_range_uj (0: unknown)

    friend bool operator==(const SensorInput&, const SensorInput&) = default;
};

// What a value is read from: the driver or interface and the files.
struct SensorChoice {
    std::string driver;  // "coretemp", "k10temp", "thermal zone x86_pkg_temp", "powercap", "zenergy", "/proc/stat"
    std::vector<SensorInput> inputs;

    bool Found() const { return !inputs.empty(); }
    // "coretemp Package id 0, Package id 1 (hottest)", "powercap package-0 (sum)".
    std::string Describe() const;
    friend bool operator==(const SensorChoice&, const SensorChoice&) = default;
};

}  // namespace Thermolyx
