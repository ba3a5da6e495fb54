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

namespace {

// Calls `visit` with the id of each process named `name`; false when the process
// list cannot be read.
template <typename Visit>
bool ForEachProcessNamed(const wchar_t* name, Visit visit) {
    Base::UniqueFileHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) {
        return false;
    }
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL more = ::Process32FirstW(snapshot.Get(), &entry); more; more = ::Process32NextW(snapshot.Get(), &entry)) {
        if (::CompareStringOrdinal(entry.szExeFile, -1, name, -1, TRUE) == CSTR_EQUAL) {
            visit(entry.th32ProcessID);
        }
    }
    return true;
}

}  // namespace

bool KillProcessByName(const wchar_t* name) {
    const std::string shownName = Base::EncodeUtf8(name);
    const bool listed = ForEachProcessNamed(name, [&](DWORD id) {
        const std::string what = shownName + " (process " + std::to_string(id) + ")";
        Base::UniqueHandle process(::OpenProcess(PROCESS_ALL_ACCESS, FALSE, id));
        if (process && ::TerminateProcess(process.Get(), 0)) {
            LogLine("stopped " + what);
        } else {
            LogFailure("could not stop " + what, ::GetLastError());
        }
    });
    if (!listed) {
        LogFailure("could not list the processes to stop " + shownName, ::GetLastError());
    }
    return listed;
}

namespace Thermolyx {

bool IsProcessRunning(const wchar_t* name) {
    bool found = false;
    ForEachProcessNamed(name, [&](DWORD) { found = true; });
    return found;
}

}  // namespace Thermolyx

void LaunchSensorServer() { LaunchSensorServer(Base::ProgramFolder(), IsWin10OrLater()); }

void LaunchSensorServer(const std::wstring& programFolder, bool win10OrLater) {
    std::wstring commandLine = SensorServerCommandLine(programFolder, win10OrLater);
    STARTUPINFOW startup = {};
    PROCESS_INFORMATION created = {};
    if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &created)) {
        LogFailure("sensor server not started: " + Base::EncodeUtf8(commandLine), ::GetLastError());
        return;
    }
    Base::UniqueHandle process(created.hProcess);
    Base::UniqueHandle thread(created.hThread);
    LogLine("sensor server started: " + Base::EncodeUtf8(commandLine) + " (process " +
            std::to_string(created.dwProcessId) + ")");
}
