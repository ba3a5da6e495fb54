/*
 * Reads and writes the settings file with plain POSIX calls. ReadConfigFile tells a missing file
 * apart from an unreadable one and parses whatever it read. WriteConfigFileAtomically writes a
 * sibling ".new" file, flushes it and renames it over the target, removing the temporary on each
 * failure. Failures come back as the path followed by the errno text.
 */
#include "linux/config_file_linux.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/unique_fd.h"

namespace Thermolyx {

namespace {

// A settings file is a few lines; more than this is not one.
constexpr std::size_t kLongestConfig = 64 * 1024;

// Reads errno when called, so it must run before any other call that can change errno; the write
// failures below call it before unlink for that reason.
std::string Failure(const std::string& what) { return what + ": " + std::strerror(errno); }

}  // namespace

ConfigFile ReadConfigFile(const std::string& path) {
    ConfigFile file;
    Base::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    // Only ENOENT counts as missing; any other open error, such as EACCES, becomes readError. In
    // both cases config keeps its defaults because parsing is skipped.
    if (!fd) {
        if (errno == ENOENT) {
            file.missing = true;
        } else {
            file.readError = Failure(path);
        }
        return file;
    }
    char buffer[4096];
    // The limit is checked before each read, so text can end up to 4095 bytes past kLongestConfig;
    // the rest of a longer file is never read and is ignored.
    while (file.text.size() < kLongestConfig) {
        const ssize_t got = ::read(fd.Get(), buffer, sizeof(buffer));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            file.readError = Failure(path);
            // A failed read discards the partial text, so the defaults stand and nothing half-read
            // is parsed.
            file.text.clear();
            return file;
        }
        if (got == 0) {
            break;
        }
        file.text.append(buffer, static_cast<std::size_t>(got));
    }
    file.config = ParseDaemonConfig(file.text);
    return file;
}

std::string WriteConfigFileAtomically(const std::string& path, const std::string& text) {
    // The temporary sits beside the target so the rename stays within one directory. O_TRUNC
    // empties a ".new" file left by an earlier failed write.
    const std::string temporary = path + ".new";
    Base::UniqueFd fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (!fd) {
        return Failure(temporary);
    }
    // The old file's mode survives the rename (an administrator may have narrowed it).
    struct stat old{};
    // When the target does not exist yet, the new file keeps the 0644 it was created with, less
    // the umask.
    if (::stat(path.c_str(), &old) == 0) {
        ::fchmod(fd.Get(), old.st_mode & 07777);
    }
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd.Get(), text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            const std::string failure = Failure(temporary);
            ::unlink(temporary.c_str());
            return failure;
        }
        written += static_cast<std::size_t>(n);
    }
    // Flushing before the rename puts the contents on disk before the name points at them.
    if (::fsync(fd.Get()) != 0) {
        const std::string failure = Failure(temporary);
        ::unlink(temporary.c_str());
        return failure;
    }
    // The descriptor is closed before the rename, so nothing is still open on the temporary when
    // it takes the target's name.
    fd.Reset();
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const std::string failure = Failure(path);
        ::unlink(temporary.c_str());
        return failure;
    }
    return {};
}

}  // namespace Thermolyx
