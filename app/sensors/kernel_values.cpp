/*
 * Parses the kernel's sensor texts into numbers and derives rates from two samples: processor busy
 * and total jiffies, millidegrees, and energy counters that may wrap. Every function gives nothing
 * rather than a number when the text, or the pair of samples, cannot support one.
 */
#include "sensors/kernel_values.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "base/trim_blanks.h"

namespace Thermolyx {

namespace {

// Accepts only a whole decimal number that fills the text left by Base::TrimBlanks. "42" gives 42,
// while "", "4 2" or "x" give nothing. For unsigned types "-1" gives nothing, and so does any
// value beyond Number's range.
template <typename Number>
std::optional<Number> ParseWhole(std::string_view text) {
    const std::string_view trimmed = Base::TrimBlanks(text);
    Number value = 0;
    const auto [end, error] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), value);
    if (trimmed.empty() || error != std::errc{} || end != trimmed.data() + trimmed.size()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<CpuTimes> ParseCpuTimes(std::string_view procStat) {
    if (procStat.substr(0, 4) != "cpu ") {
        return std::nullopt;
    }
    std::vector<std::uint64_t> fields;
    // Only the first line counts. With no newline, npos - 4 is still huge, so substr takes the
    // rest of the text.
    std::string_view rest = procStat.substr(4, procStat.find('\n') - 4);
    while (true) {
        // Skips the run of spaces before each field and stops once only spaces, or nothing,
        // remain.
        rest = rest.substr(std::min(rest.find_first_not_of(' '), rest.size()));
        if (rest.empty()) {
            break;
        }
        std::uint64_t value = 0;
        const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
        // A field that is not a number makes the whole line unusable.
        if (error != std::errc{}) {
            return std::nullopt;
        }
        fields.push_back(value);
        rest = rest.substr(static_cast<std::size_t>(end - rest.data()));
    }
    // Fewer than four fields leave no idle field to subtract.
    if (fields.size() < 4) {
        return std::nullopt;
    }
    CpuTimes times;
    // Guest time (fields 9 and 10) is already counted in user and nice.
    for (std::size_t i = 0; i < fields.size() && i < 8; ++i) {
        times.total += fields[i];
    }
    // Idle and iowait (fields 4 and 5) are the time not busy.
    const std::uint64_t idle = fields[3] + (fields.size() > 4 ? fields[4] : 0);
    // For "cpu  10 2 3 80 5 0 0 0 0 0", total counts the first eight fields, 100, and idle is 80 +
    // 5 = 85, so busy is 15.
    times.busy = times.total - idle;
    return times;
}

std::optional<float> UsageBetween(const CpuTimes& earlier, const CpuTimes& later) {
    // A total that did not grow, or a busy count that fell, gives nothing. Example: {busy 15,
    // total 100} followed by {45, 200} gives 100 * 30 / 100 = 30 percent.
    if (later.total <= earlier.total || later.busy < earlier.busy) {
        return std::nullopt;
    }
    const double busy = static_cast<double>(later.busy - earlier.busy);
    const double total = static_cast<double>(later.total - earlier.total);
    return static_cast<float>(100.0 * busy / total);
}

std::optional<float> ParseMilliCelsius(std::string_view text) {
    const std::optional<long> value = ParseWhole<long>(text);
    if (!value) {
        return std::nullopt;
    }
    // 45000 gives 45.0 and -5000 gives -5.0.
    return static_cast<float>(*value) / 1000.0f;
}

std::optional<std::uint64_t> ParseCounter(std::string_view text) { return ParseWhole<std::uint64_t>(text); }

std::optional<std::uint64_t> EnergyBetween(std::uint64_t earlier, std::uint64_t later, std::uint64_t wrapsAt) {
    if (later >= earlier) {
        return later - earlier;
    }
    // Past the range the counter starts again at 0 (as turbostat counts it).
    if (wrapsAt == 0 || earlier > wrapsAt) {
        return std::nullopt;
    }
    return wrapsAt - earlier + later;
}

std::optional<float> PowerBetween(std::uint64_t microjoules, double seconds) {
    // The negated test also refuses NaN. 25,000,000 microjoules over 1.0 s gives 25 W.
    if (!(seconds > 0.0)) {
        return std::nullopt;
    }
    return static_cast<float>(static_cast<double>(microjoules) / 1e6 / seconds);
}

}  // namespace Thermolyx
