#pragma once

#include <windows.h>
#include <gdiplus.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "core/drop_target_win.h"
#include "core/font_store.h"
#include "core/gdi_handles.h"
#include "core/gdiplus_hold_win.h"
#include "core/mcontrol.h"
#include "core/message_panel.h"
#include "core/orvik_api.h"
#include "core/paint_modes.h"
#include "core/rect.h"
#include "core/rk_timer.h"
#include "render/image_cache.h"

namespace Orvik {

class ControlLists;
class ControlTicker;
class ControlTimers;
class DialogPainter;
class InputRouter;
class MControl;
class MWindow;


// Paints a dialog: owns its controls in two z-ordered lists (areas beneath, normal
// controls above), renders the whole client area into a fresh 32-bit image on every
// paint, and puts it on the screen as a per-pixel-alpha layered window or by copying
// the invalid rectangle. On top it can draw the readings overlay and a fading
// message panel. Owns the dialog's private fonts and image cache. Its multimedia
// timer ticks the controls registered for it, on the system's timer thread.
//
// Locks: see core/lock_order.h for the one order they are taken in. No list lock
// is held while a control runs, so a control's handler or tick may remove
// controls, clear the lists, stop timers or destroy the window.
class ORVIK_API PaintManager : public RKTimer, public CIDropTarget {
public:
    using ControlList = std::vector<std::unique_ptr<MControl>>;

    PaintManager();
    ~PaintManager() override;
    PaintManager(const PaintManager&) = delete;
    PaintManager& operator=(const PaintManager&) = delete;

    // Life cycle.
    void Init(HWND window, MWindow* dialog);
    // Releases everything the window needed; a detached manager stays detached.
    void DestroyData();
    void OnDestroyMessage(HWND window);
    int PostNcDestroy();

    // Controls: files one at the top of the area or the normal list; the manager
    // owns it from then on.
    MControl* AddAreaControl(std::unique_ptr<MControl> control);
    MControl* AddControl(std::unique_ptr<MControl> control);
    // Makes the control named `className` and files it by `kind`, as
    // CreateNamedControl does; the second form files a normal control, CreateArea an
    // area control.
    MControl* CreateControl(unsigned kind, MObject* owner, const wchar_t* className, unsigned id, CRect rect,
                            const wchar_t* text, int a, int b);
    MControl* CreateControl(MObject* owner, const wchar_t* className, unsigned id, CRect rect, const wchar_t* text,
                            int a, int b);
    MControl* CreateArea(MObject* owner, const wchar_t* className, unsigned id, CRect rect, const wchar_t* text, int a,
                         int b);
    MControl* GetControl(unsigned id);
    ControlList* GetControls();
    // Removing and clearing work from any thread, a control's own handler or tick
    // included: the controls leave their list at once and are no longer routed,
    // ticked or drawn; they are forgotten and deleted on the window's thread once no
    // routed call, paint or tick holds them (without a window, by the last of those).
    void RemoveControl(MControl* control);
    void ClearAreaControls();
    void ClearControls();
    void ClearAllControls();
    // Takes a control removed from a list elsewhere (a child out of its parent) the
    // same way.
    void RetireControl(std::unique_ptr<MControl> control);
    // A control about to be deleted is neither hover, focus nor capture control any
    // more, has no window timers or tip, and neither it nor any control inside it
    // is ticked by the multimedia timer. On the window's thread.
    void ForgetControl(MControl* control);
    // Window's thread only.
    MControl* GetFocusControl() const;
    MControl* GetHoverControl() const;
    // The old focus control loses the focus mark, the new one gets it.
    void SetFocusControl(MControl* control);
    // The next (previous) visible, enabled tab stop after (before) the focus control,
    // starting over from the first (last) control once; null if there is none.
    MControl* GetNextFocusableControl();
    MControl* GetPrevFocusableControl();
    int IsCaptured() const;
    void SetCapture();
    void ReleaseCapture();

    // Input routing: the dialog hands every message here after its own handler. A
    // non-zero result ends the dialog's handling with it; 0 passes the message on.
    LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // Tab and Shift+Tab focus; mouse messages relayed to the tooltip. 1 consumes.
    int PreTranslateMessage(MSG* message);

    // Window timers of controls: `key` is the control's own number for the timer.
    // 1 when started (or a stopped one restarted), 0 when already running or when
    // the system refuses it.
    int SetTimer(MControl* control, unsigned key, unsigned interval);
    // Stops a running timer; its id is kept for a restart. 1 if it was running.
    int KillTimer(MControl* control, unsigned key);
    // Stops and forgets every timer of `control`.
    void KillTimer(MControl* control);
    void ClearTimers();
    // Keeps window timer `id` for the dialog's own use: no control timer gets it, and
    // one that has it moves to another id.
    void ReserveTimerId(unsigned id);
    using RKTimer::KillTimer;
    using RKTimer::SetTimer;

    // Drawing settings.
    void SetLayeredWindow(int layered);
    int IsLayered() const;
    void EnableDrawInfo(int enable);
    void EnableWndDrag(int enable);
    void SetBackColor(DWORD fill, DWORD border);
    int LoadBKImage(const std::wstring& file);
    int LoadBKImage(UINT id, const std::wstring& type);
    void SetBackMode(enumBackMode mode, int frame);
    void SetScrollResID(UINT vertical, UINT horizontal);
    void GetScrollResID(UINT& vertical, UINT& horizontal) const;
    void SetDefaultEnabledColor(DWORD color) { defaultEnabledColor_ = color; }
    DWORD GetDefaultEnabledColor() const { return defaultEnabledColor_; }
    void SetCaptionRect(CRect rect) { captionRect_ = rect; }
    void GetCaptionRect(CRect& rect) const { rect = captionRect_; }
    void SetWindowMaxSize(int width, int height);
    void GetWindowManSize(int& width, int& height) const;
    void SetWindowMixSize(int width, int height);
    void GetWindowMinSize(int& width, int& height) const;

    // Invalidation.
    void Invalidate();
    // The whole client area (erased) when layered, else `rect`.
    void InvalidateRect(CRect rect, int erase);
    // `control` changed within `rect`: refreshes it when `redraw`, and every visible
    // control drawn above it that overlaps `rect`, and invalidates their union.
    long OnControlUpdate(CRect rect, int redraw, MControl* control);

    // Painting; 1 when painted.
    int OnPaint();
    // OnPaint without the pause that ends it.
    int PaintFrame();
    // The message panel's timers 66, 88 and 99, and the controls' window timers.
    void OnTimer(UINT id);

    // The multimedia timer that ticks the registered controls: one periodic timer
    // of `elapse` milliseconds whose id the manager remembers.
    void SetMTimer(unsigned elapse);
    void KillMTimer(unsigned id);
    void KillMTimer();
    // Registers `control` (not owned) for the ticks; 1. A control registered twice
    // is ticked twice.
    int AddMTimer(MControl* control);
    // Removes the first registration of `control`; 1 if there was one, else 0.
    int DeleteFSTimer(MControl* control);
    using RKTimer::OnMTimer;
    // Runs the registered controls' OnTimer on the timer thread.
    void OnMTimer(unsigned id) override;

    // Handlers a window may call for these messages; the routing does not.
    int OnCreate(CREATESTRUCTW* create);
    int OnSize(unsigned type, int width, int height);
    int OnMouseHover(unsigned flags, long point);
    int OnNcHitTest(CPoint point);
    int OnNcCalcSize(int calcValidRects, NCCALCSIZE_PARAMS* params);
    int OnWindowPosChanging(WINDOWPOS* position);
    // Refreshes the frame and sends the window its move and size messages again.
    int OnWindowPosChanged(WINDOWPOS* position);
    int OnNcPaint();
    int OnDestroy();
    // Applies the size limits: minimum tracking size, maximum tracking and maximised
    // size, each where it is above 0; returns 1.
    int OnGetMinMaxInfo(MINMAXINFO* info) const;

    // Message panel.
    void SetMessage(const std::wstring& text, CRect rect, MsgLevel level);
    void SetProgress(int progress, const std::wstring& text, CRect rect);
    const MessagePanel& GetMessagePanel() const;

    // Accessors.
    HDC GetPaintDC() const { return windowDC_.Get().dc; }
    HWND GetPaintWnd() const { return window_; }
    HWND GetToolTipWnd() const { return window_; }
    MWindow* GetMDialog() const { return dialog_; }
    void GetClientRect(CRect& rect) const;
    void GetWindowRect(CRect& rect) const;
    void GetClientSize(int& width, int& height) const;
    // Both deliver synchronously; 0 without a window.
    LRESULT SendMessageW(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT PostMessageW(UINT message, WPARAM wParam, LPARAM lParam);
    int GetTooltipCtrlID() const;
    void SetTooltipCtrlID(int id);
    // The dialog's tooltip shows `text` (hidden when empty); `rect` is not used.
    void SetTooltip(const wchar_t* text, CRect rect);
    void ClearTooltip();
    // The tooltip window, null until the first tip.
    HWND GetTooltipWindow() const;

    // Shadow, balloon, caret and drag serve windows and controls this library does
    // not describe; they keep their names and do nothing.
    void CreateShadow() {}
    void SetSize(int) {}
    void SetSharpness(unsigned) {}
    void SetDarkness(unsigned) {}
    void SetPosition(int, int) {}
    void SetShadowColor(COLORREF) {}
    void SetShadowImage(const wchar_t*) {}
    void SetShadowShow(int) {}
    void DisableShadow() {}
    void SetAirBladderMsg(const wchar_t*) {}
    void ShowAirBladder(int) {}
    void ShowCaret(int) {}
    void SetCaretPos(CPoint) {}
    void CreateCaret(MControl*, CRect) {}
    void DrawCaret(HDC&, CRect) {}
    MControl* GetCurrentCaretObject() const { return nullptr; }
    void InitDragDrop() {}
    HBITMAP GetDropBitmap() const { return nullptr; }
    HBITMAP GenerateBitmap(MControl*) const { return nullptr; }

    // Private fonts and image cache.
    void AddGDITempFont(unsigned resourceId);
    Gdiplus::FontFamily* AddTempFont(const std::wstring& faceName, const std::wstring& path);
    Gdiplus::FontFamily* AddTempFont(const std::wstring& faceName, unsigned resourceId);
    Gdiplus::FontFamily* FindTempFont(const std::wstring& faceName);
    void ClearTempFont();
    ImgResInfo* AddImgResInfo(const wchar_t* fileName, int frames);
    ImgResInfo* AddImgResInfo(UINT id, const std::wstring& type, int frames, int programFlag);
    void ClearImgResInfo();

protected:
    // Handlers of the routed messages.
    int OnMouseMove(unsigned flags, CPoint point);
    int OnMouseLeave(unsigned wParam, long lParam);
    int OnMouseWheel(unsigned flags, short delta, CPoint screenPoint);
    int OnLButtonDown(unsigned flags, CPoint point);
    int OnLButtonUp(unsigned flags, CPoint point);
    int OnLButtonDblClk(unsigned flags, CPoint point);
    int OnRButtonDown(unsigned flags, CPoint point);
    int OnRButtonUp(unsigned flags, CPoint point);
    int OnRButtonDblClk(unsigned flags, CPoint point);
    int OnKeyDown(unsigned key, long lParam);
    int OnKeyUp(unsigned key, long lParam);
    int OnNcActivate(int active);

private:
    // Posted to the window when removed controls wait for its thread.
    static UINT DeleteRemovedMessage();
    // On the window's thread, or there is no window: removed controls may go here.
    bool MayDeleteHere() const;
    bool HasWindow() const;

    // First in, last out: GDI+ outlives every GDI+ object below, whatever order the
    // program shuts its own start-up down in.
    GdiplusHold gdiplus_;
    MWindow* dialog_ = nullptr;
    std::atomic<int> attached_{0};  // read by ticks on the timer thread
    bool detached_ = false;
    bool dropTarget_ = false;
    std::atomic<HWND> window_{nullptr};  // read by ticks on the timer thread
    UniqueWindowDC windowDC_;
    CRect captionRect_;
    SIZE maxSize_{0, 0};
    SIZE minSize_{0, 0};
    UINT verticalScrollId_ = 0;
    UINT horizontalScrollId_ = 0;
    DWORD defaultEnabledColor_ = 0x808080;
    FontStore fonts_;
    ImageCache images_;
    // The parts, each with its own state and lock (see core/lock_order.h).
    std::unique_ptr<ControlLists> lists_;
    std::unique_ptr<InputRouter> input_;
    // Read by ticks on the timer thread.
    std::atomic<unsigned> mtimerId_{0};
    std::unique_ptr<ControlTicker> ticker_;
    std::unique_ptr<ControlTimers> timers_;
    std::unique_ptr<DialogPainter> painter_;
};

}  // namespace Orvik
