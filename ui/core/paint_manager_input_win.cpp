/*
 * Routes the dialog's window messages. The normal controls see each message first, then the
 * manager dispatches by message type, mostly by forwarding to InputRouter. Every routed call holds
 * a ControlLists::Walk, so controls removed meanwhile are deleted only after the call. The file
 * also applies the window's size limits and sends move and size again after a position change.
 */
#include <windowsx.h>

#include "core/control_lists.h"
#include "core/input_router.h"
#include "core/mcontrol.h"
#include "core/paint_manager.h"

namespace Orvik {

namespace {

// Added to a notification's id when it is sent back to the native child window named in lParam.
constexpr UINT kReflected = 0x2000;

// GET_X_LPARAM and GET_Y_LPARAM sign-extend, so points left of or above the client area stay
// negative.
CPoint PointOf(LPARAM lParam) { return CPoint{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

}  // namespace

LRESULT PaintManager::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // Controls removed while the message is handled are deleted after it.
    const ControlLists::Walk walk(*lists_);
    // The posted delete message needs nothing but the Walk. Returning 1 ends the dialog's
    // handling, and deletion follows when the walk ends.
    if (message == DeleteRemovedMessage()) {
        return 1;
    }
    // A control that handles the message ends the loop, and 0 lets the dialog pass it on. A
    // control removed by an earlier handler in this loop is skipped.
    for (MControl* control : lists_->NormalNow()) {
        if (!control->IsRemoved() && control->OnWindowMessage(message, wParam, lParam) != 0) {
            return 0;
        }
    }
    const auto flags = static_cast<unsigned>(wParam);
    switch (message) {
    case WM_PAINT:
        return OnPaint();
    case WM_GETMINMAXINFO:
        OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
        return 1;
    // Returning 1 claims these messages, so the dialog does no further handling of them.
    case WM_CREATE:
    case WM_DESTROY:
    case WM_SIZE:
    case WM_CHAR:
    case WM_MOUSEHOVER:
        return 1;
    // WM_NCDESTROY is the window's last message, so the data the window needed is released here.
    case WM_NCDESTROY:
        DestroyData();
        return 1;
    case WM_NCACTIVATE:
        OnNcActivate(static_cast<int>(wParam));
        return 1;
    // Key-down returns 1 whatever the router answers. Key-up returns OnKeyUp's result, which is 0,
    // so the dialog passes it on.
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        OnKeyDown(flags, static_cast<long>(lParam));
        return 1;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        return OnKeyUp(flags, static_cast<long>(lParam));
    case WM_COMMAND:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
        // Native child windows answer their own notifications.
        return lParam != 0 ? ::SendMessageW(reinterpret_cast<HWND>(lParam), message + kReflected, wParam, lParam) : 0;
    // Returning 0 passes every WM_TIMER on to the dialog, including ids reserved for its own use.
    case WM_TIMER:
        OnTimer(static_cast<UINT>(wParam));
        return 0;
    case WM_MOUSEMOVE:
        return OnMouseMove(flags, PointOf(lParam));
    case WM_LBUTTONDOWN:
        return OnLButtonDown(flags, PointOf(lParam));
    case WM_LBUTTONUP:
        return OnLButtonUp(flags, PointOf(lParam));
    case WM_LBUTTONDBLCLK:
        return OnLButtonDblClk(flags, PointOf(lParam));
    case WM_RBUTTONDOWN:
        return OnRButtonDown(flags, PointOf(lParam));
    case WM_RBUTTONUP:
        return OnRButtonUp(flags, PointOf(lParam));
    case WM_RBUTTONDBLCLK:
        return OnRButtonDblClk(flags, PointOf(lParam));
    case WM_MOUSEWHEEL:
        // WM_MOUSEWHEEL carries the key flags in the low word and the signed delta in the high
        // word. Its lParam is in screen coordinates.
        return OnMouseWheel(LOWORD(wParam), static_cast<short>(HIWORD(wParam)), PointOf(lParam));
    case WM_MOUSELEAVE:
        return OnMouseLeave(flags, static_cast<long>(lParam));
    default:
        return 0;
    }
}

// The Walk makes controls removed while the router moves focus or relays to the tooltip wait until
// it returns.
int PaintManager::PreTranslateMessage(MSG* message) {
    const ControlLists::Walk walk(*lists_);
    return input_->PreTranslateMessage(message);
}

int PaintManager::OnMouseMove(unsigned flags, CPoint point) { return input_->OnMouseMove(flags, point); }
int PaintManager::OnMouseLeave(unsigned, long) { return input_->OnMouseLeave(); }
int PaintManager::OnMouseWheel(unsigned, short delta, CPoint screenPoint) {
    return input_->OnMouseWheel(delta, screenPoint);
}
int PaintManager::OnLButtonDown(unsigned flags, CPoint point) { return input_->OnLButtonDown(flags, point); }
int PaintManager::OnLButtonUp(unsigned flags, CPoint point) { return input_->OnLButtonUp(flags, point); }
int PaintManager::OnLButtonDblClk(unsigned flags, CPoint point) { return input_->OnLButtonDblClk(flags, point); }
int PaintManager::OnRButtonDown(unsigned flags, CPoint point) { return input_->OnRButtonDown(flags, point); }
int PaintManager::OnRButtonUp(unsigned flags, CPoint point) { return input_->OnRButtonUp(flags, point); }
int PaintManager::OnRButtonDblClk(unsigned flags, CPoint point) { return input_->OnRButtonDblClk(flags, point); }
int PaintManager::OnKeyDown(unsigned key, long) { return input_->OnKeyDown(key); }
int PaintManager::OnKeyUp(unsigned, long) { return 0; }
int PaintManager::OnNcActivate(int active) { return input_->OnNcActivate(active); }

MControl* PaintManager::GetFocusControl() const { return input_->Focus(); }
MControl* PaintManager::GetHoverControl() const { return input_->Hover(); }
void PaintManager::SetFocusControl(MControl* control) { input_->SetFocusControl(control); }

// The Walk keeps the controls alive while the search steps through the list.
MControl* PaintManager::GetNextFocusableControl() {
    const ControlLists::Walk walk(*lists_);
    return input_->NextFocusable();
}

MControl* PaintManager::GetPrevFocusableControl() {
    const ControlLists::Walk walk(*lists_);
    return input_->PrevFocusable();
}

int PaintManager::IsCaptured() const { return input_->IsCaptured(); }
void PaintManager::SetCapture() { input_->SetCapture(); }
void PaintManager::ReleaseCapture() { input_->ReleaseCapture(); }
void PaintManager::EnableWndDrag(int enable) { input_->EnableWindowDrag(enable); }

void PaintManager::SetTooltip(const wchar_t* text, CRect) { input_->ShowTooltip(text); }
void PaintManager::ClearTooltip() { input_->ClearTooltip(); }
int PaintManager::GetTooltipCtrlID() const { return input_->TooltipControlId(); }
void PaintManager::SetTooltipCtrlID(int id) { input_->SetTooltipControlId(id); }
HWND PaintManager::GetTooltipWindow() const { return input_->TooltipHandle(); }

// Zero or negative limits leave the system's values. A maximum width sets both the tracking and
// the maximised width: maxSize_ 800 × 0 caps the width at 800 and leaves the height free.
int PaintManager::OnGetMinMaxInfo(MINMAXINFO* info) const {
    if (minSize_.cx > 0) {
        info->ptMinTrackSize.x = minSize_.cx;
    }
    if (minSize_.cy > 0) {
        info->ptMinTrackSize.y = minSize_.cy;
    }
    if (maxSize_.cx > 0) {
        info->ptMaxTrackSize.x = maxSize_.cx;
        info->ptMaxSize.x = maxSize_.cx;
    }
    if (maxSize_.cy > 0) {
        info->ptMaxTrackSize.y = maxSize_.cy;
        info->ptMaxSize.y = maxSize_.cy;
    }
    return 1;
}

// These handlers are not routed and only report success.
int PaintManager::OnCreate(CREATESTRUCTW*) { return 1; }
int PaintManager::OnSize(unsigned, int, int) { return 1; }
int PaintManager::OnMouseHover(unsigned, long) { return 1; }
int PaintManager::OnNcHitTest(CPoint) { return 1; }
int PaintManager::OnNcCalcSize(int, NCCALCSIZE_PARAMS*) { return 1; }
int PaintManager::OnWindowPosChanging(WINDOWPOS*) { return 1; }
int PaintManager::OnNcPaint() { return 1; }
int PaintManager::OnDestroy() { return 1; }

int PaintManager::OnWindowPosChanged(WINDOWPOS*) {
    // Without a window there is nothing to refresh, and 1 is still returned.
    if (!HasWindow()) {
        return 1;
    }
    ::SetWindowPos(window_, nullptr, 0, 0, 0, 0,
                   SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // As the default handling does: the client's origin in the parent's terms (the
    // screen for a top-level window) and the client's size.
    RECT client{};
    ::GetClientRect(window_, &client);
    // SWP_FRAMECHANGED has just made the system recompute the non-client area, so the client
    // rectangle read above is current.
    POINT origin{0, 0};
    ::MapWindowPoints(window_, ::GetParent(window_), &origin, 1);
    ::SendMessageW(window_, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
    // Minimised is checked before maximised, and the result is one of the size types WM_SIZE
    // carries.
    const WPARAM state = ::IsIconic(window_) ? SIZE_MINIMIZED : ::IsZoomed(window_) ? SIZE_MAXIMIZED : SIZE_RESTORED;
    ::SendMessageW(window_, WM_SIZE, state, MAKELPARAM(client.right, client.bottom));
    return 1;
}

}  // namespace Orvik
