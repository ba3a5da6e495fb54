#include "sensors/sensor_files.h"

#include <fcntl.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <utility>

#include "base/unique_fd.h"

namespace Thermolyx {

namespace {

#ifdef _WIN32
constexpr int kOpenFlags = O_BINARY;
#else
constexpr int kOpenFlags = O_CLOEXEC;
#endif

}  // namespace

RootedFiles::RootedFiles(std::filesystem::path root) : root_(std::move(root)), prefix_(root_.string()) {
    if (prefix_.empty() || (prefix_.back() != '/' && prefix_.back() != '\\')) {
        prefix_ += '/';
    }
}

FileRead RootedFiles::Read(const std::string& path) const {
    // Plain descriptors and one read into the stack: the daemon reads three files a
    // second for days, and a stream would add a buffer, a stat and a second read each.
    const std::string full = prefix_ + path;
    const Base::UniqueFd fd(::open(full.c_str(), O_RDONLY | kOpenFlags));
    if (!fd) {
        return {std::nullopt, errno};
    }
    char buffer[kReadLimit];
    // sysfs hands out an attribute in one read, and the first line of /proc/stat fits.
    const auto got = ::read(fd.Get(), buffer, sizeof(buffer));
    // sysfs can refuse the read of an attribute it opened (a driver error).
    if (got < 0) {
        return {std::nullopt, errno};
    }
    return {std::string(buffer, static_cast<std::size_t>(got)), 0};
}

std::vector<std::string> RootedFiles::List(const std::string& folder) const {
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator it(root_ / folder, error), end; !error && it != end; it.increment(error)) {
        names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace Thermolyx
