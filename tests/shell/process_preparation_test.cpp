#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <vector>

#include "base/win/handles.h"
#include "shell/debug_privilege_win.h"
#include "shell/dpi_awareness_win.h"

namespace {

using Thermolyx::DeclareDpiAwarenessFor;

// Awareness cannot be taken back, so one test walks both screens in this order.
TEST(DeclareDpiAwarenessFor, LeavesALargeScreenToTheSystemAndDeclaresASmallOne) {
    if (::IsProcessDPIAware()) {
        // No manifest declares it for the test program; Wine 8 makes every process
        // system-aware from its start, so there the declaration cannot be seen.
        GTEST_SKIP() << "the process is DPI-aware before any declaration";
    }
    EXPECT_FALSE(DeclareDpiAwarenessFor(1920, 1080));
    EXPECT_FALSE(::IsProcessDPIAware());
    EXPECT_TRUE(DeclareDpiAwarenessFor(1366, 768));
    EXPECT_TRUE(::IsProcessDPIAware());
}

LUID DebugPrivilegeId() {
    LUID id = {};
    ::LookupPrivilegeValueW(nullptr, SE_DEBUG_NAME, &id);
    return id;
}

// The debug privilege's attributes in the process token; nothing if the token lacks it.
std::optional<DWORD> DebugPrivilegeAttributes() {
    HANDLE raw = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &raw)) {
        return std::nullopt;
    }
    const Base::UniqueHandle token(raw);
    DWORD size = 0;
    ::GetTokenInformation(token.Get(), TokenPrivileges, nullptr, 0, &size);
    std::vector<unsigned char> buffer(size);
    if (!::GetTokenInformation(token.Get(), TokenPrivileges, buffer.data(), size, &size)) {
        return std::nullopt;
    }
    const auto* privileges = reinterpret_cast<const TOKEN_PRIVILEGES*>(buffer.data());
    const LUID debug = DebugPrivilegeId();
    for (DWORD i = 0; i < privileges->PrivilegeCount; ++i) {
        const LUID_AND_ATTRIBUTES& entry = privileges->Privileges[i];
        if (entry.Luid.LowPart == debug.LowPart && entry.Luid.HighPart == debug.HighPart) {
            return entry.Attributes;
        }
    }
    return std::nullopt;
}

void SetDebugPrivilege(DWORD attributes) {
    HANDLE raw = nullptr;
    ASSERT_TRUE(::OpenProcessToken(::GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES, &raw));
    const Base::UniqueHandle token(raw);
    TOKEN_PRIVILEGES privileges = {};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Luid = DebugPrivilegeId();
    privileges.Privileges[0].Attributes = attributes;
    ASSERT_TRUE(::AdjustTokenPrivileges(token.Get(), FALSE, &privileges, sizeof(privileges), nullptr, nullptr));
}

TEST(EnableDebugPrivilege, EnablesThePrivilegeTheTokenHolds) {
    ASSERT_TRUE(DebugPrivilegeAttributes().has_value()) << "the token of an administrator holds the privilege";
    SetDebugPrivilege(0);
    ASSERT_EQ(*DebugPrivilegeAttributes() & SE_PRIVILEGE_ENABLED, 0u);

    EXPECT_TRUE(EnableDebugPrivilege());
    EXPECT_NE(*DebugPrivilegeAttributes() & SE_PRIVILEGE_ENABLED, 0u);
}

}  // namespace
