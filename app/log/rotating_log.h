#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string_view>

namespace Thermolyx {

// Lines in a file that never grows past `maxFileBytes`. A line that would pass the
// limit first moves the file aside as the previous one, replacing the one before, so
// the two files together hold at most twice the limit. Each line is appended with its
// own open and close: lines are rare, and a user may delete or copy the files at any
// time. Any thread may append.
class RotatingLog {
public:
    RotatingLog(std::filesystem::path current, std::filesystem::path previous, std::uintmax_t maxFileBytes);

    // Appends `line` and a line end; a line longer than the limit is cut at a UTF-8
    // character boundary. False when nothing could be written (the folder is missing
    // or read-only, the disk full, the file held by another program): the caller
    // carries on all the same.
    bool Append(std::string_view line);

private:
    bool MakeRoomFor(std::uintmax_t bytes);

    const std::filesystem::path current_;
    const std::filesystem::path previous_;
    const std::uintmax_t maxFileBytes_;
    std::mutex lock_;
};

}  // namespace Thermolyx
