/*
 * Starts a child process for a test and keeps its handle and id, ending the process when the
 * object is destroyed. Start calls End first, so one object holds at most one process at a time.
 */
#include "child_process_win.h"

ChildProcess::~ChildProcess() { End(); }

bool ChildProcess::Start(const std::wstring& commandLine, const std::wstring& folder) {
    End();
    // CreateProcessW may write into its command line buffer, so it gets a mutable copy.
    std::wstring mutableLine = commandLine;
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION created = {};
    if (!::CreateProcessW(nullptr, mutableLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          folder.empty() ? nullptr : folder.c_str(), &startup, &created)) {
        return false;
    }
    process_.Reset(created.hProcess);
    // The primary thread's handle goes into a holder that lasts only until Start returns.
    Base::UniqueHandle thread(created.hThread);
    id_ = created.dwProcessId;
    return true;
}

std::optional<DWORD> ChildProcess::Wait(std::chrono::milliseconds timeout) const {
    // A timeout, a failed wait or no process at all each give nothing.
    if (!process_ || ::WaitForSingleObject(process_.Get(), static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0) {
        return std::nullopt;
    }
    DWORD code = 0;
    ::GetExitCodeProcess(process_.Get(), &code);
    return code;
}

void ChildProcess::End() {
    if (!process_) {
        return;
    }
    // A zero-length wait only asks whether the process still runs. Terminate is called only then,
    // followed by a wait of up to ten seconds.
    if (::WaitForSingleObject(process_.Get(), 0) == WAIT_TIMEOUT) {
        ::TerminateProcess(process_.Get(), 1);
        ::WaitForSingleObject(process_.Get(), 10000);
    }
    process_.Reset();
    id_ = 0;
}

std::wstring Quoted(const std::wstring& text) { return L"\"" + text + L"\""; }
