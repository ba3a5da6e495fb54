#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Thermolyx {

// One read of a kernel file: its text, or the errno value that kept it back.
struct FileRead {
    std::optional<std::string> text;
    int error = 0;
};

// The kernel's files as the sensors see them, by paths relative to a root such as
// "sys/class/hwmon/hwmon0/name". The daemon reads "/" (or --root), the Windows
// stand-in server the host's files behind Z:, the tests wrap a fixture tree.
class SensorFiles {
public:
    // Enough for every sysfs attribute and for the first line of /proc/stat.
    static constexpr std::size_t kReadLimit = 4096;

    virtual ~SensorFiles() = default;
    // At most kReadLimit bytes from the start of the file.
    virtual FileRead Read(const std::string& path) const = 0;
    // The names in a folder, sorted; none for a folder that is not there.
    virtual std::vector<std::string> List(const std::string& folder) const = 0;
};

// The files below a folder of this machine.
class RootedFiles final : public SensorFiles {
public:
    explicit RootedFiles(std::filesystem::path root);

    FileRead Read(const std::string& path) const override;
    std::vector<std::string> List(const std::string& folder) const override;

private:
    std::filesystem::path root_;
    std::string prefix_;  // the root with a separator, to which relative paths are appended
};

}  // namespace Thermolyx
