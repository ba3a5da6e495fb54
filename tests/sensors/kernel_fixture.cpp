/*
 * Lays out a fake machine under the fixture's temporary root. Every file goes through Write, which
 * writes a sibling ".fresh" file and renames it over the target. AddHwmon, AddThermalZone and
 * AddPowercapZone put their files under sys/devices and then link the class entry to that folder
 * with a relative directory symlink. SetEnergy and SetProcStat rewrite a single file between
 * samples. DeniedFiles wraps any SensorFiles so that chosen paths are refused.
 */
#include "kernel_fixture.h"

#include <cerrno>
#include <fstream>

namespace {

// The link's folder is made first; the target stays relative, so it resolves from the link's own
// folder inside the root.
void Link(const std::filesystem::path& target, const std::filesystem::path& link) {
    std::filesystem::create_directories(link.parent_path());
    std::filesystem::create_directory_symlink(target, link);
}

}  // namespace

void KernelFixture::Write(const std::string& relative, const std::string& text) {
    const std::filesystem::path path = Root() / relative;
    std::filesystem::create_directories(path.parent_path());
    // Replaced, not rewritten in place: a reader never sees a half-written value.
    const std::filesystem::path fresh = path.string() + ".fresh";
    std::ofstream(fresh, std::ios::binary) << text;
    std::filesystem::rename(fresh, path);
}

void KernelFixture::AddHwmon(int index, const std::string& device, const std::string& name, const std::string& kind,
                             const std::vector<Channel>& channels) {
    const std::string hwmon = "hwmon" + std::to_string(index);
    const std::string folder = "sys/devices/" + device + "/hwmon/" + hwmon;
    Write(folder + "/name", name + "\n");
    for (std::size_t i = 0; i < channels.size(); ++i) {
        const std::string channel = folder + "/" + kind + std::to_string(i + 1);
        if (!channels[i].label.empty()) {  // drivers such as acpitz label nothing
            Write(channel + "_label", channels[i].label + "\n");
        }
        Write(channel + "_input", channels[i].value + "\n");
    }
    // From sys/class/hwmon, two levels up is sys, so the link lands on
    // sys/devices/<device>/hwmon/hwmon<index>.
    Link("../../devices/" + device + "/hwmon/" + hwmon, Root() / "sys/class/hwmon" / hwmon);
}

void KernelFixture::AddThermalZone(int index, const std::string& type, const std::string& milliCelsius) {
    const std::string zone = "thermal_zone" + std::to_string(index);
    Write("sys/devices/virtual/thermal/" + zone + "/type", type + "\n");
    Write("sys/devices/virtual/thermal/" + zone + "/temp", milliCelsius + "\n");
    Link("../../devices/virtual/thermal/" + zone, Root() / "sys/class/thermal" / zone);
}

std::filesystem::path KernelFixture::PowercapFolder(const std::string& zone) const {
    // intel-rapl:0:1 lives in intel-rapl:0, which lives in the control type's folder.
    const std::string control = zone.substr(0, zone.find(':'));
    std::filesystem::path folder = std::filesystem::path("sys/devices/virtual/powercap") / control;
    // Trace for "intel-rapl:0:1": control is "intel-rapl", the loop starts at the second colon and
    // adds "intel-rapl:0", giving .../powercap/intel-rapl/intel-rapl:0/intel-rapl:0:1; a zone with
    // a single colon skips the loop.
    for (std::size_t colon = zone.find(':', zone.find(':') + 1); colon != std::string::npos;
         colon = zone.find(':', colon + 1)) {
        folder /= zone.substr(0, colon);
    }
    return folder / zone;
}

void KernelFixture::AddPowercapZone(const std::string& zone, const std::string& name, std::uint64_t energy,
                                    std::uint64_t wrapsAt) {
    const std::filesystem::path folder = PowercapFolder(zone);
    Write((folder / "name").string(), name + "\n");
    Write((folder / "energy_uj").string(), std::to_string(energy) + "\n");
    Write((folder / "max_energy_range_uj").string(), std::to_string(wrapsAt) + "\n");
    Write((folder / "enabled").string(), "1\n");
    // Relative to sys, the folder is devices/virtual/powercap/..., and ../../ climbs from
    // sys/class/powercap back to sys.
    Link(std::filesystem::path("../../") / folder.lexically_relative("sys"), Root() / "sys/class/powercap" / zone);
}

void KernelFixture::SetEnergy(const std::string& zone, std::uint64_t energy) {
    Write((PowercapFolder(zone) / "energy_uj").string(), std::to_string(energy) + "\n");
}

void KernelFixture::SetProcStat(const std::string& cpuLine) {
    // The caller's line comes first, followed by a per-CPU line and other lines that a parser must
    // pass over.
    Write("proc/stat", cpuLine + "\ncpu0 1 0 1 10 0 0 0 0 0 0\nintr 12345 0 0\nctxt 999\n");
}

Thermolyx::FileRead DeniedFiles::Read(const std::string& path) const {
    // The path is matched as the exact string given to Read, so a denied path must be spelled as
    // the sensors ask for it; List is never filtered.
    if (denied_.count(path) != 0) {
        return {std::nullopt, EACCES};
    }
    return files_.Read(path);
}
