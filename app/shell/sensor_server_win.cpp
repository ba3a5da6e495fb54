/*
 * Finds, stops and starts sensor server processes by executable name, only within the program's
 * own session. ListProcesses takes one snapshot and pairs each process id with its session.
 * ProcessesNamedInSession filters those rows by name, and IsProcessRunning and KillProcessByName
 * both call it with OwnSession, so processes of other sessions never match. LaunchSensorServer
 * builds the command line from the program folder and the Windows version, and returns its outcome
 * as a log line instead of logging it.
 */
#include "shell/sensor_server_win.h"

#include <windows.h>
#include <tlhelp32.h>

#include "base/utf8_text.h"
#include "base/win/handles.h"
#include "base/win/program_folder_win.h"
#include "log/program_log_win.h"
#include "shell/program_paths.h"
#include "shell/windows_version_win.h"

using Thermolyx::LogFailure;
using Thermolyx::LogLine;
using Thermolyx::SensorServerCommandLine;

namespace Thermolyx {

std::optional<std::vector<ProcessRow>> ListProcesses() {
    Base::UniqueFileHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) {
        return std::nullopt;
    }
    std::vector<ProcessRow> rows;
    PROCESSENTRY32W entry = {};
    // The size field must be set before Process32FirstW, which rejects an entry without it.
    entry.dwSize = sizeof(entry);
    for (BOOL more = ::Process32FirstW(snapshot.Get(), &entry); more; more = ::Process32NextW(snapshot.Get(), &entry)) {
        DWORD session = 0;
        // When the session lookup fails, the row is dropped, so that process can be neither found
        // nor stopped here.
        if (::ProcessIdToSessionId(entry.th32ProcessID, &session)) {
            rows.push_back({entry.th32ProcessID, session, entry.szExeFile});
        }
    }
    return rows;
}

DWORD OwnSession() {
    DWORD session = 0;
    ::ProcessIdToSessionId(::GetCurrentProcessId(), &session);
    return session;
}

std::vector<DWORD> ProcessesNamedInSession(const std::vector<ProcessRow>& rows, const wchar_t* name, DWORD session) {
    std::vector<DWORD> ids;
    for (const ProcessRow& row : rows) {
        // Lengths of -1 compare up to the terminating NUL, and TRUE ignores case, so
        // "sensovoserver.EXE" matches kSensorServerExe when its session equals `session`.
        if (row.session == session && ::CompareStringOrdinal(row.exeName.c_str(), -1, name, -1, TRUE) == CSTR_EQUAL) {
            ids.push_back(row.id);
        }
    }
    return ids;
}

bool IsProcessRunning(const wchar_t* name) {
    const auto rows = ListProcesses();
    return rows && !ProcessesNamedInSession(*rows, name, OwnSession()).empty();
}

}  // namespace Thermolyx

bool KillProcessByName(const wchar_t* name) {
    const std::string shownName = Base::EncodeUtf8(name);
    const auto rows = Thermolyx::ListProcesses();
    if (!rows) {
        // The last error here is the one the failed snapshot left.
        LogFailure("could not list the processes to stop " + shownName, ::GetLastError());
        return false;
    }
    for (const DWORD id : Thermolyx::ProcessesNamedInSession(*rows, name, Thermolyx::OwnSession())) {
        const std::string what = shownName + " (process " + std::to_string(id) + ")";
        Base::UniqueHandle process(::OpenProcess(PROCESS_ALL_ACCESS, FALSE, id));
        // A process that cannot be opened or terminated is logged, and the loop goes on with the
        // next id.
        if (process && ::TerminateProcess(process.Get(), 0)) {
            LogLine("stopped " + what);
        } else {
            LogFailure("could not stop " + what, ::GetLastError());
        }
    }
    return true;
}

std::string LaunchSensorServer() { return LaunchSensorServer(Base::ProgramFolder(), IsWin10OrLater()); }

std::string LaunchSensorServer(const std::wstring& programFolder, bool win10OrLater) {
    std::wstring commandLine = SensorServerCommandLine(programFolder, win10OrLater);
    STARTUPINFOW startup = {};
    PROCESS_INFORMATION created = {};
    // The command line goes in as a writable buffer because CreateProcessW may change it in place.
    if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &created)) {
        return Thermolyx::FailureLine("sensor server not started: " + Base::EncodeUtf8(commandLine), ::GetLastError());
    }
    // Both handles close when the function returns, and the server process keeps running without
    // them.
    Base::UniqueHandle process(created.hProcess);
    Base::UniqueHandle thread(created.hThread);
    return "sensor server started: " + Base::EncodeUtf8(commandLine) + " (process " +
           std::to_string(created.dwProcessId) + ")";
}
