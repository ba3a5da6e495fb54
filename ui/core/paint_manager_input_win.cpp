#include <windowsx.h>

#include <algorithm>

#include "core/paint_manager.h"

#include "core/control_lists.h"
#include "core/mcontrol.h"

namespace Orvik {

namespace {

// The point every control takes for "the pointer is gone".
constexpr CPoint kNowhere{-1, -1};
constexpr DWORD kHoverTime = 400;
constexpr UINT kReflected = 0x2000;
constexpr unsigned kAltCode = 0x12;
constexpr unsigned kCtrlCode = 0x11;
constexpr unsigned kShiftCode = 0x10;

CPoint PointOf(LPARAM lParam) { return CPoint{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

bool Inside(const CRect& rect, CPoint point) {
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

// The modifiers held, as one code: Alt 0x12, Ctrl 0x11, Shift 0x10, or-ed together.
unsigned ModifierCode() {
    unsigned code = 0;
    if (::GetKeyState(VK_MENU) < 0) {
        code |= kAltCode;
    }
    if (::GetKeyState(VK_CONTROL) < 0) {
        code |= kCtrlCode;
    }
    if (::GetKeyState(VK_SHIFT) < 0) {
        code |= kShiftCode;
    }
    return code;
}

bool Focusable(MControl* control) {
    return control != nullptr && !control->IsRemoved() && control->IsVisible() && control->IsEnabled() && control->IsTabStop();
}

// A control under the pointer that takes it.
bool Takes(MControl* control, unsigned flags, CPoint point) {
    return control->IsVisible() && control->GetRresponse() && control->PtInRect(point) &&
           control->OnCheckMouseResponse(flags, point);
}

}  // namespace

LRESULT PaintManager::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // Controls removed while the message is handled are deleted after it.
    const ControlLists::Walk walk(*lists_);
    if (message == DeleteRemovedMessage()) {
        return 1;
    }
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
    case WM_CREATE:
    case WM_DESTROY:
    case WM_SIZE:
    case WM_CHAR:
    case WM_MOUSEHOVER:
        return 1;
    case WM_NCDESTROY:
        DestroyData();
        return 1;
    case WM_NCACTIVATE:
        OnNcActivate(static_cast<int>(wParam));
        return 1;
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
        return OnMouseWheel(LOWORD(wParam), static_cast<short>(HIWORD(wParam)), PointOf(lParam));
    case WM_MOUSELEAVE:
        return OnMouseLeave(flags, static_cast<long>(lParam));
    default:
        return 0;
    }
}

int PaintManager::PreTranslateMessage(MSG* message) {
    const ControlLists::Walk walk(*lists_);
    switch (message->message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
        if (message->wParam != VK_TAB) {
            break;
        }
        const unsigned code = ModifierCode();
        if (code != 0 && code != kShiftCode) {
            break;
        }
        MControl* next = code == 0 ? GetNextFocusableControl() : GetPrevFocusableControl();
        if (next != focus_) {
            SetFocusControl(next);
            return 1;
        }
        break;
    }
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MOUSEWHEEL:
        tooltip_.Relay(message);
        break;
    default:
        break;
    }
    return 0;
}

int PaintManager::OnMouseMove(unsigned flags, CPoint point) {
    if (!tracking_ && HasWindow()) {
        TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE | TME_HOVER, window_, kHoverTime};
        tracking_ = ::TrackMouseEvent(&track) ? 1 : 0;
    }
    if (MControl* hover = Hover()) {
        if (hover->PtInRect(point) && hover->OnCheckMouseResponse(flags, point) && tracking_) {
            hover->OnMouseMove(flags, point);
            return 1;
        }
        ClearTooltip();
    }
    if (leftHeld_) {
        return 1;
    }
    if (!tracking_) {
        hover_ = nullptr;
        return 1;
    }
    MControl* under = nullptr;
    for (MControl* control : lists_->NormalNow()) {
        if (control->IsRemoved()) {
            continue;
        }
        control->OnMouseMove(flags, point);
        // The control may have removed itself meanwhile.
        if (!control->IsRemoved() && control->PtInRect(point) && control->GetRresponse()) {
            under = control;
        }
    }
    hover_ = under;
    return 1;
}

int PaintManager::OnMouseLeave(unsigned, long) {
    ClearTooltip();
    tracking_ = 0;
    if (leftHeld_) {
        return 1;
    }
    if (MControl* left = Hover()) {
        hover_ = nullptr;
        left->OnMouseMove(0, kNowhere);
    }
    leftHeld_ = 0;
    return 1;
}

// The keys held do not matter to the controls' scrolling.
int PaintManager::OnMouseWheel(unsigned, short delta, CPoint screenPoint) {
    POINT client{screenPoint.x, screenPoint.y};
    if (HasWindow()) {
        ::ScreenToClient(window_, &client);
    }
    const CPoint point{client.x, client.y};
    const int steps = delta / WHEEL_DELTA;
    const unsigned direction = steps <= 0 ? 1 : 0;
    bool taken = false;
    for (int step = 0; step < (steps < 0 ? -steps : steps); ++step) {
        if (MControl* hover = Hover(); hover != nullptr && hover->OnScroll(1, direction, point)) {
            taken = true;
            continue;
        }
        for (MControl* control : lists_->NormalNow()) {
            if (!control->IsRemoved() && control->OnScroll(1, direction, point)) {
                taken = true;
                break;
            }
        }
    }
    return taken ? 1 : 0;
}

int PaintManager::RoutePress(unsigned flags, CPoint point, ControlRoute route, bool left) {
    MControl* const hover = Hover();
    if (focus_ != hover && focus_ != nullptr) {
        focus_->SetControlFocus(0);
        focus_ = nullptr;
    }
    if (hover != nullptr && Takes(hover, flags, point)) {
        if (left) {
            leftHeld_ = 1;
        }
        focus_ = hover;
        const int handled = (hover->*route)(flags, point);
        // The control may have gone meanwhile; then there is nothing to ask.
        if (!captured_ && (hover->IsRemoved() || hover->OnCheckMouseResponse(flags, point))) {
            SetCapture();
            captured_ = 1;
            return 1;
        }
        if (handled) {
            return 1;
        }
    }
    if (left && windowDrag_ && HasWindow()) {
        ReleaseCapture();
        // The system moves the window while the button stays down.
        ::SendMessageW(window_, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
    }
    return 1;
}

int PaintManager::RouteRelease(unsigned flags, CPoint point, ControlRoute route, bool left) {
    if (captured_) {
        captured_ = 0;
        ReleaseCapture();
    }
    if (left) {
        leftHeld_ = 0;
    }
    MControl* released = Hover();
    if (released == nullptr) {
        return 1;
    }
    if (!released->IsVisible() || !released->GetRresponse()) {
        hover_ = nullptr;
        return 1;
    }
    const CRect before = released->GetRect();
    (released->*route)(flags, point);
    if (hover_ == released && !Inside(before, point)) {
        hover_ = nullptr;
    }
    return 1;
}

int PaintManager::RouteDoubleClick(unsigned flags, CPoint point, ControlRoute route) {
    MControl* clicked = Hover();
    if (clicked == nullptr || !clicked->IsVisible() || !clicked->GetRresponse()) {
        return 1;
    }
    const CRect before = clicked->GetRect();
    (clicked->*route)(flags, point);
    if (hover_ == clicked && !Inside(before, point)) {
        hover_ = nullptr;
    }
    return 1;
}

int PaintManager::OnLButtonDown(unsigned flags, CPoint point) {
    return RoutePress(flags, point, &MControl::OnLButtonDown, true);
}

int PaintManager::OnLButtonUp(unsigned flags, CPoint point) {
    return RouteRelease(flags, point, &MControl::OnLButtonUp, true);
}

int PaintManager::OnLButtonDblClk(unsigned flags, CPoint point) {
    return RouteDoubleClick(flags, point, &MControl::OnLButtonDblClk);
}

int PaintManager::OnRButtonDown(unsigned flags, CPoint point) {
    return RoutePress(flags, point, &MControl::OnRButtonDown, false);
}

int PaintManager::OnRButtonUp(unsigned flags, CPoint point) {
    return RouteRelease(flags, point, &MControl::OnRButtonUp, false);
}

int PaintManager::OnRButtonDblClk(unsigned flags, CPoint point) {
    return RouteDoubleClick(flags, point, &MControl::OnRButtonDblClk);
}

int PaintManager::OnKeyDown(unsigned key, long) {
    const unsigned code = ModifierCode();
    if (MControl* hover = Hover(); hover != nullptr && hover->OnKeyDown(key, 1, code)) {
        return 1;
    }
    for (MControl* control : lists_->NormalNow()) {
        if (!control->IsRemoved() && control->OnKeyDown(key, 1, code)) {
            break;
        }
    }
    return 1;
}

int PaintManager::OnKeyUp(unsigned, long) { return 0; }

int PaintManager::OnNcActivate(int active) {
    ncActive_ = active;
    if (!active) {
        tracking_ = 0;
        // The window would otherwise keep the mouse for a press that was cut short.
        if (captured_) {
            captured_ = 0;
            ReleaseCapture();
        }
        MControl* hover = Hover();
        hover_ = nullptr;
        if (leftHeld_) {
            leftHeld_ = 0;
            if (hover != nullptr) {
                hover->OnLButtonUp(0, kNowhere);
            }
        } else if (hover != nullptr) {
            hover->OnMouseMove(0, kNowhere);
        }
    }
    CRect client;
    GetClientRect(client);
    InvalidateRect(client, 0);
    return 1;
}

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

int PaintManager::OnCreate(CREATESTRUCTW*) { return 1; }
int PaintManager::OnSize(unsigned, int, int) { return 1; }
int PaintManager::OnMouseHover(unsigned, long) { return 1; }
int PaintManager::OnNcHitTest(CPoint) { return 1; }
int PaintManager::OnNcCalcSize(int, NCCALCSIZE_PARAMS*) { return 1; }
int PaintManager::OnWindowPosChanging(WINDOWPOS*) { return 1; }
int PaintManager::OnNcPaint() { return 1; }
int PaintManager::OnDestroy() { return 1; }

int PaintManager::OnWindowPosChanged(WINDOWPOS*) {
    if (!HasWindow()) {
        return 1;
    }
    ::SetWindowPos(window_, nullptr, 0, 0, 0, 0,
                   SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // As the default handling does: the client's origin in the parent's terms (the
    // screen for a top-level window) and the client's size.
    RECT client{};
    ::GetClientRect(window_, &client);
    POINT origin{0, 0};
    ::MapWindowPoints(window_, ::GetParent(window_), &origin, 1);
    ::SendMessageW(window_, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
    const WPARAM state = ::IsIconic(window_) ? SIZE_MINIMIZED : ::IsZoomed(window_) ? SIZE_MAXIMIZED : SIZE_RESTORED;
    ::SendMessageW(window_, WM_SIZE, state, MAKELPARAM(client.right, client.bottom));
    return 1;
}

void PaintManager::SetCapture() {
    if (HasWindow()) {
        ::SetCapture(window_);
    }
}

void PaintManager::ReleaseCapture() {
    if (HasWindow()) {
        ::ReleaseCapture();
    }
}

MControl* PaintManager::FocusableFrom(const std::vector<MControl*>& order, MControl* first) {
    bool metFocus = false;
    for (MControl* control : order) {
        if (metFocus && Focusable(control)) {
            return control;
        }
        if (control == focus_) {
            metFocus = true;
        }
    }
    if (!metFocus && focus_ != nullptr) {
        return nullptr;
    }
    // Starting over also puts the first control under the keys when none is.
    if (Hover() == nullptr && first != nullptr) {
        hover_ = first;
    }
    for (MControl* control : order) {
        if (Focusable(control)) {
            return control;
        }
    }
    return nullptr;
}

MControl* PaintManager::GetNextFocusableControl() {
    const ControlLists::Walk walk(*lists_);
    const std::vector<MControl*> order = lists_->NormalNow();
    return FocusableFrom(order, order.empty() ? nullptr : order.front());
}

MControl* PaintManager::GetPrevFocusableControl() {
    const ControlLists::Walk walk(*lists_);
    std::vector<MControl*> order = lists_->NormalNow();
    MControl* const first = order.empty() ? nullptr : order.front();
    std::reverse(order.begin(), order.end());
    return FocusableFrom(order, first);
}

void PaintManager::SetTooltip(const wchar_t* text, CRect) {
    if (HasWindow()) {
        tooltip_.Show(window_, text != nullptr ? text : L"");
    }
}

void PaintManager::ClearTooltip() {
    tooltip_.Hide();
    tooltipControlId_ = 0;
}

}  // namespace Orvik
