/*
 * A modal message box drawn with the program's own controls, plus a list of the boxes now being
 * shown. ShowMessageBox builds a box, registers it, runs it modally and unregisters it. InitUI
 * lays out the caption, message and buttons for the style, and OnMessage ends the box on a button
 * click. DismissOpenMessageBoxes marks each registered box dismissed and cancels it, and
 * ShowMessageBox then reports 2 for it whatever its modal run returned.
 */
#include "shell/ui_message_box_win.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "controls/mbutton.h"
#include "controls/mtext.h"

namespace {

constexpr Gdiplus::ARGB kInk = 0xFF141414;
constexpr unsigned kCaptionLabel = 31;
constexpr unsigned kMessageLabel = 32;
constexpr int kBoxWidth = 380;
constexpr int kBoxHeight = 200;
// A button's click (its press is event 1).
constexpr unsigned kClicked = 2;
// What ShowMessageBox returns for a dismissed box, the same value as NO.
constexpr int kNoResult = 2;

// The boxes ShowMessageBox shows now, innermost last. UI thread only.
std::vector<CUIMessageBox*>& OpenBoxes() {
    // Built on first use and kept until exit; it holds only pointers, since each box is owned by
    // its ShowMessageBox call.
    static std::vector<CUIMessageBox*> boxes;
    return boxes;
}

}  // namespace

CUIMessageBox::CUIMessageBox(std::wstring caption, std::wstring message, int style)
    : caption_(std::move(caption)), message_(std::move(message)), style_(style) {}

int CUIMessageBox::OnInitDialog() {
    MDialog::OnInitDialog();
    // SWP_NOMOVE and SWP_NOSIZE change only the z-order, so the centred position and fixed size
    // stay.
    SetWindowPos(HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    return 1;
}

void CUIMessageBox::InitUI(Orvik::CRect client) {
    if (auto* caption = dynamic_cast<Orvik::MText*>(CreateArea(
            L"MText", kCaptionLabel, Orvik::CRect{20, 15, client.right - 20, 40}, caption_.c_str(), 1, 1))) {
        caption->SetAlignment(1);
        caption->SetTextColor(Gdiplus::Color(kInk));
    }
    // For a client 200 high, middle is 100 and the message band runs from 70 to 130.
    const int middle = (client.bottom - client.top) / 2;
    if (auto* message = dynamic_cast<Orvik::MText*>(CreateArea(L"MText", kMessageLabel,
                                                               Orvik::CRect{20, middle - 30, client.right - 20, middle + 30},
                                                               message_.c_str(), 1, 1))) {
        message->SetVAlignment(4);
        message->SetAlignment(1);
        message->EnableMultiLine(1);
        message->EnableVCenter(1);
        message->SetTextColor(Gdiplus::Color(kInk));
    }
    // For a client 380 wide, centre is 190: YES spans 70 to 170 and NO spans 210 to 310.
    const int centre = (client.right - client.left) / 2;
    if (style_ == kStyleOk) {
        AddButton(kOkButton, Orvik::CRect{60, client.bottom - 40, client.right - 60, client.bottom - 10}, L"OK");
    } else if (style_ == kStyleYesNo) {
        AddButton(kOkButton, Orvik::CRect{centre - 120, client.bottom - 60, centre - 20, client.bottom - 30}, L"YES");
        AddButton(kNoButton, Orvik::CRect{centre + 20, client.bottom - 60, centre + 120, client.bottom - 30}, L"NO");
    }
}

void CUIMessageBox::AddButton(unsigned id, Orvik::CRect rect, const wchar_t* title) {
    if (auto* button = dynamic_cast<Orvik::MButton*>(CreateControl(L"MButton", id, rect, title, 1, 1))) {
        button->SetImage(L"img_button.png", 4);
        button->SetTextColor(Gdiplus::Color(kInk));
    }
}

long CUIMessageBox::OnMessage(unsigned controlId, unsigned event, unsigned, long) {
    // Presses and other events are left unhandled with 0.
    if (event != kClicked) {
        return 0;
    }
    if (controlId == kOkButton) {
        DoOK();
        return 1;
    }
    if (controlId == kNoButton) {
        DoCancel();
        return 1;
    }
    return 0;
}

void CUIMessageBox::Dismiss() {
    // Set before DoCancel so the flag is already in place if another box's modal run takes this
    // close.
    dismissed_ = true;
    DoCancel();
}

int ShowMessageBox(const wchar_t* message, const wchar_t* caption, int style) {
    const auto box = std::make_unique<CUIMessageBox>(caption, message, style);
    box->SetBackMode(Orvik::BackModeFrame, 30);
    box->Create(nullptr, L"MessageBox", WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, WS_EX_TOOLWINDOW,
                Orvik::CRect{0, 0, kBoxWidth, kBoxHeight});
    box->CenterWindow(nullptr);
    // Registered before the modal run so DismissOpenMessageBoxes can reach it while it waits; it
    // is erased below before the unique_ptr destroys it.
    OpenBoxes().push_back(box.get());
    const int result = static_cast<int>(box->ShowModal(SW_SHOWNORMAL));
    std::erase(OpenBoxes(), box.get());
    // A nested box's loop may take this box's close request, and then this run sees
    // only that its window is gone.
    return box->Dismissed() ? kNoResult : result;
}

void DismissOpenMessageBoxes() {
    for (CUIMessageBox* box : OpenBoxes()) {
        box->Dismiss();
    }
}
