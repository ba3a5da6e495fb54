// A program of its own built on Orvik: one layered dialog with a background, a
// picture, a button and the readings overlay. The button closes it; so does the
// number of seconds given on its command line, if any.
#include <windows.h>

#include <cwchar>

#include "controls/mbutton.h"
#include "controls/mpicture.h"
#include "core/manager.h"
#include "core/mdialog.h"

namespace {

// Resources of this program (orvik_dialog.rc).
constexpr UINT kBackgroundImage = 101;
constexpr UINT kPictureImage = 102;
constexpr UINT kButtonStrip = 103;

constexpr unsigned kPictureId = 1;
constexpr unsigned kButtonId = 2;
constexpr unsigned kButtonClicked = 2;  // a button's event 1 is its press
constexpr UINT_PTR kCloseTimer = 1;

class ExampleDialog : public Orvik::MDialog {
public:
    explicit ExampleDialog(unsigned seconds) : seconds_(seconds) {}

    int OnInitDialog() override {
        MDialog::OnInitDialog();
        if (seconds_ > 0) {
            SetTimer(kCloseTimer, seconds_ * 1000, nullptr);
        }
        return 1;
    }

    // The controls, placed in client coordinates of the 400 x 250 window.
    void InitUI(Orvik::CRect) override {
        SetLayeredWindow(1);  // per-pixel alpha from the images
        EnableDrawInfo(1);    // the two readings in large digits
        LoadBKImage(kBackgroundImage, L"PNG");
        if (auto* picture = dynamic_cast<Orvik::MPicture*>(
                CreateArea(L"MPicture", kPictureId, Orvik::CRect{20, 170, 84, 234}, nullptr, 1, 1))) {
            picture->SetImage(kPictureImage, L"PNG", 1);
        }
        if (auto* button = dynamic_cast<Orvik::MButton*>(
                CreateControl(L"MButton", kButtonId, Orvik::CRect{284, 200, 380, 232}, L"Close", 1, 1))) {
            button->SetImage(kButtonStrip, L"PNG", 4);  // normal, hover, pressed, disabled
        }
    }

    long OnMessage(unsigned controlId, unsigned event, unsigned, long) override {
        if (controlId == kButtonId && event == kButtonClicked) {
            DoOK();
            return 1;
        }
        return 0;
    }

    void OnTimer(unsigned id) override {
        if (id == kCloseTimer) {
            DoOK();
        }
    }

private:
    unsigned seconds_;
};

// Shows the dialog until it ends; what ShowModal returns (1 after DoOK), 0 when the
// window cannot be made. The dialog and its controls hold GDI+ objects, so they go
// before GDI+ does.
UINT RunDialog(unsigned seconds) {
    ExampleDialog dialog(seconds);
    if (dialog.Create(nullptr, L"Orvik example", WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0,
                      Orvik::CRect{0, 0, 400, 250}) == nullptr) {
        return 0;
    }
    dialog.CenterWindow(nullptr);
    return dialog.ShowModal(SW_SHOWNORMAL);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int) {
    // Numbered resources (the images above) come from this program's module.
    Orvik::Manager::SetInstance(instance);
    Orvik::Manager::InitGdiplus();
    // What the overlay shows; a real program stores each new reading here.
    Orvik::Manager::SetCPUTemp(45.0f);
    Orvik::Manager::SetCPUPower(65.0f);
    const UINT result = RunDialog(static_cast<unsigned>(std::wcstoul(commandLine, nullptr, 10)));
    Orvik::Manager::UnInitGdiplus();
    return result == 1 ? 0 : 1;
}
