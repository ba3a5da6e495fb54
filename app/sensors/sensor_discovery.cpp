/*
 * Picks the files each reading comes from by walking folders below the SensorFiles root. Hwmon
 * devices are known by their name file, their channels by the text of their *_label files, thermal
 * zones by their type file and powercap zones by their name file. ChooseTemperature and
 * ChoosePower try a fixed order of drivers and return the first that yields any input, or an empty
 * SensorChoice. A read that fails during the search only keeps a candidate from matching and is
 * not reported.
 */
#include "sensors/sensor_discovery.h"

#include <algorithm>
#include <functional>
#include <map>

#include "sensors/kernel_values.h"

namespace Thermolyx {

namespace {

constexpr char kHwmon[] = "sys/class/hwmon";
constexpr char kThermal[] = "sys/class/thermal";
constexpr char kPowercap[] = "sys/class/powercap";

// A failed read gives "", which matches no driver, label or type searched for here.
std::string FirstLine(const FileRead& read) {
    if (!read.text) {
        return {};
    }
    return read.text->substr(0, read.text->find('\n'));
}

// rfind anchored at 0 compares only at the start, so "package-0" starts with "package-" and
// "xpackage-" does not.
bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// A hwmon device: its folder and driver name, and its channels of one kind ("temp",
// "energy") by label.
struct HwmonDevice {
    std::string folder;
    std::string name;
};

// Lists every hwmon folder with the first line of its name file. A device whose name cannot be
// read gets "" and is never chosen.
std::vector<HwmonDevice> HwmonDevices(const SensorFiles& files) {
    std::vector<HwmonDevice> devices;
    for (const std::string& entry : files.List(kHwmon)) {
        const std::string folder = std::string(kHwmon) + "/" + entry;
        devices.push_back({folder, FirstLine(files.Read(folder + "/name"))});
    }
    return devices;
}

// The channel whose label file reads `label`, e.g. temp3_label "Tdie" gives temp3_input.
std::vector<SensorInput> LabelledInputs(const SensorFiles& files, const HwmonDevice& device, const std::string& kind,
                                        const std::function<bool(const std::string&)>& wanted) {
    std::vector<SensorInput> inputs;
    // The folder listing is sorted, so the inputs come in name order, for example temp1 before
    // temp2.
    for (const std::string& entry : files.List(device.folder)) {
        const std::string suffix = "_label";
        // An entry must start with the kind and end in "_label" with something in between.
        // "temp3_label" passes; "temp3_input" and "energy1_label" (for kind "temp") do not.
        if (!StartsWith(entry, kind) || entry.size() <= suffix.size() ||
            entry.compare(entry.size() - suffix.size(), suffix.size(), suffix) != 0) {
            continue;
        }
        const std::string label = FirstLine(files.Read(device.folder + "/" + entry));
        if (wanted(label)) {
            const std::string channel = entry.substr(0, entry.size() - suffix.size());
            // Swaps "_label" for "_input" to name the value file. Hwmon channels carry no wrap
            // range, so wrapsAt is 0.
            inputs.push_back({device.folder + "/" + channel + "_input", label, 0});
        }
    }
    return inputs;
}

// Collects the wanted channels from every device with the driver's name, so that two sockets give
// two inputs.
std::vector<SensorInput> TempInputs(const SensorFiles& files, const std::vector<HwmonDevice>& devices,
                                    const std::string& driver, const std::vector<std::string>& labelsByPreference,
                                    bool labelIsPrefix) {
    std::vector<SensorInput> inputs;
    for (const HwmonDevice& device : devices) {
        if (device.name != driver) {
            continue;
        }
        // Per device the first label present wins, so a Tdie hides its Tctl.
        for (const std::string& label : labelsByPreference) {
            auto found = LabelledInputs(files, device, "temp", [&](const std::string& text) {
                // With prefix matching, "Package id " takes "Package id 0" and "Package id 1"
                // alike.
                return labelIsPrefix ? StartsWith(text, label) : text == label;
            });
            if (!found.empty()) {
                inputs.insert(inputs.end(), found.begin(), found.end());
                break;
            }
        }
    }
    return inputs;
}

}  // namespace

SensorChoice ChooseTemperature(const SensorFiles& files) {
    const std::vector<HwmonDevice> devices = HwmonDevices(files);
    struct Rule {
        const char* driver;
        std::vector<std::string> labels;
        bool prefix;
    };
    // The order is the preference: coretemp first, then k10temp, then zenpower.
    const Rule rules[] = {
        {"coretemp", {"Package id "}, true},
        {"k10temp", {"Tdie", "Tctl"}, false},
        {"zenpower", {"Tdie"}, false},
    };
    for (const Rule& rule : rules) {
        SensorChoice choice{rule.driver, TempInputs(files, devices, rule.driver, rule.labels, rule.prefix)};
        if (choice.Found()) {
            return choice;
        }
    }
    // The zone's folder name, such as "thermal_zone3", serves as the label, and its temp file is
    // read as millidegrees like the hwmon inputs.
    SensorChoice zones{"thermal zone x86_pkg_temp", {}};
    for (const std::string& entry : files.List(kThermal)) {
        const std::string folder = std::string(kThermal) + "/" + entry;
        if (StartsWith(entry, "thermal_zone") && FirstLine(files.Read(folder + "/type")) == "x86_pkg_temp") {
            zones.inputs.push_back({folder + "/temp", entry, 0});
        }
    }
    // With no zone found, an empty choice is returned rather than the named driver with no inputs,
    // so callers see no source at all.
    return zones.Found() ? zones : SensorChoice{};
}

SensorChoice ChoosePower(const SensorFiles& files) {
    // A package can show twice, through the MSR interface (intel-rapl:N) and the MMIO
    // one (intel-rapl-mmio:N) of the same counter: each package-N counts once,
    // through the MSR zone where both are there.
    std::map<std::string, SensorInput> packages;
    // Sub-zones also have name files, but theirs do not start with "package-" and are skipped.
    for (const std::string& entry : files.List(kPowercap)) {
        const std::string folder = std::string(kPowercap) + "/" + entry;
        const std::string name = FirstLine(files.Read(folder + "/name"));
        if (!StartsWith(name, "package-")) {
            continue;
        }
        // Sorted, "intel-rapl-mmio:0" comes before "intel-rapl:0" because '-' sorts before ':'.
        // The MMIO zone is stored first, and the MSR zone then overwrites it. An MMIO zone seen
        // after its MSR twin is skipped.
        const bool mmio = entry.find("mmio") != std::string::npos;
        const auto known = packages.find(name);
        if (known != packages.end() && mmio) {
            continue;
        }
        // An unreadable or unparsable range leaves wrapsAt 0, so a counter that goes back then
        // gives no power for that sample.
        const std::uint64_t wrapsAt = ParseCounter(FirstLine(files.Read(folder + "/max_energy_range_uj"))).value_or(0);
        packages[name] = SensorInput{folder + "/energy_uj", name, wrapsAt};
    }
    if (!packages.empty()) {
        SensorChoice choice{"powercap", {}};
        // The map keeps the inputs ordered by package name and holds each package once.
        for (const auto& [name, input] : packages) {
            choice.inputs.push_back(input);
        }
        return choice;
    }
    // The hwmon devices are listed again for each driver. Sockets from every matching device are
    // summed, and the first driver with any socket wins.
    for (const char* driver : {"zenergy", "amd_energy"}) {
        SensorChoice choice{driver, {}};
        for (const HwmonDevice& device : HwmonDevices(files)) {
            if (device.name == driver) {
                auto sockets = LabelledInputs(files, device, "energy",
                                              [](const std::string& label) { return StartsWith(label, "Esocket"); });
                choice.inputs.insert(choice.inputs.end(), sockets.begin(), sockets.end());
            }
        }
        if (choice.Found()) {
            return choice;
        }
    }
    return {};
}

// Always found: one input, the root-relative "proc/stat", labelled "cpu".
SensorChoice ChooseUsage() { return SensorChoice{"/proc/stat", {{"proc/stat", "cpu", 0}}}; }

}  // namespace Thermolyx
