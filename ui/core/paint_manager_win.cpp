/*
 * Runs one window's painting and control lifetime. Init attaches to a window, and DestroyData
 * detaches once and for good. Areas and controls live in two lists, each behind its own lock, and
 * are emptied and let go outside those locks. OnControlUpdate marks the controls an update spreads
 * to and invalidates the area. PaintFrame draws the background, then areas, then controls, then
 * the overlays into an offscreen image and copies it out by blit or as a layered window. A
 * multimedia timer from SetMTimer ticks every listed control while its lock is held.
 */
#include "core/paint_manager.h"

#include <ole2.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "controls/mcontrol.h"
#include "core/manager.h"
#include "core/offscreen_image_win.h"
#include "core/paint_layers_win.h"
#include "core/rect_win.h"
#include "core/update_spread.h"
#include "render/mrender.h"

namespace Orvik {

namespace {

constexpr UINT kVerticalScrollImage = 102;
constexpr UINT kHorizontalScrollImage = 101;
// Bounds the paint rate of a window to below about 66 paints a second.
constexpr DWORD kPauseAfterPaint = 15;

// BeginPaint until EndPaint, on every way out.
class PaintScope {
public:
    // BeginPaint runs in the constructor and EndPaint in the destructor; with copying deleted,
    // each BeginPaint is ended exactly once.
    explicit PaintScope(HWND window) : window_(window) { ::BeginPaint(window_, &paint_); }
    ~PaintScope() { ::EndPaint(window_, &paint_); }
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;
    HDC DC() const { return paint_.hdc; }

private:
    HWND window_;
    PAINTSTRUCT paint_ = {};
};

// SaveDC until RestoreDC.
class SavedDCState {
public:
    // SaveDC returns 0 on failure, and the destructor then restores nothing; otherwise whatever
    // drawing selects into the DC meanwhile is put back when the scope ends.
    explicit SavedDCState(HDC dc) : dc_(dc), state_(::SaveDC(dc)) {}
    ~SavedDCState() {
        if (state_ != 0) {
            ::RestoreDC(dc_, state_);
        }
    }
    SavedDCState(const SavedDCState&) = delete;
    SavedDCState& operator=(const SavedDCState&) = delete;

private:
    HDC dc_;
    int state_;
};

// The stretch mode's drawing of the background into the paint's fresh image.
void DrawStretched(Gdiplus::Graphics& graphics, Gdiplus::Image& background, int width, int height) {
    graphics.DrawImage(&background, 0, 0, width, height);
}

// `image` drawn as a paint of its own size draws it: premultiplied pixels, top row
// first; empty when GDI+ cannot.
std::vector<uint32_t> DrawnAtOwnSize(Gdiplus::Image& image, int width, int height) {
    // A cleared, fully transparent bitmap drawn with source-copy compositing ends up holding the
    // image's own pixels rather than a blend with anything beneath.
    Gdiplus::Bitmap drawn(width, height, PixelFormat32bppPARGB);
    {
        // The Graphics lives in its own scope so it is gone before the bitmap's bits are locked.
        Gdiplus::Graphics graphics(&drawn);
        graphics.Clear(Gdiplus::Color(0, 0, 0, 0));
        graphics.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
        DrawStretched(graphics, image, width, height);
    }
    Gdiplus::Rect all(0, 0, width, height);
    Gdiplus::BitmapData data = {};
    // A failed lock returns an empty vector, which PaintBackground treats as having no copy to
    // use.
    if (drawn.LockBits(&all, Gdiplus::ImageLockModeRead, PixelFormat32bppPARGB, &data) != Gdiplus::Ok) {
        return {};
    }
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    // Rows are copied one at a time because Stride may differ from width times four bytes; for
    // width 3 each row copies 12 bytes from Scan0 plus y times Stride.
    for (int y = 0; y < height; ++y) {
        std::memcpy(&pixels[static_cast<size_t>(y) * static_cast<size_t>(width)],
                    static_cast<const BYTE*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride,
                    static_cast<size_t>(width) * sizeof(uint32_t));
    }
    drawn.UnlockBits(&data);
    return pixels;
}

}  // namespace

PaintManager::PaintManager() {
    // The message panel's own timers are never handed to controls.
    for (const unsigned id : {MessagePanel::kHoldTimer, MessagePanel::kFadeTimer, MessagePanel::kProgressTimer}) {
        timers_.Reserve(id);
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
    // Once DestroyData has run, detached_ stays true and Init refuses every later window, so a
    // manager attaches at most once.
    if (!::IsWindow(window) || detached_) {
        return;
    }
    // The DC is borrowed again only for a new handle; Init on the same window keeps the one it
    // has.
    if (window != window_) {
        window_ = window;
        windowDC_ = BorrowDC(window);
    }
    dialog_ = dialog;
    // Without OLE on this thread there is no drop target; nothing else depends on it.
    dropTarget_ = SUCCEEDED(::RegisterDragDrop(window, this));
    attached_ = 1;
    // These reset the scroll ids to their defaults, so SetScrollResID calls made before Init are
    // overwritten.
    verticalScrollId_ = kVerticalScrollImage;
    horizontalScrollId_ = kHorizontalScrollImage;
    AddGDITempFont(kLibraryFontId);
}

void PaintManager::DestroyData() {
    // attached_ makes this run once: OnDestroyMessage, PostNcDestroy and the destructor can all
    // reach it, and only the first call after Init does any work.
    if (!attached_) {
        return;
    }
    // The background and its cached copy go first, leaving PaintBackground nothing to draw from if
    // a paint still arrives.
    background_.reset();
    backgroundSize_ = {0, 0};
    backgroundDrawn_.clear();
    // OLE would otherwise keep calling into a manager that is gone.
    if (dropTarget_) {
        ::RevokeDragDrop(window_);
        dropTarget_ = false;
    }
    windowDC_.Reset();
    KillMTimer();
    ClearTimers();
    tooltip_.Destroy();
    // The panel's timers are started on window_ directly by Apply, so they are killed here rather
    // than through the control timer table.
    if (HasWindow()) {
        for (const UINT timer : {MessagePanel::kHoldTimer, MessagePanel::kFadeTimer, MessagePanel::kProgressTimer}) {
            ::KillTimer(window_, timer);
        }
    }
    ClearAllControls();
    ClearImgResInfo();
    ClearTempFont();
    attached_ = 0;
    // detached_ outlives attached_ so that Init cannot attach again.
    detached_ = true;
}

void PaintManager::OnDestroyMessage(HWND window) {
    // Destroy messages for other windows leave this manager attached.
    if (window == window_) {
        DestroyData();
    }
}

int PaintManager::PostNcDestroy() {
    DestroyData();
    return 1;
}

MControl* PaintManager::AddAreaControl(std::unique_ptr<MControl> control) {
    // The list keeps ownership; the returned pointer stays valid until the control is removed or
    // its list cleared.
    const std::lock_guard hold(areaLock_);
    areas_.push_back(std::move(control));
    return areas_.back().get();
}

MControl* PaintManager::AddControl(std::unique_ptr<MControl> control) {
    const std::lock_guard hold(controlLock_);
    controls_.push_back(std::move(control));
    return controls_.back().get();
}

MControl* PaintManager::GetControl(unsigned id) {
    // Controls are searched before areas, and each entry's own id is checked before whatever its
    // GetControl finds, so the first match in that order wins.
    for (ControlList* list : {&controls_, &areas_}) {
        for (const auto& control : *list) {
            if (control->GetControlID() == id) {
                return control.get();
            }
            if (MControl* found = control->GetControl(id)) {
                return found;
            }
        }
    }
    return nullptr;
}

// Controls leave their list under its lock and are forgotten and deleted outside
// it: forgetting waits for a multimedia tick, which may be waiting for that lock.
void PaintManager::RemoveControl(MControl* control) {
    // When RemovalRefused says so, the control stays listed and nothing is forgotten.
    if (RemovalRefused()) {
        return;
    }
    std::unique_ptr<MControl> removed;
    {
        const std::lock_guard hold(controlLock_);
        const auto found = std::find_if(controls_.begin(), controls_.end(),
                                        [control](const auto& entry) { return entry.get() == control; });
        // A control not in controls_, including one listed only in areas_, is left alone.
        if (found == controls_.end()) {
            return;
        }
        removed = std::move(*found);
        controls_.erase(found);
    }
    LetGo(std::move(removed));
}

void PaintManager::ClearList(ControlList& list, std::recursive_mutex& lock) {
    if (RemovalRefused()) {
        return;
    }
    ControlList removed;
    {
        const std::lock_guard hold(lock);
        // Swapping under the lock empties the shared list at once; the controls are then let go
        // one by one with no lock held.
        removed.swap(list);
    }
    for (auto& control : removed) {
        LetGo(std::move(control));
    }
}

void PaintManager::ClearAreaControls() { ClearList(areas_, areaLock_); }
void PaintManager::ClearControls() { ClearList(controls_, controlLock_); }

void PaintManager::ClearAllControls() {
    // Areas go before controls, and whatever DisposeHandedOff holds goes last.
    ClearAreaControls();
    ClearControls();
    DisposeHandedOff();
}

void PaintManager::ForgetControl(MControl* control) {
    if (control == nullptr) {
        return;
    }
    // The focused control is told it lost focus before it is forgotten, whether it is the control
    // itself or one the control contains.
    if (focus_ != nullptr && (focus_ == control || control->Contains(focus_))) {
        focus_->SetControlFocus(0);
        focus_ = nullptr;
    }
    if (hover_ != nullptr && (hover_ == control || control->Contains(hover_))) {
        hover_ = nullptr;
    }
    // Window timers of the control and of anything it contains stop, so no later tick reaches a
    // control that is gone.
    StopTimersWhere([control](const WindowTimerTable::Record& record) {
        return record.control == control || control->Contains(record.control);
    });
    DropTimedControls(control);
}

void PaintManager::DropTimedControls(MControl* control) {
    // Taking mtimerLock_ waits out a tick in progress, since OnMTimer holds the same lock while
    // calling OnTimer.
    const std::lock_guard hold(mtimerLock_);
    std::erase_if(mtimerControls_,
                  [control](MControl* timed) { return timed == control || control->Contains(timed); });
}

// The returned id is the only one OnMTimer answers to; a failed start gives 0, which OnMTimer
// never matches.
void PaintManager::SetMTimer(unsigned elapse) { mtimerId_ = SetTimer(elapse, L"", 0); }

void PaintManager::KillMTimer(unsigned id) {
    KillTimer(id);
    // Killing any id other than the current multimedia timer leaves mtimerId_ as it is.
    if (id == mtimerId_) {
        mtimerId_ = 0;
    }
}

void PaintManager::KillMTimer() {
    // Every timer of the object stops, so mtimerId_ cannot refer to a running one.
    KillTimer();
    mtimerId_ = 0;
}

int PaintManager::AddMTimer(MControl* control) {
    const std::lock_guard hold(mtimerLock_);
    // A control listed twice gets two OnTimer calls a tick; DeleteFSTimer removes one listing per
    // call.
    mtimerControls_.push_back(control);
    return 1;
}

int PaintManager::DeleteFSTimer(MControl* control) {
    const std::lock_guard hold(mtimerLock_);
    // Only the first listing goes; the result is 1 when one was found and 0 otherwise.
    const auto found = std::find(mtimerControls_.begin(), mtimerControls_.end(), control);
    if (found == mtimerControls_.end()) {
        return 0;
    }
    mtimerControls_.erase(found);
    return 1;
}

void PaintManager::OnMTimer(unsigned id) {
    // Ticks of any other timer, and every tick while no multimedia timer is set, are ignored.
    if (id == 0 || id != mtimerId_) {
        return;
    }
    const std::lock_guard hold(mtimerLock_);
    // tickThread_ holds the id of the thread running the loop and goes back to 0 once every listed
    // control has ticked.
    tickThread_ = ::GetCurrentThreadId();
    for (MControl* control : mtimerControls_) {
        control->OnTimer();
    }
    tickThread_ = 0;
}

void PaintManager::SetFocusControl(MControl* control) {
    // Setting the same control again notifies nobody; otherwise the old control gets
    // SetControlFocus(0) before the new one gets SetControlFocus(1), and nullptr just clears
    // focus.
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

void PaintManager::SetBackColor(DWORD fill, DWORD border) {
    // fillColor_ is also the colour OnControlUpdate passes to SetUpdate when it marks controls.
    fillColor_ = fill;
    borderColor_ = border;
}

int PaintManager::LoadBKImage(const std::wstring& file) {
    // The file name is appended to the skin path as it stands.
    return KeepBackground(MRender::LoadImageFromFile(Manager::GetSkinPath() + file));
}

int PaintManager::LoadBKImage(UINT id, const std::wstring& type) {
    return KeepBackground(MRender::LoadImageFromIDResource(id, type, Manager::m_hInstance));
}

int PaintManager::KeepBackground(Gdiplus::Image* image) {
    // Any earlier background and its cache are dropped before the new image is checked, so a
    // failed load leaves no background and PaintBackground draws the two-colour frame.
    background_.reset(image);
    backgroundSize_ = {0, 0};
    backgroundDrawn_.clear();
    // A resource that does not decode loads as an image of no size: nothing to draw.
    if (background_ == nullptr || background_->GetWidth() == 0 || background_->GetHeight() == 0) {
        background_.reset();
        return 0;
    }
    backgroundSize_ = {static_cast<LONG>(background_->GetWidth()), static_cast<LONG>(background_->GetHeight())};
    // For an 800 by 600 image the cache holds 480,000 pixels, copied straight in when the client
    // area is also 800 by 600 in stretch mode; an empty cache just means the background is drawn
    // on every paint.
    backgroundDrawn_ = DrawnAtOwnSize(*background_, backgroundSize_.cx, backgroundSize_.cy);
    return 1;
}

void PaintManager::SetBackMode(enumBackMode mode, int frame) {
    // backFrame_ is used only in frame mode, where it is passed to DrawImageFrame.
    backMode_ = mode;
    backFrame_ = frame;
}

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

// IsWindow also catches a handle whose window has since been destroyed.
bool PaintManager::HasWindow() const { return window_ != nullptr && ::IsWindow(window_); }

void PaintManager::Invalidate() {
    if (HasWindow()) {
        ::InvalidateRect(window_, nullptr, FALSE);
    }
}

void PaintManager::InvalidateRect(CRect rect, int erase) {
    if (!HasWindow()) {
        return;
    }
    // A layered window is always repainted whole.
    if (layered_) {
        ::InvalidateRect(window_, nullptr, TRUE);
        return;
    }
    // erase is passed on as the bErase flag of InvalidateRect.
    const RECT area = ToRECT(rect);
    ::InvalidateRect(window_, &area, erase);
}

long PaintManager::OnControlUpdate(CRect rect, int redraw, MControl* control) {
    // A null control invalidates nothing; the result is 0 on every path.
    if (control == nullptr) {
        return 0;
    }
    CRect area = rect;
    {
        // Ticks report from the timer thread while the painting thread reads the stale
        // marks under these locks: no mark changes half-way through a paint.
        const std::lock_guard holdAreas(areaLock_);
        const std::lock_guard holdControls(controlLock_);
        // redraw marks the control itself whether or not the manager is attached.
        if (redraw) {
            control->SetUpdate(0, fillColor_);
        }
        // When not attached, the update stays the given rect and no other control is marked.
        if (attached_) {
            // The stack lists areas before controls, the order DrawControls paints them in, so
            // stack[i] describes order[i]; changed is the control's first position, or empty if it
            // is in neither list.
            std::vector<MControl*> order;
            std::vector<StackedControl> stack;
            std::optional<size_t> changed;
            for (ControlList* list : {&areas_, &controls_}) {
                for (const auto& entry : *list) {
                    if (entry.get() == control && !changed) {
                        changed = order.size();
                    }
                    order.push_back(entry.get());
                    stack.push_back({entry->GetRect(), entry->IsVisible() != 0});
                }
            }
            // SpreadUpdate decides which stacked controls the update reaches and how far the area
            // grows; each of those is marked with the fill colour.
            const UpdateSpread spread = SpreadUpdate(stack, changed, rect);
            for (const size_t index : spread.redrawn) {
                order[index]->SetUpdate(0, fillColor_);
            }
            area = spread.area;
        }
    }
    // Invalidation happens after both locks are released.
    InvalidateRect(area, 0);
    return 0;
}

void PaintManager::PaintBackground(OffscreenImage& image, Gdiplus::Graphics& onDC, int width, int height) {
    if (background_ == nullptr) {
        // On the pixels directly GDI+ would give the alpha-254 fill another alpha.
        PaintTwoColourFrame(onDC, width, height, fillColor_, borderColor_);
        return;
    }
    // The image is fresh, all transparent black, so copying the background gives the
    // same pixels as blending it over, and written directly it costs less than half.
    // At the image's own size the stretch draws the same pixels every paint: copy them.
    if (backMode_ == BackModeStretch && backgroundSize_.cx == width && backgroundSize_.cy == height &&
        !backgroundDrawn_.empty()) {
        // Cached rows, top row first, go to the image's bottom-up pixels by row index: for 800 by
        // 600 that is 600 copies of 3,200 bytes.
        BottomUpPixels pixels = image.Pixels();
        for (int y = 0; y < height; ++y) {
            std::memcpy(&pixels.At(0, y), &backgroundDrawn_[static_cast<size_t>(y) * static_cast<size_t>(width)],
                        static_cast<size_t>(width) * sizeof(uint32_t));
        }
        return;
    }
    Gdiplus::Graphics graphics(&image.Surface());
    graphics.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
    switch (backMode_) {
    case BackModeStretch:
        DrawStretched(graphics, *background_, width, height);
        break;
    // Frame mode draws the whole image, from 0,0 at its own size, into the client rectangle with
    // backFrame_ passed through.
    case BackModeFrame:
        MRender::DrawImageFrame(&graphics, background_.get(), CRect{0, 0, width, height}, 0, 0, backgroundSize_.cx,
                                backgroundSize_.cy, backFrame_);
        break;
    }
}

void PaintManager::DrawControls(HDC& dc, CRect clip) {
    {
        // Each list is drawn under its own lock, released between the two, so controls paint over
        // areas.
        const std::lock_guard hold(areaLock_);
        for (const auto& control : areas_) {
            control->Draw(dc, clip);
        }
    }
    const std::lock_guard hold(controlLock_);
    for (const auto& control : controls_) {
        control->Draw(dc, clip);
    }
}

int PaintManager::OnPaint() {
    // The pause follows only a paint that returned nonzero to a window that exists and is not
    // minimized, so the 1 returned for a minimized window brings no pause.
    const int painted = PaintFrame();
    if (painted && HasWindow() && !::IsIconic(window_)) {
        ::Sleep(kPauseAfterPaint);
    }
    return painted;
}

int PaintManager::PaintFrame() {
    if (!HasWindow() || ::IsIconic(window_)) {
        // With no window, or a minimized one, this reports success without drawing.
        return 1;
    }
    RECT updateRect;
    // An empty update region returns 0 before BeginPaint, and OnPaint then skips its pause.
    if (!::GetUpdateRect(window_, &updateRect, FALSE)) {
        return 0;
    }
    const CRect update = ToCRect(updateRect);
    RECT clientRect;
    ::GetClientRect(window_, &clientRect);
    const int width = clientRect.right - clientRect.left;
    const int height = clientRect.bottom - clientRect.top;
    {
        const PaintScope paint(window_);
        const UniqueWindowDC windowDC = BorrowDC(window_);
        // The offscreen image covers the whole client area, whatever the update rectangle is.
        OffscreenImage image(windowDC.Get().dc, width, height);
        if (image.IsValid()) {
            HDC dc = image.DC();
            {
                const SavedDCState saved(dc);
                // A layered window has its update area cleared and all controls drawn clipped to
                // the whole client, since UpdateLayeredWindow takes every pixel; otherwise
                // controls are clipped to the update rectangle.
                if (layered_) {
                    image.Pixels().Clear(update);
                }
                Gdiplus::Graphics graphics(dc);
                PaintBackground(image, graphics, width, height);
                // Flushing hands the GDI+ background to the DC before the controls draw on it
                // through GDI.
                graphics.Flush(Gdiplus::FlushIntentionSync);
                const CRect client{0, 0, width, height};
                DrawControls(dc, layered_ ? client : update);
                if (layered_) {
                    // FixUpAlpha runs on the update area after the controls and before the
                    // overlays drawn through GDI+.
                    image.Pixels().FixUpAlpha(update);
                }
                if (drawInfo_) {
                    POINT cursor{};
                    ::GetCursorPos(&cursor);
                    ::ScreenToClient(window_, &cursor);
                    DrawReadingsOverlay(graphics, FindTempFont(Manager::GetFontName()), width, cursor);
                }
                if (panel_.IsShown()) {
                    DrawMessagePanel(graphics, FindTempFont(messageFont_), panel_);
                }
                // The second flush lands the overlays before the saved DC state is restored and
                // the image is copied out.
                graphics.Flush(Gdiplus::FlushIntentionSync);
            }
            // The copy out comes after the SavedDCState scope, so the image's DC is back in its
            // saved state.
            if (layered_) {
                // Setting the unchanged style again is not free (about 1 ms a paint under
                // Wine): set it once.
                const LONG style = ::GetWindowLongW(window_, GWL_EXSTYLE);
                if ((style & WS_EX_LAYERED) == 0) {
                    ::SetWindowLongW(window_, GWL_EXSTYLE, style | WS_EX_LAYERED);
                }
                SIZE size{width, height};
                POINT origin{0, 0};
                // Per-pixel alpha with a constant alpha of 255 lets each pixel's own alpha alone
                // decide its opacity, across the whole client size from 0,0.
                BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
                ::UpdateLayeredWindow(window_, nullptr, nullptr, &size, dc, &origin, 0, &blend, ULW_ALPHA);
            } else {
                ::BitBlt(paint.DC(), update.left, update.top, update.Width(), update.Height(), dc, update.left,
                         update.top, SRCCOPY);
            }
        }
    }
    return 1;
}

void PaintManager::Apply(const MessagePanel::Step& step) {
    if (HasWindow()) {
        // Stops come before starts, so a timer in both lists restarts with its new interval;
        // without a window no timer changes, but the repaint requests still run.
        for (const unsigned timer : step.stop) {
            ::KillTimer(window_, timer);
        }
        for (const MessagePanel::TimerStart& timer : step.start) {
            ::SetTimer(window_, timer.id, timer.interval, nullptr);
        }
    }
    if (step.repaintAll) {
        Invalidate();
    }
    if (step.repaintPanel) {
        // panel_.Rect() is read after the panel has taken the step, so the area it now occupies is
        // repainted.
        InvalidateRect(panel_.Rect(), 0);
    }
}

void PaintManager::SetMessage(const std::wstring& text, CRect rect, MsgLevel level) {
    Apply(panel_.SetMessage(text, rect, level));
}

void PaintManager::SetProgress(int progress, const std::wstring& text, CRect rect) {
    CRect client;
    // The client rectangle handed to the panel is all zero when there is no window.
    GetClientRect(client);
    Apply(panel_.SetProgress(progress, text, rect, client));
}

void PaintManager::GetClientRect(CRect& rect) const {
    RECT client = {};
    if (HasWindow()) {
        ::GetClientRect(window_, &client);
    }
    // Without a window the result is an empty rectangle at 0,0.
    rect = ToCRect(client);
}

void PaintManager::GetWindowRect(CRect& rect) const {
    // The window rectangle comes in screen coordinates, unlike the client rectangle.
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
    // Without a window the message goes nowhere and the result is 0.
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
