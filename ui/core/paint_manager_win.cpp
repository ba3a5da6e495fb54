#include "core/paint_manager.h"

#include <ole2.h>

#include "core/control_lists.h"
#include "core/control_ticker.h"
#include "core/control_timers.h"
#include "core/dialog_painter.h"
#include "core/input_router.h"
#include "core/manager.h"
#include "core/named_control_maker.h"
#include "core/rect_win.h"
#include "render/mrender.h"

namespace Orvik {

namespace {

constexpr UINT kVerticalScrollImage = 102;
constexpr UINT kHorizontalScrollImage = 101;
}  // namespace

UINT PaintManager::DeleteRemovedMessage() {
    static const UINT message = ::RegisterWindowMessageW(L"Orvik.PaintManager.DeleteRemoved");
    return message;
}

PaintManager::PaintManager()
    : lists_(std::make_unique<ControlLists>(ControlLists::Hooks{
          [this](MControl* control) { ticker_->Drop(control); },
          [this](MControl* control) { ForgetControl(control); },
          [this] { return MayDeleteHere(); },
          [this] {
              if (HWND window = window_) {
                  ::PostMessageW(window, DeleteRemovedMessage(), 0, 0);
              }
          },
      })),
      input_(std::make_unique<InputRouter>(*lists_, window_,
                                           [this] {
                                               CRect client;
                                               GetClientRect(client);
                                               InvalidateRect(client, 0);
                                           })),
      ticker_(std::make_unique<ControlTicker>(*lists_)),
      timers_(std::make_unique<ControlTimers>(*lists_, window_)),
      painter_(std::make_unique<DialogPainter>(*lists_, window_, fonts_)) {
    // The message panel's own timers are never handed to controls.
    for (const unsigned id : {MessagePanel::kHoldTimer, MessagePanel::kFadeTimer, MessagePanel::kProgressTimer}) {
        timers_->Reserve(id);
    }
}

PaintManager::~PaintManager() {
    // A tick must not reach a manager that is going, attached or not.
    KillMTimer();
    DestroyData();
    // Never attached: the controls and caches still go before GDI+ is let go.
    ClearAllControls();
}

void PaintManager::Init(HWND window, MWindow* dialog) {
    if (!::IsWindow(window) || detached_) {
        return;
    }
    if (window != window_) {
        window_ = window;
        windowDC_ = BorrowDC(window);
    }
    dialog_ = dialog;
    // Without OLE on this thread there is no drop target; nothing else depends on it.
    dropTarget_ = SUCCEEDED(::RegisterDragDrop(window, this));
    attached_ = 1;
    painter_->Attach(true);
    verticalScrollId_ = kVerticalScrollImage;
    horizontalScrollId_ = kHorizontalScrollImage;
    AddGDITempFont(kLibraryFontId);
}

void PaintManager::DestroyData() {
    if (!attached_) {
        return;
    }
    painter_->ReleaseBackground();
    // OLE would otherwise keep calling into a manager that is gone.
    if (dropTarget_) {
        ::RevokeDragDrop(window_);
        dropTarget_ = false;
    }
    windowDC_.Reset();
    KillMTimer();
    ClearTimers();
    input_->DestroyTooltip();
    painter_->StopPanelTimers();
    ClearAllControls();
    ClearImgResInfo();
    ClearTempFont();
    attached_ = 0;
    painter_->Attach(false);
    detached_ = true;
}

void PaintManager::OnDestroyMessage(HWND window) {
    if (window == window_) {
        DestroyData();
    }
}

int PaintManager::PostNcDestroy() {
    DestroyData();
    return 1;
}

MControl* PaintManager::AddAreaControl(std::unique_ptr<MControl> control) { return lists_->AddArea(std::move(control)); }

MControl* PaintManager::AddControl(std::unique_ptr<MControl> control) { return lists_->Add(std::move(control)); }

namespace {

NamedControlMaker namedControlMaker = nullptr;

}  // namespace

void SetNamedControlMaker(NamedControlMaker maker) { namedControlMaker = maker; }

MControl* PaintManager::CreateControl(unsigned kind, MObject* owner, const wchar_t* className, unsigned id, CRect rect,
                                      const wchar_t* text, int a, int b) {
    return namedControlMaker != nullptr ? namedControlMaker(*this, kind, owner, className, id, rect, text, a, b)
                                        : nullptr;
}

MControl* PaintManager::CreateControl(MObject* owner, const wchar_t* className, unsigned id, CRect rect,
                                      const wchar_t* text, int a, int b) {
    return CreateControl(kNormalControl, owner, className, id, rect, text, a, b);
}

MControl* PaintManager::CreateArea(MObject* owner, const wchar_t* className, unsigned id, CRect rect,
                                   const wchar_t* text, int a, int b) {
    return CreateControl(kAreaControl, owner, className, id, rect, text, a, b);
}

MControl* PaintManager::GetControl(unsigned id) { return lists_->Find(id); }

PaintManager::ControlList* PaintManager::GetControls() { return &lists_->Normal(); }

void PaintManager::RemoveControl(MControl* control) { lists_->Remove(control); }

void PaintManager::ClearAreaControls() { lists_->ClearAreas(); }
void PaintManager::ClearControls() { lists_->ClearNormal(); }

void PaintManager::ClearAllControls() {
    ClearAreaControls();
    ClearControls();
    lists_->DeleteRetired();
}

void PaintManager::RetireControl(std::unique_ptr<MControl> control) { lists_->Retire(std::move(control)); }

bool PaintManager::MayDeleteHere() const {
    const HWND window = window_;
    return window == nullptr || !::IsWindow(window) ||
           ::GetWindowThreadProcessId(window, nullptr) == ::GetCurrentThreadId();
}

void PaintManager::ForgetControl(MControl* control) {
    if (control == nullptr) {
        return;
    }
    input_->Forget(control);
    timers_->Forget(control);
    ticker_->Drop(control);
}

void PaintManager::SetMTimer(unsigned elapse) { mtimerId_ = SetTimer(elapse, L"", 0); }

void PaintManager::KillMTimer(unsigned id) {
    KillTimer(id);
    if (id == mtimerId_) {
        mtimerId_ = 0;
    }
}

void PaintManager::KillMTimer() {
    KillTimer();
    mtimerId_ = 0;
}

int PaintManager::AddMTimer(MControl* control) {
    ticker_->Add(control);
    return 1;
}

int PaintManager::DeleteFSTimer(MControl* control) { return ticker_->RemoveFirst(control) ? 1 : 0; }

void PaintManager::OnMTimer(unsigned id) {
    if (id == 0 || id != mtimerId_) {
        return;
    }
    ticker_->Tick();
}

void PaintManager::SetBackColor(DWORD fill, DWORD border) { painter_->SetBackColor(fill, border); }

int PaintManager::LoadBKImage(const std::wstring& file) {
    return painter_->KeepBackground(MRender::LoadImageFromFile(Manager::GetSkinPath() + file));
}

int PaintManager::LoadBKImage(UINT id, const std::wstring& type) {
    return painter_->KeepBackground(MRender::LoadImageFromIDResource(id, type, Manager::m_hInstance));
}

void PaintManager::SetBackMode(enumBackMode mode, int frame) { painter_->SetBackMode(mode, frame); }

void PaintManager::SetScrollResID(UINT vertical, UINT horizontal) {
    verticalScrollId_ = vertical;
    horizontalScrollId_ = horizontal;
}

void PaintManager::GetScrollResID(UINT& vertical, UINT& horizontal) const {
    vertical = verticalScrollId_;
    horizontal = horizontalScrollId_;
}

void PaintManager::SetWindowMaxSize(int width, int height) { maxSize_ = {width, height}; }

void PaintManager::GetWindowManSize(int& width, int& height) const {
    width = maxSize_.cx;
    height = maxSize_.cy;
}

void PaintManager::SetWindowMixSize(int width, int height) { minSize_ = {width, height}; }

void PaintManager::GetWindowMinSize(int& width, int& height) const {
    width = minSize_.cx;
    height = minSize_.cy;
}

bool PaintManager::HasWindow() const { return window_ != nullptr && ::IsWindow(window_); }

void PaintManager::Invalidate() { painter_->Invalidate(); }
void PaintManager::InvalidateRect(CRect rect, int erase) { painter_->InvalidateRect(rect, erase); }

long PaintManager::OnControlUpdate(CRect rect, int redraw, MControl* control) {
    painter_->OnControlUpdate(rect, redraw, control);
    return 0;
}

int PaintManager::OnPaint() { return painter_->OnPaint(); }
int PaintManager::PaintFrame() { return painter_->PaintFrame(); }
void PaintManager::SetLayeredWindow(int layered) { painter_->SetLayered(layered); }
int PaintManager::IsLayered() const { return painter_->IsLayered(); }
void PaintManager::EnableDrawInfo(int enable) { painter_->EnableDrawInfo(enable); }

void PaintManager::SetMessage(const std::wstring& text, CRect rect, MsgLevel level) {
    painter_->SetMessage(text, rect, level);
}

void PaintManager::SetProgress(int progress, const std::wstring& text, CRect rect) {
    painter_->SetProgress(progress, text, rect);
}

const MessagePanel& PaintManager::GetMessagePanel() const { return painter_->Panel(); }

void PaintManager::GetClientRect(CRect& rect) const {
    RECT client = {};
    if (HasWindow()) {
        ::GetClientRect(window_, &client);
    }
    rect = ToCRect(client);
}

void PaintManager::GetWindowRect(CRect& rect) const {
    RECT bounds = {};
    if (HasWindow()) {
        ::GetWindowRect(window_, &bounds);
    }
    rect = ToCRect(bounds);
}

void PaintManager::GetClientSize(int& width, int& height) const {
    CRect client;
    GetClientRect(client);
    width = client.Width();
    height = client.Height();
}

LRESULT PaintManager::SendMessageW(UINT message, WPARAM wParam, LPARAM lParam) {
    return HasWindow() ? ::SendMessageW(window_, message, wParam, lParam) : 0;
}

// Delivered synchronously, as a sent message, like SendMessageW.
LRESULT PaintManager::PostMessageW(UINT message, WPARAM wParam, LPARAM lParam) {
    return SendMessageW(message, wParam, lParam);
}

void PaintManager::AddGDITempFont(unsigned resourceId) { fonts_.AddGDITempFont(resourceId); }

Gdiplus::FontFamily* PaintManager::AddTempFont(const std::wstring& faceName, const std::wstring& path) {
    return fonts_.AddTempFont(faceName, path);
}

Gdiplus::FontFamily* PaintManager::AddTempFont(const std::wstring& faceName, unsigned resourceId) {
    return fonts_.AddTempFont(faceName, resourceId);
}

Gdiplus::FontFamily* PaintManager::FindTempFont(const std::wstring& faceName) { return fonts_.FindTempFont(faceName); }

void PaintManager::ClearTempFont() { fonts_.ClearTempFont(); }

ImgResInfo* PaintManager::AddImgResInfo(const wchar_t* fileName, int frames) {
    return images_.AddImgResInfo(fileName, frames);
}

ImgResInfo* PaintManager::AddImgResInfo(UINT id, const std::wstring& type, int frames, int programFlag) {
    return images_.AddImgResInfo(id, type, frames, programFlag);
}

void PaintManager::ClearImgResInfo() { images_.ClearImgResInfo(); }

}  // namespace Orvik
