#pragma once

#include <string>

#include "core/mdialog.h"

// The program's own message box, drawn like its main window: a borderless layered
// dialog of 380 x 200 with a caption line, a wrapped and centred message and image
// buttons. It has no owner, so the main window stays enabled while it shows.
class CUIMessageBox : public Orvik::MDialog {
public:
    // The values of the system's own OK and YES/NO message-box styles.
    static constexpr int kStyleOk = 0;
    static constexpr int kStyleYesNo = 4;
    // Results: OK and YES end the box with 1, NO with 2.
    static constexpr unsigned kOkButton = 33;  // also YES
    static constexpr unsigned kNoButton = 34;

    // Any style other than kStyleOk and kStyleYesNo gives a box without buttons.
    CUIMessageBox(std::wstring caption, std::wstring message, int style);

    // Topmost once the controls are made.
    int OnInitDialog() override;
    // Makes and places every control once; the box is never resized.
    void InitUI(Orvik::CRect client) override;
    // A button's click ends the box with its result.
    long OnMessage(unsigned controlId, unsigned event, unsigned wParam, long lParam) override;

    // Ends the box as if NO had been clicked, whichever modal run takes its close.
    void Dismiss();
    bool Dismissed() const { return dismissed_; }

private:
    void AddButton(unsigned id, Orvik::CRect rect, const wchar_t* title);

    std::wstring caption_;
    std::wstring message_;
    int style_;
    bool dismissed_ = false;
};

// Shows a box with `message`, `caption` and `style`, topmost and centred on the work
// area, and waits for it: 1 after OK or YES, 2 after NO (or dismissed), 0 when it was
// closed another way.
int ShowMessageBox(const wchar_t* message, const wchar_t* caption, int style);

// UI thread: closes every box that ShowMessageBox shows now, nested ones included, as
// if answered NO. Each ShowMessageBox returns once the thread's loop reaches it.
void DismissOpenMessageBoxes();
