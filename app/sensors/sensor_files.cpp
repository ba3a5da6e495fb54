#include "sensors/sensor_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>
#include <utility>

namespace Thermolyx {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

RootedFiles::RootedFiles(std::filesystem::path root) : root_(std::move(root)) {}

FileRead RootedFiles::Read(const std::string& path) const {
    errno = 0;
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen((root_ / path).string().c_str(), "rb"));
    if (!file) {
        return {std::nullopt, errno != 0 ? errno : ENOENT};
    }
    // sysfs hands out an attribute in one read; the loop is for /proc and plain files.
    std::string text(kReadLimit, '\0');
    std::size_t got = 0;
    while (got < text.size()) {
        const std::size_t n = std::fread(text.data() + got, 1, text.size() - got, file.get());
        if (n == 0) {
            break;
        }
        got += n;
    }
    if (std::ferror(file.get()) != 0) {
        // sysfs answers a read it refuses (a driver error, an attribute without data)
        // with an error after a successful open.
        return {std::nullopt, errno != 0 ? errno : EIO};
    }
    text.resize(got);
    return {std::move(text), 0};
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
