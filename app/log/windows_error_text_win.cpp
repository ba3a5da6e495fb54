#include "log/windows_error_text_win.h"

#include <cstdio>

#include "base/utf8_text.h"

namespace Thermolyx {

namespace {

constexpr DWORD kFirstHresult = 0x80000000;
// The internet client's codes (12029: the connection was refused); their texts live
// in its own module, not in the system's table.
constexpr DWORD kFirstInternetError = 12000;
constexpr DWORD kLastInternetError = 12999;

// The system's message for `code`, without the line end it carries.
std::wstring SystemMessage(DWORD code) {
    DWORD source = FORMAT_MESSAGE_FROM_SYSTEM;
    HMODULE internet = nullptr;
    if (code >= kFirstInternetError && code <= kLastInternetError) {
        // Loaded already by whoever met the error; a process that never used it has none.
        internet = ::GetModuleHandleW(L"wininet.dll");
        if (internet != nullptr) {
            source |= FORMAT_MESSAGE_FROM_HMODULE;
        }
    }
    wchar_t message[512] = {};
    // Inserts are left as they are: the arguments that would fill them are unknown here.
    const DWORD length = ::FormatMessageW(source | FORMAT_MESSAGE_IGNORE_INSERTS, internet, code, 0, message,
                                          static_cast<DWORD>(std::size(message)), nullptr);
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
