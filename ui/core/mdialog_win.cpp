/*
 * Implements the dialog base. Window messages arrive in OnWindowMessage, which answers background
 * erasure and the close request itself. Any other message first goes to the matching overridable
 * handler and then to the embedded paint manager, and it reaches MWindow only when the manager
 * returns zero. Controls' events reach OnMessage through OnBaseMessage, and their redraw requests
 * go straight to the paint manager, as do most public setters. Closing is a chain: a Do method
 * posts the close request, OnUserCloseWindow turns it into WM_CLOSE with the same wParam, and
 * ShowModal reads that wParam as its result.
 */
#include "core/mdialog.h"

#include <windowsx.h>

#include "core/mcontrol.h"
#include "core/overlay_layout.h"
#include "core/rect_win.h"

namespace Orvik {

namespace {

// Caption and sizing border go; clip-children and clip-siblings come.
constexpr DWORD kStyleKept = 0xFF3BFFFF;
constexpr DWORD kStyleAdded = 0x06000008;

// Results that the Do methods post and ShowModal returns; DoClose shares kCancel with DoCancel.
enum ModalResult : WPARAM { kOk = 1, kCancel = 2, kYes = 6, kNo = 7 };

// The signed macros keep positions left of or above the client area negative, as happens while the
// mouse is captured.
CPoint PointOf(LPARAM lParam) { return CPoint{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

}  // namespace

MDialog::MDialog() = default;
MDialog::~MDialog() = default;

const wchar_t* MDialog::GetClassNameW() const { return L"MDialog"; }

// Control events arrive through the MObject side; derived dialogs receive them unchanged in
// OnMessage.
long MDialog::OnBaseMessage(unsigned controlId, unsigned event, unsigned wParam, long lParam) {
    return OnMessage(controlId, event, wParam, lParam);
}

// Redraw requests go straight to the paint manager, and its result is returned unchanged.
long MDialog::OnControlUpdate(CRect rect, int redrawControl, MControl* control) {
    return manager_.OnControlUpdate(rect, redrawControl, control);
}

LRESULT MDialog::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND:
        // The paint manager paints every pixel.
        return 1;
    // The close request never reaches the handlers or the paint manager; the message result is the
    // handler's.
    case kCloseRequest:
        return OnUserCloseWindow(static_cast<unsigned>(wParam), static_cast<long>(lParam));
    default:
        break;
    }
    // Handlers run first and their results are dropped, so they can observe or alter a message but
    // not consume it; for example, OnCreate rewrites the CREATESTRUCTW style before the paint
    // manager reads it.
    CallHandler(message, wParam, lParam);
    // A nonzero manager result counts as handled, so a message the manager answers with zero still
    // goes on to MWindow, which forwards it to the base procedure.
    if (const LRESULT result = manager_.OnWindowMessage(message, wParam, lParam)) {
        return result;
    }
    return MWindow::OnWindowMessage(message, wParam, lParam);
}

void MDialog::CallHandler(UINT message, WPARAM wParam, LPARAM lParam) {
    // wParam carries the key and button flags of the mouse messages and the size type of WM_SIZE;
    // width and height are the low and high words of lParam.
    const auto flags = static_cast<unsigned>(wParam);
    switch (message) {
    case WM_CREATE:
        OnCreate(reinterpret_cast<CREATESTRUCTW*>(lParam));
        break;
    case WM_DESTROY:
        OnDestroy();
        break;
    case WM_SIZE:
        OnSize(flags, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        break;
    case WM_PAINT:
        OnPaint();
        break;
    case WM_CLOSE:
        OnClose();
        break;
    case WM_WINDOWPOSCHANGING:
        OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(lParam));
        break;
    case WM_WINDOWPOSCHANGED:
        OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(lParam));
        break;
    case WM_NCACTIVATE:
        OnNcActivate(static_cast<int>(wParam));
        break;
    case WM_TIMER:
        OnTimer(static_cast<unsigned>(wParam));
        break;
    case WM_MOUSEMOVE:
        OnMouseMove(flags, PointOf(lParam));
        break;
    case WM_LBUTTONDOWN:
        OnLButtonDown(flags, PointOf(lParam));
        break;
    case WM_LBUTTONUP:
        OnLButtonUp(flags, PointOf(lParam));
        break;
    case WM_LBUTTONDBLCLK:
        OnLButtonDblClk(flags, PointOf(lParam));
        break;
    case WM_RBUTTONDOWN:
        OnRButtonDown(flags, PointOf(lParam));
        break;
    case WM_RBUTTONUP:
        OnRButtonUp(flags, PointOf(lParam));
        break;
    case WM_RBUTTONDBLCLK:
        OnRButtonDblClk(flags, PointOf(lParam));
        break;
    case WM_MOUSEHOVER:
        OnMouseHover(flags, static_cast<long>(lParam));
        break;
    case WM_MOUSELEAVE:
        OnMouseLeave(flags, static_cast<long>(lParam));
        break;
    default:
        break;
    }
}

// The paint manager gets the first look at each message ShowModal pulls; nonzero means it consumed
// the message, so the loop skips translation and dispatch.
int MDialog::PreTranslateMessage(MSG* message) { return manager_.PreTranslateMessage(message) ? 1 : 0; }

// Runs from MWindow::Create after CreateWindowExW returns, so the paint manager is bound only
// after all creation-time messages have passed; InitUI then receives the starting client
// rectangle.
int MDialog::OnInitDialog() {
    manager_.Init(GetSafeHwnd(), this);
    RECT client = {};
    GetClientRect(&client);
    client_ = ToCRect(client);
    InitUI(client_);
    return 1;
}

// Reached from the window procedure after WM_NCDESTROY, with the object's handle already cleared;
// the paint manager cleans up before the PostNcDestroy hook runs.
void MDialog::OnDestroyMessage(HWND window) {
    manager_.OnDestroyMessage(window);
    PostNcDestroy();
}

// Returns a screen point on the control's bottom edge: type 1 gives the middle, type 2 the right
// corner, any other type the left corner, and a null control gives an unconverted (0, 0). For left
// 10, right 110 and bottom 40, type 1 gives (60, 40) before conversion.
POINT MDialog::GetAirBladderPoint(MControl* control, unsigned type) {
    POINT point{0, 0};
    if (control == nullptr) {
        return point;
    }
    const CRect rect = control->GetRect();
    point = {rect.left, rect.bottom};
    if (type == 1) {
        point.x = rect.left + rect.Width() / 2;
    } else if (type == 2) {
        point.x = rect.right;
    }
    ClientToScreen(&point);
    return point;
}

void MDialog::OnMinimize() { ShowWindow(SW_MINIMIZE); }

// Toggles: a zoomed window is restored, and any other is maximised.
void MDialog::OnMaximize() { ShowWindow(::IsZoomed(GetSafeHwnd()) ? SW_RESTORE : SW_MAXIMIZE); }

void MDialog::InitUI(CRect) {}
void MDialog::UISize(CRect) {}
long MDialog::OnMessage(unsigned, unsigned, unsigned, long) { return 0; }

// Posted rather than sent, so the close happens after the current message returns; ShowModal takes
// the carried wParam as its result when it pulls this WM_CLOSE.
long MDialog::OnUserCloseWindow(unsigned wParam, long lParam) {
    PostMessageW(WM_CLOSE, wParam, lParam);
    return 1;
}

// The style goes both to the window and to the creation struct, because the paint manager and the
// base procedure receive the same struct after this handler.
int MDialog::OnCreate(CREATESTRUCTW* create) {
    const DWORD style = (GetStyle() & kStyleKept) | kStyleAdded;
    ::SetWindowLongW(GetSafeHwnd(), GWL_STYLE, static_cast<LONG>(style));
    if (create != nullptr) {
        create->style = static_cast<LONG>(style);
    }
    return 1;
}

// Layered attributes are not touched while minimised. UISize is skipped when either side is 1
// pixel or less, as with the empty client area of a minimised window, and the repaint is requested
// without erasing.
int MDialog::OnSize(unsigned, int, int) {
    if (!IsIconic()) {
        SetupBackTranslucent();
    }
    RECT client = {};
    GetClientRect(&client);
    client_ = ToCRect(client);
    if (client_.Width() > 1 && client_.Height() > 1) {
        UISize(client_);
    }
    InvalidateRect(client_, 0);
    return 0;
}

int MDialog::OnMouseMove(unsigned, CPoint) { return 0; }
int MDialog::OnMouseLeave(unsigned, long) { return 0; }
int MDialog::OnMouseHover(unsigned, long) { return 0; }
int MDialog::OnMouseWheel(unsigned, short, CPoint) { return 0; }
int MDialog::OnLButtonDown(unsigned, CPoint) { return 0; }
int MDialog::OnLButtonUp(unsigned, CPoint) { return 0; }
int MDialog::OnLButtonDblClk(unsigned, CPoint) { return 0; }
int MDialog::OnRButtonDown(unsigned, CPoint) { return 0; }
int MDialog::OnRButtonUp(unsigned, CPoint) { return 0; }
int MDialog::OnRButtonDblClk(unsigned, CPoint) { return 0; }
int MDialog::OnKeyDown(unsigned, unsigned, unsigned) { return 0; }
int MDialog::OnNcHitTest(CPoint) { return 0; }
int MDialog::OnGetMinMaxInfo(MINMAXINFO*) { return 0; }
int MDialog::OnNcCalcSize(int, NCCALCSIZE_PARAMS*) { return 0; }
int MDialog::OnNcActivate(int) { return 0; }
int MDialog::OnWindowPosChanging(WINDOWPOS*) { return 1; }
int MDialog::OnWindowPosChanged(WINDOWPOS*) { return 1; }
int MDialog::OnPaint() { return 0; }
void MDialog::OnTimer(unsigned) {}
int MDialog::OnNcPaint() { return 0; }
int MDialog::OnClose() { return 1; }
int MDialog::OnDestroy() { return 0; }
int MDialog::PostNcDestroy() { return 0; }

// The dialog passes itself as owner, so the new control's events come back through OnBaseMessage.
MControl* MDialog::CreateControl(const wchar_t* className, unsigned id, CRect rect, const wchar_t* text, int a,
                                 int b) {
    return manager_.CreateControl(this, className, id, rect, text, a, b);
}

MControl* MDialog::CreateArea(const wchar_t* className, unsigned id, CRect rect, const wchar_t* text, int a, int b) {
    return manager_.CreateArea(this, className, id, rect, text, a, b);
}

MControl* MDialog::GetControl(unsigned id) { return manager_.GetControl(id); }
PaintManager::ControlList* MDialog::GetControls() { return manager_.GetControls(); }
void MDialog::SetFocusControl(MControl* control) { manager_.SetFocusControl(control); }

int MDialog::LoadBKImage(const std::wstring& file) { return manager_.LoadBKImage(file); }
int MDialog::LoadBKImage(UINT id, const std::wstring& type) { return manager_.LoadBKImage(id, type); }
void MDialog::SetBackMode(enumBackMode mode, int frame) { manager_.SetBackMode(mode, frame); }
void MDialog::SetLayeredWindow(int layered) { manager_.SetLayeredWindow(layered); }
void MDialog::EnableWndDrag(int enable) { manager_.EnableWndDrag(enable); }
void MDialog::EnableDrawInfo(int enable) { manager_.EnableDrawInfo(enable); }
void MDialog::SetScrollResID(UINT vertical, UINT horizontal) { manager_.SetScrollResID(vertical, horizontal); }
void MDialog::SetMTimer(unsigned elapse) { manager_.SetMTimer(elapse); }
void MDialog::KillMTimer(unsigned id) { manager_.KillMTimer(id); }
void MDialog::SetTooltip(const std::wstring& text, CRect rect) { manager_.SetTooltip(text.c_str(), rect); }
void MDialog::ClearTooltip() { manager_.ClearTooltip(); }

// The default placement uses the paint manager's client rectangle, not client_, together with the
// current message offset.
void MDialog::SetMessage(const std::wstring& text, CRect rect, MsgLevel level) {
    if (rect.IsEmpty()) {
        CRect client;
        manager_.GetClientRect(client);
        rect = DefaultMessageRect(client, messageOffset_);
    }
    manager_.SetMessage(text, rect, level);
}

void MDialog::SetProgress(int progress, const std::wstring& text, CRect rect) {
    manager_.SetProgress(progress, text, rect);
}

// Runs on every non-minimised resize; ModifyExStyle with no position flags only adds WS_EX_LAYERED
// and does nothing when it is already set.
void MDialog::SetupBackTranslucent() {
    if (windowAlpha_ != 255) {
        ModifyExStyle(0, WS_EX_LAYERED, 0);
        ::SetLayeredWindowAttributes(GetSafeHwnd(), 0, static_cast<BYTE>(windowAlpha_), LWA_ALPHA);
    } else if (colorKey_ != 0xFFFFFF) {
        ModifyExStyle(0, WS_EX_LAYERED, 0);
        ::SetLayeredWindowAttributes(GetSafeHwnd(), colorKey_, 0, LWA_COLORKEY);
    }
}

// The id is reserved before the system timer starts, so a control timer cannot be given it,
// whether or not the system call succeeds.
UINT_PTR MDialog::SetTimer(UINT_PTR timerId, UINT interval, TIMERPROC procedure) {
    manager_.ReserveTimerId(static_cast<unsigned>(timerId));
    return MWindow::SetTimer(timerId, interval, procedure);
}

// Posted to the dialog's own queue; OnWindowMessage hands it to OnUserCloseWindow.
void MDialog::PostCloseRequest(WPARAM result) { PostMessageW(kCloseRequest, result, 0); }

void MDialog::DoOK() { PostCloseRequest(kOk); }
void MDialog::DoCancel() { PostCloseRequest(kCancel); }
void MDialog::DoClose() { PostCloseRequest(kCancel); }
void MDialog::DoYes() { PostCloseRequest(kYes); }
void MDialog::DoNo() { PostCloseRequest(kNo); }

}  // namespace Orvik
