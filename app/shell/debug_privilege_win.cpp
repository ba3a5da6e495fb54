/*
 * Opens this process's token, looks up the debug privilege's identifier and asks to enable it,
 * reporting true only when the adjustment left no error.
 */
#include "shell/debug_privilege_win.h"

#include <windows.h>

#include "base/win/handles.h"

bool EnableDebugPrivilege() {
    HANDLE rawToken = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES, &rawToken)) {
        return false;
    }
    const Base::UniqueHandle token(rawToken);
    TOKEN_PRIVILEGES privileges = {};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    if (!::LookupPrivilegeValueW(nullptr, SE_DEBUG_NAME, &privileges.Privileges[0].Luid)) {
        return false;
    }
    // Succeeds also when the token lacks the privilege; only the last error tells.
    ::AdjustTokenPrivileges(token.Get(), FALSE, &privileges, sizeof(privileges), nullptr, nullptr);
    // When the token lacks the privilege, the last error is ERROR_NOT_ALL_ASSIGNED, so this
    // returns false.
    return ::GetLastError() == ERROR_SUCCESS;
}
