#include "core/tooltip_window_win.h"

#include <commctrl.h>

#include "core/library_module.h"

namespace Orvik {

namespace {

constexpr wchar_t kTooltipClass[] = L"tooltips_class32";
constexpr DWORD kTooltipStyle = WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP;
// Flags of the tool as its text changes: tracking, absolute position, links.
constexpr UINT kTextFlags = TTF_TRACK | TTF_ABSOLUTE | TTF_PARSELINKS;
constexpr int kMaxTipWidth = 256;
constexpr COLORREF kWhite = 0xFFFFFF;
// Simplified Chinese: the tip's text sits better with a small inner margin.
constexpr UINT kChineseCodePage = 936;

// The record size every version of the tooltip control accepts, with or without a
// manifest that asks for the newer controls.
TOOLINFOW Tool(HWND dialog, UINT flags, const std::wstring& text) {
    TOOLINFOW tool = {};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.uFlags = flags;
    tool.hwnd = dialog;
    tool.uId = TooltipWindow::kToolId;
    tool.lpszText = const_cast<wchar_t*>(text.c_str());
    return tool;
}

}  // namespace

void TooltipWindow::Show(HWND dialog, const std::wstring& text) {
    if (text.empty()) {
        Hide();
        return;
    }
    if (window_.Get() == nullptr && !Make(dialog)) {
        return;
    }
    SetText(text, kTextFlags);
    ::SendMessageW(window_.Get(), TTM_ACTIVATE, TRUE, 0);
}

void TooltipWindow::Hide() {
    if (window_.Get() == nullptr) {
        return;
    }
    SetText(L"", kTextFlags);
    ::SendMessageW(window_.Get(), TTM_ACTIVATE, FALSE, 0);
}

void TooltipWindow::Relay(MSG* message) {
    if (window_.Get() != nullptr) {
        ::SendMessageW(window_.Get(), TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(message));
    }
}

bool TooltipWindow::Make(HWND dialog) {
    // The tooltip class comes with the common controls once they are loaded.
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_TAB_CLASSES};
    ::InitCommonControlsEx(&controls);
    window_ = UniqueWindow(::CreateWindowExW(WS_EX_TOPMOST, kTooltipClass, kTooltipClass, kTooltipStyle,
                                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, dialog,
                                             nullptr, LibraryModule(), nullptr));
    if (window_.Get() == nullptr) {
        return false;
    }
    dialog_ = dialog;
    const HWND tip = window_.Get();
    ::SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, kMaxTipWidth);
    ::SendMessageW(tip, TTM_SETTIPBKCOLOR, kWhite, 0);
    TOOLINFOW tool = Tool(dialog, TTF_PARSELINKS, L"");
    ::GetClientRect(dialog, &tool.rect);
    ::SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    if (::GetACP() == kChineseCodePage) {
        RECT margin{2, 3, 0, 0};
        ::SendMessageW(tip, TTM_SETMARGIN, 0, reinterpret_cast<LPARAM>(&margin));
    }
    return true;
}

void TooltipWindow::SetText(const std::wstring& text, UINT flags) {
    TOOLINFOW tool = Tool(dialog_, flags, text);
    ::SendMessageW(window_.Get(), TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

}  // namespace Orvik
