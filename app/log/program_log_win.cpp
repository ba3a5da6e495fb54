#include "log/program_log_win.h"

#include <filesystem>
#include <memory>
#include <mutex>

#include "base/timestamp.h"
#include "log/rotating_log.h"
#include "log/windows_error_text_win.h"

namespace Thermolyx {

namespace {

// Two files of half a megabyte each keep the whole log under 1 MB.
constexpr std::uintmax_t kMaxFileBytes = 512 * 1024;

struct ProgramLog {
    std::mutex lock;
    std::shared_ptr<RotatingLog> log;
};

ProgramLog& TheLog() {
    static ProgramLog instance;
    return instance;
}

}  // namespace

void StartProgramLog(const std::wstring& folder) {
    const DWORD callerError = ::GetLastError();
    const std::filesystem::path root(folder);
    std::error_code ignored;
    std::filesystem::create_directories(root, ignored);  // a folder that cannot be made fails each line quietly
    auto log = std::make_shared<RotatingLog>(root / L"Thermolyx.log", root / L"Thermolyx.previous.log", kMaxFileBytes);
    ProgramLog& program = TheLog();
    {
        std::lock_guard guard(program.lock);
        program.log = std::move(log);
    }
    ::SetLastError(callerError);
}

void LogLine(std::string_view text) {
    const DWORD callerError = ::GetLastError();
    std::shared_ptr<RotatingLog> log;
    {
        ProgramLog& program = TheLog();
        std::lock_guard guard(program.lock);
        log = program.log;
    }
    if (log) {
        std::string line = Base::LocalTimestamp();
        line += ' ';
        line += text;
        log->Append(line);
    }
    ::SetLastError(callerError);
}

void LogFailure(std::string_view what, DWORD code) { LogLine(FailureLine(what, code)); }

std::string FailureLine(std::string_view what, DWORD code) {
    const DWORD callerError = ::GetLastError();
    std::string line(what);
    line += ": ";
    line += WindowsErrorText(code);  // FormatMessage sets its own error for a code without text
    ::SetLastError(callerError);
    return line;
}

}  // namespace Thermolyx
