#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace Thermolyx {

// The log a user can send with a bug report: "Thermolyx.log" in `folder` (the work
// folder), with the lines before it in "Thermolyx.previous.log", at most 1 MB in the
// two. Creates the folder when it is missing. Until the program starts the log, lines
// go nowhere, so components run by tests leave nothing in a user's folder.
void StartProgramLog(const std::wstring& folder);

// One line, stamped with the local time. Any thread. Never fails the caller and
// leaves its GetLastError() as it was.
void LogLine(std::string_view text);

// `what` followed by the Windows error: "sensor server start failed: error 2: ...".
void LogFailure(std::string_view what, DWORD code);
// That line, for a caller that decides itself whether it goes into the log.
std::string FailureLine(std::string_view what, DWORD code);

}  // namespace Thermolyx
