#include "log/windows_error_text_win.h"

#include <gtest/gtest.h>

#include <string>

#include "base/win/handles.h"

namespace {

using Thermolyx::WindowsErrorText;

TEST(WindowsErrorText, NamesTheCodeAndTheSystemsTextOnOneLine) {
    struct Case {
        DWORD code;
        const char* prefix;
    };
    const Case cases[] = {
        {ERROR_FILE_NOT_FOUND, "error 2: "},
        {ERROR_ACCESS_DENIED, "error 5: "},
        {ERROR_ALREADY_EXISTS, "error 183: "},
        // An HRESULT, as the logon-task registration meets under Wine.
        {static_cast<DWORD>(E_NOTIMPL), "error 0x80004001: "},
    };
    for (const Case& c : cases) {
        const std::string text = WindowsErrorText(c.code);
        SCOPED_TRACE(text);
        ASSERT_EQ(text.rfind(c.prefix, 0), 0u);
        EXPECT_GT(text.size(), std::string(c.prefix).size() + 3) << "the system's text is missing";
        EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
        EXPECT_NE(text.back(), ' ');
    }
}

// 12029 is a refused connection; the system's own table has no text for it.
TEST(WindowsErrorText, TheInternetClientsCodesTakeItsOwnTexts) {
    const Base::UniqueModule internet(::LoadLibraryW(L"wininet.dll"));
    ASSERT_TRUE(internet);
    const std::string text = WindowsErrorText(12029);
    EXPECT_EQ(text.rfind("error 12029: ", 0), 0u) << text;
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << text;
}

// System texts with inserts (a damaged installer gives 193): the inserts stay as they
// are, since nothing here knows what would fill them; formatting them would find no
// arguments and give nothing, or read beyond them.
TEST(WindowsErrorText, TextsWithInsertsKeepThemAsTheyAre) {
    for (const DWORD code : {DWORD{193}, DWORD{182}}) {
        const std::string text = WindowsErrorText(code);
        SCOPED_TRACE(text);
        const std::string prefix = "error " + std::to_string(code) + ": ";
        EXPECT_EQ(text.rfind(prefix, 0), 0u) << "the system's text is missing";
        EXPECT_NE(text.find("%1"), std::string::npos);
    }
}

TEST(WindowsErrorText, ACodeWithoutTextShowsTheCodeAlone) {
    EXPECT_EQ(WindowsErrorText(0x2FFFFFF0), "error 805306352");
    EXPECT_EQ(WindowsErrorText(0xA0001234), "error 0xa0001234");
}

}  // namespace
