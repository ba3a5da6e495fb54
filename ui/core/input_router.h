#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <vector>

#include "core/rect.h"
#include "core/tooltip_window_win.h"

namespace Orvik {

class ControlLists;
class MControl;

// A dialog's input state (hover, focus and capture controls, the held left button,
// mouse tracking, the tooltip) and the routing of mouse and key messages to its
// normal controls. Window's thread only; walks call the controls from copies of the
// list, so a handler may remove controls as it likes.
class InputRouter {
public:
    // `repaintAll` invalidates the whole client area.
    InputRouter(ControlLists& lists, const std::atomic<HWND>& window, std::function<void()> repaintAll);
    InputRouter(const InputRouter&) = delete;
    InputRouter& operator=(const InputRouter&) = delete;

    int OnMouseMove(unsigned flags, CPoint point);
    int OnMouseLeave();
    int OnMouseWheel(short delta, CPoint screenPoint);
    int OnLButtonDown(unsigned flags, CPoint point);
    int OnLButtonUp(unsigned flags, CPoint point);
    int OnLButtonDblClk(unsigned flags, CPoint point);
    int OnRButtonDown(unsigned flags, CPoint point);
    int OnRButtonUp(unsigned flags, CPoint point);
    int OnRButtonDblClk(unsigned flags, CPoint point);
    // The hover control first, then each normal control until one takes the key,
    // with the modifiers held as one code.
    int OnKeyDown(unsigned key);
    int OnNcActivate(int active);
    // Tab and Shift+Tab focus; mouse messages relayed to the tooltip. 1 consumes.
    int PreTranslateMessage(MSG* message);

    // Both null once their control has been removed.
    MControl* Hover() const;
    MControl* Focus() const;
    void SetFocusControl(MControl* control);
    MControl* NextFocusable();
    MControl* PrevFocusable();
    int IsCaptured() const { return captured_; }
    void SetCapture();
    void ReleaseCapture();
    void EnableWindowDrag(int enable) { windowDrag_ = enable; }

    void ShowTooltip(const wchar_t* text);
    void ClearTooltip();
    void DestroyTooltip() { tooltip_.Destroy(); }
    HWND TooltipHandle() const { return tooltip_.Handle(); }
    int TooltipControlId() const { return tooltipControlId_; }
    void SetTooltipControlId(int id) { tooltipControlId_ = id; }

    // Lets go of `control` and the controls inside it before it is deleted.
    void Forget(MControl* control);

private:
    using ControlRoute = int (MControl::*)(unsigned, CPoint);
    int RoutePress(unsigned flags, CPoint point, ControlRoute route, bool left);
    int RouteRelease(unsigned flags, CPoint point, ControlRoute route, bool left);
    int RouteDoubleClick(unsigned flags, CPoint point, ControlRoute route);
    // The Tab walk over `order` (a copy of the normal list); `first` is the first
    // normal control, put under the keys when nothing is.
    MControl* FocusableFrom(const std::vector<MControl*>& order, MControl* first);
    bool HasWindow() const;

    ControlLists& lists_;
    const std::atomic<HWND>& window_;
    std::function<void()> repaintAll_;
    int windowDrag_ = 1;
    int ncActive_ = 0;
    int tracking_ = 0;
    int leftHeld_ = 0;
    int captured_ = 0;
    MControl* hover_ = nullptr;
    MControl* focus_ = nullptr;
    int tooltipControlId_ = 0;
    TooltipWindow tooltip_;
};

}  // namespace Orvik
