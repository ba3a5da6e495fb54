/*
 * Tests two steps of preparing the process. DeclareDpiAwarenessForScreen is handed a DpiSystem
 * whose two functions are lambdas that log their calls, so each case checks both the result and
 * that the screen is read before any declaration. The debug-privilege test reads the token's entry
 * for that privilege, clears its enabled bit with AdjustTokenPrivileges, then expects
 * EnableDebugPrivilege to set it again. It needs a token that holds the privilege, as an
 * administrator's does.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "base/win/handles.h"
#include "shell/debug_privilege_win.h"
#include "shell/dpi_awareness_win.h"

namespace {

// The screen as the process sees it, then the declaration only for a small or
// scaled-down screen: what the system would then report is no longer the scaled size.
TEST(DeclareDpiAwarenessForScreen, ReadsTheScreenFirstAndDeclaresOnlyForASmallOne) {
    // From the table, a declaration follows when the width is below 1400 or the height below 800:
    // 1400 x 800 is not declared, while 1399 x 1080 and 2560 x 799 are.
    const struct {
        SIZE screen;
        bool declared;
    } cases[] = {
        {{1366, 768}, true},   // a small laptop screen
        {{1920, 1080}, false}, // 100 %: the system scales
        {{1280, 720}, true},   // 1920 x 1080 at 150 %, as the unaware process sees it
        {{1400, 800}, false},
        {{1399, 1080}, true},
        {{2560, 799}, true},
    };
    for (const auto& c : cases) {
        std::vector<std::string> calls;
        Thermolyx::DpiSystem system;
        // Both lambdas capture calls and c by reference, so they must only run inside the call
        // below, while this case's vector lives.
        system.screenSize = [&] {
            calls.push_back("screen size");
            return c.screen;
        };
        system.declareAware = [&] { calls.push_back("declare aware"); };
        EXPECT_EQ(Thermolyx::DeclareDpiAwarenessForScreen(system), c.declared) << c.screen.cx << " x " << c.screen.cy;
        const std::vector<std::string> expected =
            c.declared ? std::vector<std::string>{"screen size", "declare aware"} : std::vector<std::string>{"screen size"};
        EXPECT_EQ(calls, expected);
    }
}

// The privilege's LUID is looked up by name on the local system, since it is not a fixed value.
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
    // This first call passes no buffer only to learn the size needed; it is expected to fail.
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
        // LUID has no equality operator, so both halves are compared.
        if (entry.Luid.LowPart == debug.LowPart && entry.Luid.HighPart == debug.HighPart) {
            return entry.Attributes;
        }
    }
    return std::nullopt;
}

// Attributes 0 disables the privilege and SE_PRIVILEGE_ENABLED enables it; an ASSERT failure here
// returns from this helper, not from the test.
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
    // The bit is confirmed clear first, so an enabled bit afterwards can only come from
    // EnableDebugPrivilege.
    ASSERT_EQ(*DebugPrivilegeAttributes() & SE_PRIVILEGE_ENABLED, 0u);

    EXPECT_TRUE(EnableDebugPrivilege());
    EXPECT_NE(*DebugPrivilegeAttributes() & SE_PRIVILEGE_ENABLED, 0u);
}

}  // namespace
