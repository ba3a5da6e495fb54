#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "core/mobject.h"
#include "core/mwindow.h"
#include "core/orvik_api.h"
#include "core/paint_manager.h"
#include "core/rect.h"

namespace Orvik {

class MControl;

// The window every dialog derives from: a frameless window whose messages become
// calls of overridable handlers, painted with its controls by the paint manager it
// embeds, which also routes input to the controls. Controls report their events to
// OnMessage and their redraw requests to the paint manager through the MObject side.
class ORVIK_API MDialog : public MWindow, public MObject {
public:
    // Posted to end the dialog: wParam is the result that ShowModal returns.
    static constexpr UINT kCloseRequest = 0x0442;

    MDialog();
    ~MDialog() override;

    // The MObject side: owner of the top-level controls.
    const wchar_t* GetClassNameW() const override;
    long OnBaseMessage(unsigned controlId, unsigned event, unsigned wParam, long lParam) override;
    long OnControlUpdate(CRect rect, int redrawControl, MControl* control) override;

    // The MWindow side.
    LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    int PreTranslateMessage(MSG* message) override;
    int OnInitDialog() override;
    void OnDestroyMessage(HWND window) override;

    // Handlers for derived dialogs. Those the dispatch calls run before the paint
    // manager sees the message, and their results are not used (except
    // OnUserCloseWindow's); the others are hooks the dispatch never calls.
    virtual POINT GetAirBladderPoint(MControl* control, unsigned type);
    virtual void OnMinimize();
    virtual void OnMaximize();
    virtual void InitUI(CRect client);
    virtual void UISize(CRect client);
    virtual long OnMessage(unsigned controlId, unsigned event, unsigned wParam, long lParam);
    // The close request: the default posts a close message carrying the result.
    virtual long OnUserCloseWindow(unsigned wParam, long lParam);
    // Strips the caption and the sizing border, adds clip-children and clip-siblings.
    virtual int OnCreate(CREATESTRUCTW* create);
    virtual int OnSize(unsigned type, int width, int height);
    virtual int OnMouseMove(unsigned flags, CPoint point);
    virtual int OnMouseLeave(unsigned wParam, long lParam);
    virtual int OnMouseHover(unsigned wParam, long lParam);
    virtual int OnMouseWheel(unsigned flags, short delta, CPoint point);
    virtual int OnLButtonDown(unsigned flags, CPoint point);
    virtual int OnLButtonUp(unsigned flags, CPoint point);
    virtual int OnLButtonDblClk(unsigned flags, CPoint point);
    virtual int OnRButtonDown(unsigned flags, CPoint point);
    virtual int OnRButtonUp(unsigned flags, CPoint point);
    virtual int OnRButtonDblClk(unsigned flags, CPoint point);
    virtual int OnKeyDown(unsigned key, unsigned repeat, unsigned flags);
    virtual int OnNcHitTest(CPoint point);
    virtual int OnGetMinMaxInfo(MINMAXINFO* info);
    virtual int OnNcCalcSize(int calcValidRects, NCCALCSIZE_PARAMS* params);
    virtual int OnNcActivate(int active);
    virtual int OnWindowPosChanging(WINDOWPOS* position);
    virtual int OnWindowPosChanged(WINDOWPOS* position);
    virtual int OnPaint();
    virtual void OnTimer(unsigned id);
    virtual int OnNcPaint();
    virtual int OnClose();
    virtual int OnDestroy();
    virtual int PostNcDestroy();

    // Controls, made by class name and owned by the paint manager: normal controls
    // take input, area controls are drawn beneath them and take none. Null for a
    // class name the library does not make.
    MControl* CreateControl(const wchar_t* className, unsigned id, CRect rect, const wchar_t* text, int a, int b);
    MControl* CreateArea(const wchar_t* className, unsigned id, CRect rect, const wchar_t* text, int a, int b);
    MControl* GetControl(unsigned id);
    PaintManager::ControlList* GetControls();
    void SetFocusControl(MControl* control);

    int LoadBKImage(const std::wstring& file);
    int LoadBKImage(UINT id, const std::wstring& type);
    void SetBackMode(enumBackMode mode, int frame);
    void SetLayeredWindow(int layered);
    void EnableWndDrag(int enable);
    void EnableDrawInfo(int enable);
    void SetScrollResID(UINT vertical, UINT horizontal);
    void SetMTimer(unsigned elapse);
    void KillMTimer(unsigned id);
    void SetTooltip(const std::wstring& text, CRect rect);
    void ClearTooltip();
    void SetTooltipCtrlID(int id) { tooltipControlId_ = id; }
    int GetTooltipCtrlID() const { return tooltipControlId_; }
    // An empty rectangle places the panel centred above the bottom, moved down by
    // the message offset.
    void SetMessage(const std::wstring& text, CRect rect, MsgLevel level);
    void SetMessageOffset(int offset) { messageOffset_ = offset; }
    void SetProgress(int progress, const std::wstring& text, CRect rect);
    // Constant opacity (alpha other than 255) or else a colour key (other than
    // 0xFFFFFF) for the whole window.
    void SetupBackTranslucent();
    void SetWindowAlpha(int alpha) { windowAlpha_ = alpha; }
    void SetColorKey(COLORREF key) { colorKey_ = key; }

    // A window timer of the dialog itself. The id is kept away from the controls'
    // timers, so neither stops or steals the other's.
    UINT_PTR SetTimer(UINT_PTR timerId, UINT interval, TIMERPROC procedure);

    // Each posts the close request with the result ShowModal returns: 1, 2, 2, 6, 7.
    void DoOK();
    void DoCancel();
    void DoClose();
    void DoYes();
    void DoNo();

    // The drop shadow and the balloon window are not part of this library's dialogs;
    // the names stay for the interface and do nothing.
    void CreateShadow() {}
    void SetSize(int) {}
    void SetSharpness(unsigned) {}
    void SetDarkness(unsigned) {}
    void SetPosition(int, int) {}
    void SetShadowColor(COLORREF) {}
    void SetShadowImage(const wchar_t*) {}
    void SetShadowShow(int) {}
    void SetAirBladderMsg(const wchar_t*) {}

    PaintManager& GetPaintManager() { return manager_; }

protected:
    void SetupRegion(int) {}  // kept for the interface; dialogs have no region

private:
    // Calls the handler the dispatch has for `message`, if any.
    void CallHandler(UINT message, WPARAM wParam, LPARAM lParam);
    void PostCloseRequest(WPARAM result);

    PaintManager manager_;
    COLORREF colorKey_ = 0xFFFFFF;
    int windowAlpha_ = 255;
    int messageOffset_ = 0;
    int tooltipControlId_ = 0;
    CRect client_;
};

}  // namespace Orvik
