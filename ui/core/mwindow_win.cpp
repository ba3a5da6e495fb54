/*
 * Implements the base window wrapper. It registers a window class, or a superclass of an existing
 * one, creates the window with the object as creation parameter and routes that window's messages
 * to the object's virtual OnWindowMessage. The shared Route procedure links handle and object on
 * WM_NCCREATE and unlinks them on WM_NCDESTROY, keeping the pointer in the user-data slot or in a
 * window property depending on the class kind. The handle field is written atomically so that
 * other threads can request repaints. Most other methods wrap a Win32 call and return zero or null
 * without a live window, while ShowModal runs its own message loop until the window is gone.
 */
#include "core/mwindow.h"

#include <atomic>

#include "core/geometry.h"
#include "core/manager.h"
#include "core/rect_win.h"

namespace Orvik {

namespace {

constexpr wchar_t kDefaultWindowName[] = L"MWindow";
constexpr DWORD kDefaultStyle = 0x0000080B;
constexpr CRect kDefaultRect{0, 0, 800, 600};
// CS_DBLCLKS makes the system send the double-click messages that dialogs dispatch; the redraw
// styles repaint the whole window on any resize.
constexpr UINT kClassStyle = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
// Added to the caller's flags in ModifyLong, so the refresh never moves, resizes, reorders or
// activates the window.
constexpr UINT kFrameRefreshFlags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;

// Where a window keeps the pointer back to its object: the user-data slot for
// windows of our own classes, a property for superclassed ones (whose original
// procedure may use the slot itself).
struct UserDataSlot {
    static MWindow* Get(HWND window) { return reinterpret_cast<MWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA)); }
    static void Set(HWND window, MWindow* object) {
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(object));
    }
    static void Clear(HWND window) { ::SetWindowLongPtrW(window, GWLP_USERDATA, 0); }
};

struct PropertySlot {
    static constexpr wchar_t kName[] = L"Control";
    static MWindow* Get(HWND window) { return static_cast<MWindow*>(::GetPropW(window, kName)); }
    static void Set(HWND window, MWindow* object) { ::SetPropW(window, kName, object); }
    static void Clear(HWND window) { ::RemovePropW(window, kName); }
};

// A class still registered by an earlier window of the same class name counts as success, so a
// second object of one class can create its window.
bool RegisteredOrExisting(ATOM atom) { return atom != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS; }

}  // namespace

// The window procedures reach the object's private members through this.
struct WindowProcedure {
    // Messages before WM_NCCREATE, or for a window whose slot is empty, go to DefWindowProcW. On
    // WM_NCCREATE the object comes from the lpCreateParams that Create passed, and the handle is
    // stored before the slot so that OnWindowMessage, called for this same message, can already
    // use window_.
    template <typename Slot>
    static LRESULT Route(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        MWindow* object = nullptr;
        if (message == WM_NCCREATE) {
            object = static_cast<MWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
            if (object != nullptr) {
                std::atomic_ref(object->window_).store(window);
                Slot::Set(window, object);
            }
        } else {
            object = Slot::Get(window);
            // On WM_NCDESTROY the original procedure runs first, while the link still stands. Then
            // slot and handle are cleared so that no later message reaches the object, and only
            // then does OnDestroyMessage run.
            if (object != nullptr && message == WM_NCDESTROY) {
                const LRESULT result = ::CallWindowProcW(object->baseProcedure_, window, message, wParam, lParam);
                Slot::Clear(window);
                std::atomic_ref(object->window_).store(nullptr);
                object->OnDestroyMessage(window);
                return result;
            }
        }
        if (object == nullptr) {
            return ::DefWindowProcW(window, message, wParam, lParam);
        }
        return object->OnWindowMessage(message, wParam, lParam);
    }
};

MWindow::~MWindow() {
    // The window outlives an object deleted too early; its messages then go to the
    // default procedure instead of into freed memory.
    if (HasWindow()) {
        // Each slot is cleared only if it still points to this object, so a link to another object
        // is left alone.
        if (UserDataSlot::Get(window_) == this) {
            UserDataSlot::Clear(window_);
        }
        if (PropertySlot::Get(window_) == this) {
            PropertySlot::Clear(window_);
        }
    }
}

const wchar_t* MWindow::GetWindowClassName() const { return L"MWindow"; }
const wchar_t* MWindow::GetSuperClassName() const { return nullptr; }

int MWindow::ShowWindow(int showCommand) { return HasHandle() ? ::ShowWindow(window_, showCommand) : 0; }

LRESULT MWindow::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::CallWindowProcW(baseProcedure_, window_, message, wParam, lParam);
}

int MWindow::PreTranslateMessage(MSG*) { return 0; }
int MWindow::OnInitDialog() { return 1; }
void MWindow::OnDestroyMessage(HWND) {}

HWND MWindow::Create(HWND parent, const wchar_t* windowName, DWORD style, DWORD exStyle, CRect rect, HMENU menu) {
    // Calling Create on an object that already has a live window returns that handle and changes
    // nothing.
    if (HasWindow()) {
        return window_;
    }
    parent_ = parent;
    // A non-null superclass name selects the superclass registration with ControlProc, otherwise
    // the class is registered with WndProc; if registration fails, Create returns null without
    // calling OnInitDialog.
    const int registered = GetSuperClassName() != nullptr ? RegisterSuperClass() : RegisterWindowClass();
    if (!registered) {
        return nullptr;
    }
    // this goes in as lpCreateParams, which Route reads on WM_NCCREATE to link the new window to
    // the object.
    const HWND window = ::CreateWindowExW(exStyle, GetWindowClassName(), windowName, style, rect.left, rect.top,
                                          rect.Width(), rect.Height(), parent, menu, Manager::m_hInstance, this);
    // Derived classes initialise here, after every creation-time message; they must
    // cope with a window that failed to come.
    OnInitDialog();
    return window;
}

HWND MWindow::Create(HWND parent, const wchar_t* windowName, DWORD style, DWORD exStyle, CRect rect) {
    return Create(parent, windowName, style, exStyle, rect, nullptr);
}

HWND MWindow::Create(HWND parent, CRect rect) { return Create(parent, kDefaultWindowName, kDefaultStyle, 0, rect); }

HWND MWindow::Create(HWND parent) { return Create(parent, kDefaultRect); }

// No background brush is set, and the object pointer goes into GWLP_USERDATA rather than extra
// class bytes.
int MWindow::RegisterWindowClass() {
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = kClassStyle;
    windowClass.lpfnWndProc = WndProc;
    windowClass.hInstance = Manager::m_hInstance;
    windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = GetWindowClassName();
    return RegisteredOrExisting(::RegisterClassExW(&windowClass)) ? 1 : 0;
}

// Copies an existing class, looking among system classes first and then among this module's, and
// keeps its procedure in baseProcedure_ so that MWindow::OnWindowMessage forwards unhandled
// messages to it; the copy is registered under this object's class name in this module.
int MWindow::RegisterSuperClass() {
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    if (!::GetClassInfoExW(nullptr, GetSuperClassName(), &windowClass) &&
        !::GetClassInfoExW(Manager::m_hInstance, GetSuperClassName(), &windowClass)) {
        return 0;
    }
    baseProcedure_ = windowClass.lpfnWndProc;
    windowClass.lpfnWndProc = ControlProc;
    windowClass.hInstance = Manager::m_hInstance;
    windowClass.lpszClassName = GetWindowClassName();
    return RegisteredOrExisting(::RegisterClassExW(&windowClass)) ? 1 : 0;
}

// Returns 0xFFFFFFFF without a live window; otherwise it returns the wParam of the last WM_CLOSE
// for this window pulled from the queue, or 0 if none was pulled.
UINT MWindow::ShowModal(int showCommand) {
    if (!HasWindow()) {
        return 0xFFFFFFFF;
    }
    // A local copy: the object's own handle is cleared when the window goes.
    const HWND window = window_;
    const HWND owner = ::GetWindow(window, GW_OWNER);
    ::ShowWindow(window, showCommand);
    // The owner is disabled so that it takes no input while this loop runs.
    if (owner != nullptr) {
        ::EnableWindow(owner, FALSE);
    }

    const auto releaseOwner = [owner] {
        // Enabled again before this window goes, so activation returns to the owner.
        // Without an owner there is nothing to hand the focus to (a null focus would
        // take it from whatever window has it).
        if (owner != nullptr) {
            ::EnableWindow(owner, TRUE);
            ::SetFocus(owner);
        }
    };
    UINT result = 0;
    bool quit = false;
    MSG message = {};
    // Checking the copied handle ends the loop as soon as the window is destroyed, whatever code
    // destroyed it.
    while (::IsWindow(window)) {
        // 0 is the quit message; -1 a failed call, which would otherwise spin here.
        const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
        if (got <= 0) {
            quit = got == 0;
            break;
        }
        // The result is taken before dispatch, because handling WM_CLOSE may destroy the window.
        if (message.message == WM_CLOSE && message.hwnd == window) {
            result = static_cast<UINT>(message.wParam);
            releaseOwner();
        }
        if (!PreTranslateMessage(&message)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
    }
    // Also runs when the loop ends without a queued WM_CLOSE, so the owner is never left disabled.
    releaseOwner();
    // A quit message taken here is posted again with its exit code, so that the outer message loop
    // ends too.
    if (quit) {
        ::PostQuitMessage(static_cast<int>(message.wParam));
    }
    return result;
}

HWND MWindow::GetSafeHwnd() const { return window_; }
HWND MWindow::GetParentHwnd() const { return parent_; }

int MWindow::DestroyWindow() { return HasWindow() ? ::DestroyWindow(window_) : 0; }

DWORD MWindow::GetStyle() const { return HasHandle() ? static_cast<DWORD>(::GetWindowLongW(window_, GWL_STYLE)) : 0; }

DWORD MWindow::GetExStyle() const {
    return HasHandle() ? static_cast<DWORD>(::GetWindowLongW(window_, GWL_EXSTYLE)) : 0;
}

int MWindow::ModifyStyle(DWORD remove, DWORD add, UINT positionFlags) {
    return ModifyLong(GWL_STYLE, remove, add, positionFlags);
}

int MWindow::ModifyExStyle(DWORD remove, DWORD add, UINT positionFlags) {
    return ModifyLong(GWL_EXSTYLE, remove, add, positionFlags);
}

// Returns 1 only when the value changes. For example, old 0x30 with remove 0x10 and add 0x40 gives
// 0x60; equal old and new values skip both SetWindowLongW and SetWindowPos.
int MWindow::ModifyLong(int index, DWORD remove, DWORD add, UINT positionFlags) {
    if (!HasHandle()) {
        return 0;
    }
    const DWORD old = static_cast<DWORD>(::GetWindowLongW(window_, index));
    const DWORD updated = (old & ~remove) | add;
    if (updated == old) {
        return 0;
    }
    ::SetWindowLongW(window_, index, static_cast<LONG>(updated));
    if (positionFlags != 0) {
        ::SetWindowPos(window_, nullptr, 0, 0, 0, 0, positionFlags | kFrameRefreshFlags);
    }
    return 1;
}

int MWindow::GetClientRect(RECT* rect) const { return HasWindow() ? ::GetClientRect(window_, rect) : 0; }
int MWindow::GetWindowRect(RECT* rect) const { return HasWindow() ? ::GetWindowRect(window_, rect) : 0; }

int MWindow::SetWindowTextW(const wchar_t* text) { return HasWindow() ? ::SetWindowTextW(window_, text) : 0; }

// The buffer holds the length plus the terminator, and only the characters actually copied are
// kept, since the text can change between the two calls.
int MWindow::GetWindowTextW(std::wstring& text) const {
    if (!HasWindow()) {
        return 0;
    }
    std::wstring buffer(static_cast<std::size_t>(::GetWindowTextLengthW(window_)) + 1, L'\0');
    const int copied = ::GetWindowTextW(window_, buffer.data(), static_cast<int>(buffer.size()));
    text.assign(buffer.data(), static_cast<std::size_t>(copied));
    return copied;
}

// Returns -1 rather than 0 without a window, so an empty title stays distinguishable.
int MWindow::GetWindowTextLengthW() const { return HasWindow() ? ::GetWindowTextLengthW(window_) : -1; }

int MWindow::EnableWindow(int enable) { return HasWindow() ? ::EnableWindow(window_, enable) : 0; }
int MWindow::IsWindowEnabled() const { return HasWindow() ? ::IsWindowEnabled(window_) : 0; }
int MWindow::IsWindowVisible() const { return HasWindow() ? ::IsWindowVisible(window_) : 0; }
int MWindow::IsIconic() const { return HasWindow() ? ::IsIconic(window_) : 0; }

void MWindow::InvalidateRect(CRect rect, int erase) {
    // Other threads ask for repaints: the handle is read once, as the window's thread
    // may clear it at any moment (a null handle would repaint the whole desktop).
    const HWND window = std::atomic_ref(window_).load();
    if (window != nullptr && ::IsWindow(window)) {
        const RECT area = ToRECT(rect);
        ::InvalidateRect(window, &area, erase);
    }
}

HWND MWindow::SetCapture() { return HasWindow() ? ::SetCapture(window_) : nullptr; }
int MWindow::ReleaseCapture() { return HasWindow() ? ::ReleaseCapture() : 0; }
HWND MWindow::SetFocus() { return HasWindow() ? ::SetFocus(window_) : nullptr; }

UINT_PTR MWindow::SetTimer(UINT_PTR timerId, UINT interval, TIMERPROC procedure) {
    return HasWindow() ? ::SetTimer(window_, timerId, interval, procedure) : 0;
}

int MWindow::KillTimer(UINT_PTR timerId) { return HasWindow() ? ::KillTimer(window_, timerId) : 0; }

int MWindow::ClientToScreen(POINT* point) const { return HasWindow() ? ::ClientToScreen(window_, point) : 0; }

// Converts the two corners as POINTs, relying on RECT's left, top, right, bottom layout; the
// second corner is skipped if the first fails.
int MWindow::ClientToScreen(RECT* rect) const {
    if (!HasWindow() || !::ClientToScreen(window_, reinterpret_cast<POINT*>(&rect->left))) {
        return 0;
    }
    return ::ClientToScreen(window_, reinterpret_cast<POINT*>(&rect->right));
}

int MWindow::ScreenToClient(POINT* point) const { return HasWindow() ? ::ScreenToClient(window_, point) : 0; }

// The same corner-by-corner conversion as the RECT form of ClientToScreen.
int MWindow::ScreenToClient(RECT* rect) const {
    if (!HasWindow() || !::ScreenToClient(window_, reinterpret_cast<POINT*>(&rect->left))) {
        return 0;
    }
    return ::ScreenToClient(window_, reinterpret_cast<POINT*>(&rect->right));
}

int MWindow::SetWindowPos(HWND insertAfter, int x, int y, int width, int height, UINT flags) {
    return HasWindow() ? ::SetWindowPos(window_, insertAfter, x, y, width, height, flags) : 0;
}

int MWindow::MoveWindow(int x, int y, int width, int height, int repaint) {
    return HasWindow() ? ::MoveWindow(window_, x, y, width, height, repaint) : 0;
}

// A null rectangle returns 0; otherwise its corners become a position and a size.
int MWindow::MoveWindow(const RECT* rect, int repaint) {
    if (rect == nullptr) {
        return 0;
    }
    return MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}

LRESULT MWindow::SendMessageW(UINT message, WPARAM wParam, LPARAM lParam) {
    return HasHandle() ? ::SendMessageW(window_, message, wParam, lParam) : 0;
}

LRESULT MWindow::PostMessageW(UINT message, WPARAM wParam, LPARAM lParam) {
    return HasHandle() ? ::PostMessageW(window_, message, wParam, lParam) : 0;
}

void MWindow::SetIcon(UINT iconId) {
    if (!HasWindow()) {
        return;
    }
    // Shared icons at the system's own sizes: the system frees them with the module,
    // so replacing them leaks nothing.
    const auto load = [iconId](int widthMetric, int heightMetric) {
        return ::LoadImageW(Manager::m_hInstance, MAKEINTRESOURCEW(iconId), IMAGE_ICON, ::GetSystemMetrics(widthMetric),
                            ::GetSystemMetrics(heightMetric), LR_SHARED);
    };
    ::SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(load(SM_CXICON, SM_CYICON)));
    ::SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(load(SM_CXSMICON, SM_CYSMICON)));
}

// A child is centred on its reference's client area mapped into parent coordinates and bounded by
// the parent's client area; a top-level window is bounded by a monitor's work area. CenteredOrigin
// receives the centre rectangle, the bounds and the window size, and only the position changes.
void MWindow::CenterWindow(MWindow* reference) {
    if (!HasWindow()) {
        return;
    }
    const DWORD style = GetStyle();
    const bool child = (style & WS_CHILD) != 0;
    HWND centreOn = nullptr;
    if (reference != nullptr && reference->GetSafeHwnd() != nullptr) {
        centreOn = reference->GetSafeHwnd();
    } else {
        // Without a reference that has a handle, a child uses its parent and a top-level window
        // its owner, which may be null.
        centreOn = child ? ::GetParent(window_) : ::GetWindow(window_, GW_OWNER);
    }

    RECT window = {};
    ::GetWindowRect(window_, &window);
    RECT area = {};
    RECT centre = {};
    if (child) {
        const HWND parent = ::GetParent(window_);
        ::GetClientRect(parent, &area);
        centre = area;
        if (centreOn != nullptr) {
            ::GetClientRect(centreOn, &centre);
            ::MapWindowPoints(centreOn, parent, reinterpret_cast<POINT*>(&centre), 2);
        }
    } else {
        const DWORD centreStyle = centreOn != nullptr ? static_cast<DWORD>(::GetWindowLongW(centreOn, GWL_STYLE)) : 0;
        // A hidden or minimised reference, or none at all, gives no useful rectangle, so the work
        // area of the monitor nearest this window serves as both bounds and centre.
        const bool shown = (centreStyle & WS_VISIBLE) != 0 && (centreStyle & WS_MINIMIZE) == 0;
        MONITORINFO monitor = {};
        monitor.cbSize = sizeof(monitor);
        ::GetMonitorInfoW(::MonitorFromWindow(shown ? centreOn : window_, MONITOR_DEFAULTTONEAREST), &monitor);
        area = monitor.rcWork;
        if (shown) {
            ::GetWindowRect(centreOn, &centre);
        } else {
            centre = area;
        }
    }
    const CPoint origin =
        CenteredOrigin(ToCRect(centre), ToCRect(area), window.right - window.left, window.bottom - window.top);
    ::SetWindowPos(window_, nullptr, origin.x, origin.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void MWindow::BringToTop() {
    if (!HasWindow()) {
        return;
    }
    // With no foreground window, or one belonging to this thread, SetForegroundWindow is called
    // directly; either way the window is afterwards restored if minimised, or else shown.
    const HWND foreground = ::GetForegroundWindow();
    const DWORD foregroundThread = ::GetWindowThreadProcessId(foreground, nullptr);
    const DWORD ownThread = ::GetWindowThreadProcessId(window_, nullptr);
    if (foreground != nullptr && foregroundThread != ownThread) {
        // The system lets only the foreground's input queue hand the foreground on.
        ::AttachThreadInput(ownThread, foregroundThread, TRUE);
        ::AllowSetForegroundWindow(ASFW_ANY);
        ::SetForegroundWindow(window_);
        ::AttachThreadInput(ownThread, foregroundThread, FALSE);
    } else {
        ::SetForegroundWindow(window_);
    }
    ::ShowWindow(window_, ::IsIconic(window_) ? SW_RESTORE : SW_SHOW);
}

// The procedure of this library's own classes; ControlProc below is the one for superclassed
// windows.
LRESULT CALLBACK MWindow::WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return WindowProcedure::Route<UserDataSlot>(window, message, wParam, lParam);
}

LRESULT CALLBACK MWindow::ControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return WindowProcedure::Route<PropertySlot>(window, message, wParam, lParam);
}

// Asks the system whether the handle still names a live window.
bool MWindow::HasWindow() const { return window_ != nullptr && ::IsWindow(window_); }

// Makes no system call, so a destroyed window's handle passes; only null and the all-ones value
// are rejected.
bool MWindow::HasHandle() const { return window_ != nullptr && window_ != reinterpret_cast<HWND>(~UINT_PTR{0}); }

}  // namespace Orvik
