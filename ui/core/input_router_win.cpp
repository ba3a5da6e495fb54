/*
 * Routes a dialog window's mouse and key messages to its normal controls and keeps the input state
 * in the router's members between messages. OnMouseMove makes the last responsive normal control
 * under the pointer the hover control. The button handlers send presses, releases and double
 * clicks to that control, move focus to it and take or release the mouse capture. Keys go to the
 * hover control before the rest, and Tab and Shift+Tab go from PreTranslateMessage into
 * FocusableFrom. Hover() and Focus() hide controls marked removed, and Forget clears focus_ and
 * hover_ before a control is deleted so neither keeps pointing at it.
 */
#include "core/input_router.h"

#include <windowsx.h>

#include <algorithm>

#include "core/control_lists.h"
#include "core/mcontrol.h"

namespace Orvik {

namespace {

// The point every control takes for "the pointer is gone".
constexpr CPoint kNowhere{-1, -1};
// The hover time asked of TrackMouseEvent, in milliseconds.
constexpr DWORD kHoverTime = 400;
constexpr unsigned kAltCode = 0x12;
constexpr unsigned kCtrlCode = 0x11;
constexpr unsigned kShiftCode = 0x10;

// The test is half-open: a rect spanning 0 to 10 contains x 9 but not x 10.
bool Inside(const CRect& rect, CPoint point) {
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

// The modifiers held, as one code: Alt 0x12, Ctrl 0x11, Shift 0x10, or-ed together.
unsigned ModifierCode() {
    // The codes overlap. Ctrl+Shift gives 0x11|0x10 = 0x11, the same code as Ctrl alone, and
    // Alt+Ctrl gives 0x13.
    unsigned code = 0;
    // GetKeyState is negative while the key is down.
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
    return control != nullptr && !control->IsRemoved() && control->IsVisible() && control->IsEnabled() &&
           control->IsTabStop();
}

// A control under the pointer that takes it.
bool Takes(MControl* control, unsigned flags, CPoint point) {
    // The cheap checks come first, so OnCheckMouseResponse is asked only for a point inside the
    // control.
    return control->IsVisible() && control->GetRresponse() && control->PtInRect(point) &&
           control->OnCheckMouseResponse(flags, point);
}

}  // namespace

InputRouter::InputRouter(ControlLists& lists, const std::atomic<HWND>& window, std::function<void()> repaintAll)
    : lists_(lists), window_(window), repaintAll_(std::move(repaintAll)) {}

bool InputRouter::HasWindow() const {
    const HWND window = window_;
    return window != nullptr && ::IsWindow(window);
}

// A removed control reads as null even though the pointer stays set until it is replaced or
// forgotten.
MControl* InputRouter::Hover() const { return hover_ != nullptr && !hover_->IsRemoved() ? hover_ : nullptr; }

MControl* InputRouter::Focus() const { return focus_ != nullptr && !focus_->IsRemoved() ? focus_ : nullptr; }

void InputRouter::SetFocusControl(MControl* control) {
    // Setting the same control again makes no SetControlFocus calls.
    if (control == focus_) {
        return;
    }
    if (focus_ != nullptr) {
        focus_->SetControlFocus(0);
    }
    if (control != nullptr) {
        control->SetControlFocus(1);
    }
    focus_ = control;
}

void InputRouter::Forget(MControl* control) {
    // This matches the control itself and any control it contains.
    const auto goes = [control](const MControl* other) {
        return other != nullptr && (other == control || control->Contains(other));
    };
    // The raw members are tested, not Focus() or Hover(), so a control already marked removed is
    // still let go.
    if (goes(focus_)) {
        focus_->SetControlFocus(0);
        focus_ = nullptr;
    }
    if (goes(hover_)) {
        // A press it took keeps the mouse no longer.
        if (captured_) {
            captured_ = 0;
            ReleaseCapture();
        }
        leftHeld_ = 0;
        hover_ = nullptr;
        ClearTooltip();
    }
}

int InputRouter::PreTranslateMessage(MSG* message) {
    const ControlLists::Walk walk(lists_);
    switch (message->message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
        if (message->wParam != VK_TAB) {
            break;
        }
        const unsigned code = ModifierCode();
        // Only plain Tab or Shift+Tab moves focus. Ctrl+Shift+Tab gives 0x11, so it passes
        // through.
        if (code != 0 && code != kShiftCode) {
            break;
        }
        MControl* next = code == 0 ? NextFocusable() : PrevFocusable();
        // If the walk lands on the current focus, the message is not consumed.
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
        // Mouse messages are passed to the tooltip but never consumed.
        tooltip_.Relay(message);
        break;
    default:
        break;
    }
    return 0;
}

int InputRouter::OnMouseMove(unsigned flags, CPoint point) {
    // Tracking is armed once. OnMouseLeave and OnNcActivate clear tracking_, so the next move arms
    // it again.
    if (!tracking_ && HasWindow()) {
        TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE | TME_HOVER, window_, kHoverTime};
        tracking_ = ::TrackMouseEvent(&track) ? 1 : 0;
    }
    if (MControl* hover = Hover()) {
        // The hover control keeps the moves while the pointer stays on it and it still responds.
        // Otherwise its tooltip goes and a new hover is searched for.
        if (hover->PtInRect(point) && hover->OnCheckMouseResponse(flags, point) && tracking_) {
            hover->OnMouseMove(flags, point);
            return 1;
        }
        ClearTooltip();
    }
    // While the left button is held, the hover control is not replaced, so the release reaches the
    // control that took the press.
    if (leftHeld_) {
        return 1;
    }
    if (!tracking_) {
        hover_ = nullptr;
        return 1;
    }
    MControl* under = nullptr;
    // Every normal control sees the move, so a control can notice the pointer leaving it. The last
    // responsive one under the point becomes the hover control.
    for (MControl* control : lists_.NormalNow()) {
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

int InputRouter::OnMouseLeave() {
    ClearTooltip();
    tracking_ = 0;
    // While a press is held, the hover control is kept so the release still reaches it.
    if (leftHeld_) {
        return 1;
    }
    if (MControl* left = Hover()) {
        hover_ = nullptr;
        // hover_ is cleared before the call, so the control is told of the pointer leaving only
        // once.
        left->OnMouseMove(0, kNowhere);
    }
    leftHeld_ = 0;
    return 1;
}

// The keys held do not matter to the controls' scrolling.
int InputRouter::OnMouseWheel(short delta, CPoint screenPoint) {
    POINT client{screenPoint.x, screenPoint.y};
    if (HasWindow()) {
        ::ScreenToClient(window_, &client);
    }
    const CPoint point{client.x, client.y};
    // Delta 240 gives 2 steps in direction 0, and -120 gives 1 step in direction 1. Delta 60 gives
    // 0 steps, so nothing scrolls and 0 is returned.
    const int steps = delta / WHEEL_DELTA;
    const unsigned direction = steps <= 0 ? 1 : 0;
    bool taken = false;
    for (int step = 0; step < (steps < 0 ? -steps : steps); ++step) {
        // Each step goes to the hover control first, and otherwise to the first normal control
        // that scrolls.
        if (MControl* hover = Hover(); hover != nullptr && hover->OnScroll(1, direction, point)) {
            taken = true;
            continue;
        }
        for (MControl* control : lists_.NormalNow()) {
            if (!control->IsRemoved() && control->OnScroll(1, direction, point)) {
                taken = true;
                break;
            }
        }
    }
    return taken ? 1 : 0;
}

int InputRouter::RoutePress(unsigned flags, CPoint point, ControlRoute route, bool left) {
    MControl* const hover = Hover();
    // Focus leaves the previous control on any press, even when the hover control then refuses it.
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
    // A left press that no control handled drags the window when dragging is enabled.
    if (left && windowDrag_ && HasWindow()) {
        ReleaseCapture();
        // The system moves the window while the button stays down.
        ::SendMessageW(window_, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
    }
    return 1;
}

int InputRouter::RouteRelease(unsigned flags, CPoint point, ControlRoute route, bool left) {
    // Capture and the held flag end first, whatever the control does with the release.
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
    // The rectangle is read before the handler, which may move the control. The pointer is then
    // tested against where it was.
    const CRect before = released->GetRect();
    (released->*route)(flags, point);
    // If the handler chose another hover control, that choice is kept.
    if (hover_ == released && !Inside(before, point)) {
        hover_ = nullptr;
    }
    return 1;
}

// A double click leaves capture and the held flag as they are.
int InputRouter::RouteDoubleClick(unsigned flags, CPoint point, ControlRoute route) {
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

int InputRouter::OnLButtonDown(unsigned flags, CPoint point) {
    return RoutePress(flags, point, &MControl::OnLButtonDown, true);
}

int InputRouter::OnLButtonUp(unsigned flags, CPoint point) {
    return RouteRelease(flags, point, &MControl::OnLButtonUp, true);
}

int InputRouter::OnLButtonDblClk(unsigned flags, CPoint point) {
    return RouteDoubleClick(flags, point, &MControl::OnLButtonDblClk);
}

int InputRouter::OnRButtonDown(unsigned flags, CPoint point) {
    return RoutePress(flags, point, &MControl::OnRButtonDown, false);
}

int InputRouter::OnRButtonUp(unsigned flags, CPoint point) {
    return RouteRelease(flags, point, &MControl::OnRButtonUp, false);
}

int InputRouter::OnRButtonDblClk(unsigned flags, CPoint point) {
    return RouteDoubleClick(flags, point, &MControl::OnRButtonDblClk);
}

int InputRouter::OnKeyDown(unsigned key) {
    const unsigned code = ModifierCode();
    // The first control that takes the key stops the walk. The key always counts as handled.
    if (MControl* hover = Hover(); hover != nullptr && hover->OnKeyDown(key, 1, code)) {
        return 1;
    }
    for (MControl* control : lists_.NormalNow()) {
        if (!control->IsRemoved() && control->OnKeyDown(key, 1, code)) {
            break;
        }
    }
    return 1;
}

int InputRouter::OnNcActivate(int active) {
    ncActive_ = active;
    // On deactivation tracking, capture and any held press end. A held press is closed by a
    // release at kNowhere, otherwise by a move there.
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
    // The whole client area is repainted on both activation and deactivation.
    repaintAll_();
    return 1;
}

void InputRouter::SetCapture() {
    if (HasWindow()) {
        ::SetCapture(window_);
    }
}

void InputRouter::ReleaseCapture() {
    if (HasWindow()) {
        ::ReleaseCapture();
    }
}

MControl* InputRouter::FocusableFrom(const std::vector<MControl*>& order, MControl* first) {
    // Take the list A, B, C. With B focused the walk gives C if it is focusable. With C focused it
    // wraps to the first focusable control, and with nothing focused it gives the first focusable
    // control.
    bool metFocus = false;
    for (MControl* control : order) {
        if (metFocus && Focusable(control)) {
            return control;
        }
        if (control == focus_) {
            metFocus = true;
        }
    }
    // A focus control absent from the list gives null.
    if (!metFocus && focus_ != nullptr) {
        return nullptr;
    }
    // Starting over also puts the first control under the keys when none is.
    if (Hover() == nullptr && first != nullptr) {
        // Wrapping or starting fresh makes the first normal control the hover control when there
        // is none.
        hover_ = first;
    }
    for (MControl* control : order) {
        if (Focusable(control)) {
            return control;
        }
    }
    return nullptr;
}

MControl* InputRouter::NextFocusable() {
    const ControlLists::Walk walk(lists_);
    const std::vector<MControl*> order = lists_.NormalNow();
    return FocusableFrom(order, order.empty() ? nullptr : order.front());
}

MControl* InputRouter::PrevFocusable() {
    const ControlLists::Walk walk(lists_);
    std::vector<MControl*> order = lists_.NormalNow();
    MControl* const first = order.empty() ? nullptr : order.front();
    // Walking in reverse gives the previous control. `first` is still the front of the unreversed
    // list.
    std::reverse(order.begin(), order.end());
    return FocusableFrom(order, first);
}

void InputRouter::ShowTooltip(const wchar_t* text) {
    if (HasWindow()) {
        // Null text is shown as empty text.
        tooltip_.Show(window_, text != nullptr ? text : L"");
    }
}

void InputRouter::ClearTooltip() {
    tooltip_.Hide();
    tooltipControlId_ = 0;
}

}  // namespace Orvik
