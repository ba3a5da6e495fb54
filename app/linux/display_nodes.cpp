/*
 * Finds the hidraw nodes whose uevent names the display's vendor and product, and tells for each
 * whether its node exists, whether this user may read and write it, and which other processes hold
 * it open. FindDisplayNodes lists ROOT/sys/class/hidraw through the SensorFiles and parses each
 * node's uevent with ParseHidIds. It then checks ROOT/dev with access() and walks ROOT/proc
 * through HoldersOf. Every path is taken below the given root, so the same code can read a staged
 * tree as well as the live one.
 */
#include "linux/display_nodes.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <system_error>

#include "pipeline/display_ids.h"

namespace Thermolyx {

namespace {

// Only all-digit names under proc are process ids; an empty name is rejected, as are entries such
// as "self".
bool AllDigits(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// The whole text must be hex: "00FF" gives 255, while "00FF " or "" gives nothing, and so does a
// value too large for unsigned.
std::optional<unsigned> Hex(std::string_view text) {
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

// Only the first line that starts with HID_ID= is used. The field before the first colon is
// skipped, the vendor lies between the two colons and the product follows the second. A malformed
// HID_ID line gives nothing, without looking at later lines.
std::optional<HidIds> ParseHidIds(std::string_view uevent) {
    constexpr std::string_view kKey = "HID_ID=";
    std::size_t at = 0;
    while (at < uevent.size()) {
        // The last line may lack a newline: find then returns npos and the min clamps the end to
        // the text's size.
        const std::size_t end = std::min(uevent.find('\n', at), uevent.size());
        const std::string_view line = uevent.substr(at, end - at);
        at = end + 1;
        if (line.substr(0, kKey.size()) != kKey) {
            continue;
        }
        const std::string_view ids = line.substr(kKey.size());
        const std::size_t first = ids.find(':');
        const std::size_t second = ids.find(':', first + 1);
        if (first == std::string_view::npos || second == std::string_view::npos) {
            return std::nullopt;
        }
        const auto vendor = Hex(ids.substr(first + 1, second - first - 1));
        // The product runs to the end of the line, so any trailing character makes Hex, and so the
        // whole parse, fail.
        const auto product = Hex(ids.substr(second + 1));
        if (!vendor || !product) {
            return std::nullopt;
        }
        return HidIds{*vendor, *product};
    }
    return std::nullopt;
}

// A process whose fd folder cannot be read (another user's) is skipped silently. An error while
// listing proc itself ends the scan with the holders found so far.
std::vector<std::string> HoldersOf(const std::filesystem::path& root, const std::string& device) {
    std::vector<std::string> holders;
    const std::string self = std::to_string(::getpid());
    std::error_code error;
    for (std::filesystem::directory_iterator process(root / "proc", error), end; !error && process != end;
         process.increment(error)) {
        const std::string pid = process->path().filename().string();
        if (!AllDigits(pid) || pid == self) {
            continue;
        }
        std::error_code fdError;
        for (std::filesystem::directory_iterator fd(process->path() / "fd", fdError), fdEnd; !fdError && fd != fdEnd;
             fd.increment(fdError)) {
            std::error_code linkError;
            // The link text is compared exactly with `device`, the path as processes see it, not
            // the path below the root.
            if (std::filesystem::read_symlink(fd->path(), linkError).string() != device || linkError) {
                continue;
            }
            FileRead name = RootedFiles(root).Read("proc/" + pid + "/comm");
            // The name is cut at its newline; "?" stands in when the comm file cannot be read.
            std::string comm = name.text ? name.text->substr(0, name.text->find('\n')) : "?";
            holders.push_back(pid + " (" + comm + ")");
            // One entry per process, however many descriptors it has on the node.
            break;
        }
    }
    return holders;
}

std::vector<DisplayNode> FindDisplayNodes(const SensorFiles& files, const std::filesystem::path& root) {
    std::vector<DisplayNode> nodes;
    for (const std::string& entry : files.List("sys/class/hidraw")) {
        const FileRead uevent = files.Read("sys/class/hidraw/" + entry + "/device/uevent");
        const auto ids = uevent.text ? ParseHidIds(*uevent.text) : std::nullopt;
        // A node whose uevent is unreadable or lacks a valid HID_ID line is skipped, like one from
        // another device.
        if (!ids || static_cast<std::int32_t>(ids->vendor) != kDisplayVendorId ||
            static_cast<std::int32_t>(ids->product) != kDisplayProductId) {
            continue;
        }
        DisplayNode node;
        node.device = "/dev/" + entry;
        const std::filesystem::path path = root / ("dev/" + entry);
        std::error_code error;
        // An error while checking counts as absent, and the access check below is then skipped.
        node.present = std::filesystem::exists(path, error);
        if (node.present && ::access(path.c_str(), R_OK | W_OK) != 0) {
            // errno is kept at once, before any other call can change it.
            node.accessError = errno;
        }
        node.holders = HoldersOf(root, node.device);
        nodes.push_back(std::move(node));
    }
    return nodes;
}

}  // namespace Thermolyx
