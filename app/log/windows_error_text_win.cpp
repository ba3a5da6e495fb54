#include "log/windows_error_text_win.h"

#include <cstdio>

#include "base/utf8_text.h"

namespace Thermolyx {

namespace {

constexpr DWORD kFirstHresult = 0x80000000;

// The system's message for `code`, without the line end it carries.
std::wstring SystemMessage(DWORD code) {
    wchar_t message[512] = {};
    // Inserts are left as they are: the arguments that would fill them are unknown here.
    const DWORD length = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                          message, static_cast<DWORD>(std::size(message)), nullptr);
    std::wstring text(message, length);
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) {
        text.pop_back();
    }
    return text;
}

}  // namespace

std::string WindowsErrorText(DWORD code) {
    char number[24] = {};
    std::snprintf(number, sizeof(number), code >= kFirstHresult ? "error 0x%08lx" : "error %lu",
                  static_cast<unsigned long>(code));
    std::string text = number;
    const std::wstring message = SystemMessage(code);
    if (!message.empty()) {
        text += ": ";
        text += Base::EncodeUtf8(message);
    }
    return text;
}

}  // namespace Thermolyx
