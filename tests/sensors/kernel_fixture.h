#pragma once

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "sensors/sensor_files.h"
#include "temp_folder.h"

// A machine's /sys and /proc as the kernel lays them out, built in a temporary folder:
// class entries are symbolic links into /sys/devices, as on a real machine, so the
// sensors follow links as they must there.
class KernelFixture {
public:
    struct Channel {
        std::string label;  // empty: the channel has no label file
        std::string value;  // millidegrees, or microjoules for an energy channel
    };

    // sys/class/hwmon/hwmon<index> -> sys/devices/<device>/hwmon/hwmon<index>, with
    // temp<N>_label/_input (or energy<N>_...) for the channels, numbered from 1.
    void AddHwmon(int index, const std::string& device, const std::string& name, const std::string& kind,
                  const std::vector<Channel>& channels);
    // sys/class/thermal/thermal_zone<index> with its type and temp.
    void AddThermalZone(int index, const std::string& type, const std::string& milliCelsius);
    // A powercap zone such as "intel-rapl:0" (a subzone "intel-rapl:0:0" lives inside
    // its parent's folder) with name, energy_uj and max_energy_range_uj.
    void AddPowercapZone(const std::string& zone, const std::string& name, std::uint64_t energy,
                         std::uint64_t wrapsAt);
    void SetEnergy(const std::string& zone, std::uint64_t energy);
    void SetProcStat(const std::string& cpuLine);
    // Writes `text` to `relative` (below the root), making folders.
    void Write(const std::string& relative, const std::string& text);

    const std::filesystem::path& Root() const { return folder_.Path(); }

private:
    std::filesystem::path PowercapFolder(const std::string& zone) const;

    TempFolder folder_;
};

// The fixture's files, with some that the daemon's user may not read: the tests run
// as root, whom no mode bit stops.
class DeniedFiles final : public Thermolyx::SensorFiles {
public:
    DeniedFiles(const Thermolyx::SensorFiles& files, std::set<std::string> denied)
        : files_(files), denied_(std::move(denied)) {}
    Thermolyx::FileRead Read(const std::string& path) const override;
    std::vector<std::string> List(const std::string& folder) const override { return files_.List(folder); }
    void Deny(std::set<std::string> denied) { denied_ = std::move(denied); }

private:
    const Thermolyx::SensorFiles& files_;
    std::set<std::string> denied_;
};
