#include "log/rotating_log.h"

#include <fstream>
#include <string>
#include <system_error>
#include <utility>

namespace Thermolyx {

namespace {

// Windows' own editors of older systems show a bare line feed as nothing.
constexpr std::string_view kLineEnd = "\r\n";

// The longest head of `line` of at most `limit` bytes that ends on a character boundary.
std::string_view CutAtCharacter(std::string_view line, std::size_t limit) {
    if (line.size() <= limit) {
        return line;
    }
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80) {
        --end;  // `line[end]` continues the character that starts before it
    }
    return line.substr(0, end);
}

}  // namespace

RotatingLog::RotatingLog(std::filesystem::path current, std::filesystem::path previous, std::uintmax_t maxFileBytes)
    : current_(std::move(current)), previous_(std::move(previous)), maxFileBytes_(maxFileBytes) {}

bool RotatingLog::Append(std::string_view line) {
    const std::size_t room = maxFileBytes_ > kLineEnd.size() ? maxFileBytes_ - kLineEnd.size() : 0;
    std::string text(CutAtCharacter(line, room));
    text += kLineEnd;

    std::lock_guard guard(lock_);
    if (!MakeRoomFor(text.size())) {
        return false;
    }
    std::ofstream file(current_, std::ios::binary | std::ios::app);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    file.close();
    return !file.fail();
}

bool RotatingLog::MakeRoomFor(std::uintmax_t bytes) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(current_, error);
    if (error || size + bytes <= maxFileBytes_) {
        return true;  // no file yet, or room enough
    }
    std::filesystem::remove(previous_, error);
    std::filesystem::rename(current_, previous_, error);
    // A file that cannot be moved aside (another program holds it) takes no more
    // lines: the limit holds even then.
    return !error;
}

}  // namespace Thermolyx
