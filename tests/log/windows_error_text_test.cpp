#include "log/windows_error_text_win.h"

#include <gtest/gtest.h>

#include <string>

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

TEST(WindowsErrorText, ACodeWithoutTextShowsTheCodeAlone) {
    EXPECT_EQ(WindowsErrorText(0x2FFFFFF0), "error 805306352");
    EXPECT_EQ(WindowsErrorText(0xA0001234), "error 0xa0001234");
}

}  // namespace
