#pragma once

#include <windows.h>

#include <chrono>
#include <optional>
#include <string>

#include "base/win/handles.h"

// A process a test starts. One still running when the object goes is ended and
// waited for, so no test leaves a program behind.
class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts `commandLine` (the program, quoted, as its first word); `folder` is its
    // current folder when given. False when the process could not be made.
    bool Start(const std::wstring& commandLine, const std::wstring& folder = {});
    // Waits up to `timeout`; the exit code once it has ended, nothing while it runs.
    std::optional<DWORD> Wait(std::chrono::milliseconds timeout) const;
    // Ends it with exit code 1 if it still runs, and waits until it is gone.
    void End();

    DWORD Id() const { return id_; }
    HANDLE Handle() const { return process_.Get(); }

private:
    Base::UniqueHandle process_;
    DWORD id_ = 0;
};

// `text` quoted for a command line (no quote may occur inside it).
std::wstring Quoted(const std::wstring& text);
