#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace Thermolyx {

inline constexpr wchar_t kSensorServerExe[] = L"SensovoServer.exe";

// One process of the system's list, with the session it runs in.
struct ProcessRow {
    DWORD id = 0;
    DWORD session = 0;
    std::wstring exeName;
};

// The system's process list; nothing when it cannot be read. A process whose
// session cannot be asked is left out: it is nobody's to stop.
std::optional<std::vector<ProcessRow>> ListProcesses();

// The session the program runs in: each user's program owns the server of its own
// session, as the single-instance mutex and the sensor block are per session.
DWORD OwnSession();

// The ids of the rows named `name` (ignoring case) that run in `session`, in order.
std::vector<DWORD> ProcessesNamedInSession(const std::vector<ProcessRow>& rows, const wchar_t* name, DWORD session);

// Whether a process named `name` (ignoring case) runs in the program's session. False
// also when the process list cannot be read.
bool IsProcessRunning(const wchar_t* name);

}  // namespace Thermolyx

// Terminates every process of the program's session whose executable name equals
// `name`, ignoring letter case, so copies left over from earlier runs go too; another
// user's are left alone. True when the process list could be read, whether or not
// anything matched.
bool KillProcessByName(const wchar_t* name);

// Starts the server build for this Windows version from the program's folder:
// "Sensovo" on Windows 10 and later, "SensovoWin7" before. Keeps no handle; a server
// that cannot start is left for the server watch to try again. Logs nothing: the
// outcome comes back as a log line ("sensor server started: ..." or "sensor server
// not started: ...: error N: ..."), since the watch logs its restarts sparingly.
std::string LaunchSensorServer();

// The same with the program folder (trailing backslash) and the version answer given.
std::string LaunchSensorServer(const std::wstring& programFolder, bool win10OrLater);
