#pragma once

#include <windows.h>

#include <string>

#include "base/win/handles.h"

namespace Orvik {

// A dialog's single tooltip: a top-most common-control tooltip window owned by the
// dialog, with one tool over the dialog's client area whose text is the tip shown.
class TooltipWindow {
public:
    // The tool's id in the tooltip window.
    static constexpr UINT_PTR kToolId = 1313;

    // Shows `text` for `dialog`, making the window on first use; an empty text hides
    // the tip. Without a window (it could not be made) nothing happens; the next
    // call tries again.
    void Show(HWND dialog, const std::wstring& text);
    // Empties the tip and deactivates it.
    void Hide();
    // Hands a mouse message on to the tooltip, which times the tip from it.
    void Relay(MSG* message);
    void Destroy() { window_.Reset(); }
    HWND Handle() const { return window_.Get(); }

private:
    bool Make(HWND dialog);
    void SetText(const std::wstring& text, UINT flags);

    static void DestroyWindowHandle(HWND window) { ::DestroyWindow(window); }
    using UniqueWindow =
        Base::UniqueAny<Base::PreservingErrorTraits<HWND, DestroyWindowHandle, Base::NullValue<HWND>>>;

    UniqueWindow window_;
    HWND dialog_ = nullptr;
};

}  // namespace Orvik
