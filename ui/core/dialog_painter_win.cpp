/*
 * Renders a dialog's client area off screen on each paint and shows it either as a per-pixel-alpha
 * layered window or by copying the update rectangle to the paint DC. PaintFrame makes an
 * OffscreenImage the size of the client area. PaintBackground fills it, copying backgroundDrawn_
 * when the stretched output is already known and drawing otherwise. The controls, the readings
 * overlay and the message panel are then drawn over it in that order. KeepBackground fills
 * backgroundDrawn_ through DrawnAtOwnSize, and ReleaseBackground or a later KeepBackground drops
 * it. OnControlUpdate marks the changed control and the controls stacked above it, and Apply turns
 * each MessagePanel step into timer and invalidation calls.
 */
#include "core/dialog_painter.h"

#include <cstring>
#include <optional>

#include "core/control_lists.h"
#include "core/font_store.h"
#include "core/manager.h"
#include "core/mcontrol.h"
#include "core/offscreen_image_win.h"
#include "core/paint_layers_win.h"
#include "core/rect_win.h"
#include "core/update_spread.h"
#include "render/mrender.h"

namespace Orvik {

namespace {

// Bounds the paint rate of a window to below about 66 paints a second.
constexpr DWORD kPauseAfterPaint = 15;

// BeginPaint until EndPaint, on every way out.
class PaintScope {
public:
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
    // SaveDC returns 0 on failure, so the destructor restores only a state that was really saved.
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
    // Scales the background to exactly width by height, whatever its aspect ratio.
    graphics.DrawImage(&background, 0, 0, width, height);
}

// `image` drawn as a paint of its own size draws it: premultiplied pixels, top row
// first; empty when GDI+ cannot.
std::vector<uint32_t> DrawnAtOwnSize(Gdiplus::Image& image, int width, int height) {
    // A premultiplied 32-bit bitmap gives the pixel layout that backgroundDrawn_ is declared to
    // hold.
    Gdiplus::Bitmap drawn(width, height, PixelFormat32bppPARGB);
    {
        Gdiplus::Graphics graphics(&drawn);
        // A transparent start with source-copy compositing repeats what PaintBackground does on
        // its fresh image, so the cached pixels equal a real paint's.
        graphics.Clear(Gdiplus::Color(0, 0, 0, 0));
        graphics.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
        DrawStretched(graphics, image, width, height);
    }
    Gdiplus::Rect all(0, 0, width, height);
    Gdiplus::BitmapData data = {};
    // On failure the cache stays empty, and PaintBackground then draws the background every paint
    // instead.
    if (drawn.LockBits(&all, Gdiplus::ImageLockModeRead, PixelFormat32bppPARGB, &data) != Gdiplus::Ok) {
        return {};
    }
    // The size is computed in size_t, so a large image cannot overflow int here.
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        // Rows are copied one at a time through Stride because GDI+ may pad rows or store them
        // bottom-up. For width 100 each copy moves 400 bytes.
        std::memcpy(&pixels[static_cast<size_t>(y) * static_cast<size_t>(width)],
                    static_cast<const BYTE*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride,
                    static_cast<size_t>(width) * sizeof(uint32_t));
    }
    drawn.UnlockBits(&data);
    return pixels;
}

}  // namespace

DialogPainter::DialogPainter(ControlLists& lists, const std::atomic<HWND>& window, FontStore& fonts)
    : lists_(lists), window_(window), fonts_(fonts) {}

DialogPainter::~DialogPainter() = default;

bool DialogPainter::HasWindow() const {
    // The atomic is read once, so the null test and IsWindow test the same handle.
    const HWND window = window_;
    return window != nullptr && ::IsWindow(window);
}

CRect DialogPainter::ClientRect() const {
    RECT client = {};
    if (HasWindow()) {
        ::GetClientRect(window_, &client);
    }
    // With no window the zeroed RECT gives an empty rectangle.
    return ToCRect(client);
}

void DialogPainter::ReleaseBackground() {
    background_.reset();
    backgroundSize_ = {0, 0};
    backgroundDrawn_.clear();
}

bool DialogPainter::OnPanelTimer(UINT id) {
    // The caller handles any other timer id, since false means the id was not consumed here.
    if (id != MessagePanel::kHoldTimer && id != MessagePanel::kFadeTimer && id != MessagePanel::kProgressTimer) {
        return false;
    }
    Apply(panel_.OnTimer(id));
    return true;
}

void DialogPainter::StopPanelTimers() {
    if (HasWindow()) {
        for (const UINT timer : {MessagePanel::kHoldTimer, MessagePanel::kFadeTimer, MessagePanel::kProgressTimer}) {
            ::KillTimer(window_, timer);
        }
    }
}

void DialogPainter::SetBackColor(DWORD fill, DWORD border) {
    fillColor_ = fill;
    borderColor_ = border;
}

int DialogPainter::KeepBackground(Gdiplus::Image* image) {
    // The image is owned from here on, even if it turns out unusable, and any earlier background
    // is deleted.
    background_.reset(image);
    backgroundSize_ = {0, 0};
    backgroundDrawn_.clear();
    // A resource that does not decode loads as an image of no size: nothing to draw.
    if (background_ == nullptr || background_->GetWidth() == 0 || background_->GetHeight() == 0) {
        background_.reset();
        return 0;
    }
    // The size is cached so each paint can compare it with the client size without asking GDI+.
    backgroundSize_ = {static_cast<LONG>(background_->GetWidth()), static_cast<LONG>(background_->GetHeight())};
    // This may come back empty, and the stretch mode then falls back to drawing.
    backgroundDrawn_ = DrawnAtOwnSize(*background_, backgroundSize_.cx, backgroundSize_.cy);
    return 1;
}

void DialogPainter::SetBackMode(enumBackMode mode, int frame) {
    backMode_ = mode;
    backFrame_ = frame;
}

void DialogPainter::Invalidate() {
    if (HasWindow()) {
        ::InvalidateRect(window_, nullptr, FALSE);
    }
}

void DialogPainter::InvalidateRect(CRect rect, int erase) {
    if (!HasWindow()) {
        return;
    }
    // A layered window is always repainted whole.
    if (layered_) {
        ::InvalidateRect(window_, nullptr, TRUE);
        return;
    }
    // Not layered: only `rect` is invalidated, erased as the caller asks.
    const RECT area = ToRECT(rect);
    ::InvalidateRect(window_, &area, erase);
}

void DialogPainter::OnControlUpdate(CRect rect, int redraw, MControl* control) {
    if (control == nullptr) {
        return;
    }
    const ControlLists::Walk walk(lists_);
    if (redraw) {
        control->SetUpdate(0, fillColor_);
    }
    CRect area = rect;
    if (attached_) {
        // The stack as it is now: a control removed meanwhile is drawn no more and
        // needs no mark.
        const std::vector<MControl*> order = lists_.AllNow();
        std::vector<StackedControl> stack;
        stack.reserve(order.size());
        // This stays empty when `control` is not in the list, and only its first position counts.
        std::optional<size_t> changed;
        for (size_t i = 0; i < order.size(); ++i) {
            if (order[i] == control && !changed) {
                changed = i;
            }
            // Hidden or removed controls go in as not visible, so the spread neither marks them
            // nor adds their area.
            stack.push_back({order[i]->GetRect(), order[i]->IsVisible() != 0 && !order[i]->IsRemoved()});
        }
        // SpreadUpdate returns the indexes into `order` of the controls to refresh, and the union
        // area to invalidate.
        const UpdateSpread spread = SpreadUpdate(stack, changed, rect);
        for (const size_t index : spread.redrawn) {
            order[index]->SetUpdate(0, fillColor_);
        }
        // When detached only `rect` itself is invalidated.
        area = spread.area;
    }
    // Through InvalidateRect a layered window is still invalidated whole.
    InvalidateRect(area, 0);
}

void DialogPainter::PaintBackground(OffscreenImage& image, Gdiplus::Graphics& onDC, int width, int height) {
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
        // backgroundDrawn_ packs width pixels per row. Each row goes to the image's row y as At
        // reaches it.
        BottomUpPixels pixels = image.Pixels();
        for (int y = 0; y < height; ++y) {
            std::memcpy(&pixels.At(0, y), &backgroundDrawn_[static_cast<size_t>(y) * static_cast<size_t>(width)],
                        static_cast<size_t>(width) * sizeof(uint32_t));
        }
        return;
    }
    // Source copy writes the background's own alpha rather than blending it over the transparent
    // image.
    Gdiplus::Graphics graphics(&image.Surface());
    graphics.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
    // A back mode other than these two draws nothing and leaves the image transparent.
    switch (backMode_) {
    case BackModeStretch:
        DrawStretched(graphics, *background_, width, height);
        break;
    case BackModeFrame:
        MRender::DrawImageFrame(&graphics, background_.get(), CRect{0, 0, width, height}, 0, 0, backgroundSize_.cx,
                                backgroundSize_.cy, backFrame_);
        break;
    }
}

void DialogPainter::DrawControls(HDC& dc, CRect clip) {
    const ControlLists::Walk walk(lists_);
    // Controls draw in list order, so later ones land on top. OnControlUpdate relies on this order
    // for "drawn above".
    for (MControl* control : lists_.AllNow()) {
        control->Draw(dc, clip);
    }
}

int DialogPainter::OnPaint() {
    const int painted = PaintFrame();
    // Only a real paint is followed by the pause. At 15 ms plus the paint's own time, the rate
    // stays below about 66 a second.
    if (painted && HasWindow() && !::IsIconic(window_)) {
        ::Sleep(kPauseAfterPaint);
    }
    return painted;
}

int DialogPainter::PaintFrame() {
    if (!HasWindow() || ::IsIconic(window_)) {
        // No window or a minimized one counts as painted, and OnPaint then skips the pause because
        // of the same checks.
        return 1;
    }
    RECT updateRect;
    // The update rectangle must be read before BeginPaint, which validates the region and would
    // leave it empty.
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
        // The window's DC is borrowed so the image is made compatible with it. It is released when
        // this block ends.
        const UniqueWindowDC windowDC = BorrowDC(window_);
        OffscreenImage image(windowDC.Get().dc, width, height);
        // If the image cannot be made, the block still ends the paint and nothing is drawn.
        if (image.IsValid()) {
            HDC dc = image.DC();
            {
                // The memory DC is restored before UpdateLayeredWindow or BitBlt reads it.
                const SavedDCState saved(dc);
                const CRect client{0, 0, width, height};
                // UpdateLayeredWindow shows the whole image, whatever was invalid: every
                // pixel is drawn afresh, or the ones outside the update rectangle stay
                // transparent holes.
                if (layered_) {
                    image.Pixels().Clear(client);
                }
                // This Graphics on the memory DC is the `onDC` that PaintBackground uses for the
                // two-colour frame.
                Gdiplus::Graphics graphics(dc);
                PaintBackground(image, graphics, width, height);
                // GDI+ output is flushed so the controls' GDI drawing on the same DC lands over
                // it, not under it.
                graphics.Flush(Gdiplus::FlushIntentionSync);
                DrawControls(dc, layered_ ? client : update);
                if (layered_) {
                    // The alpha fix-up covers what the background and controls drew. The overlay
                    // and panel drawn after it by GDI+ are not passed through it.
                    image.Pixels().FixUpAlpha(client);
                }
                if (drawInfo_) {
                    POINT cursor{};
                    ::GetCursorPos(&cursor);
                    ::ScreenToClient(window_, &cursor);
                    DrawReadingsOverlay(graphics, fonts_.FindTempFont(Manager::GetFontName()), width, cursor);
                }
                if (panel_.IsShown()) {
                    DrawMessagePanel(graphics, fonts_.FindTempFont(messageFont_), panel_);
                }
                // Everything has to reach the memory DC before the saved state is restored and the
                // image is shown.
                graphics.Flush(Gdiplus::FlushIntentionSync);
            }
            if (layered_) {
                // Setting the unchanged style again is not free (about 1 ms a paint under
                // Wine): set it once.
                const LONG style = ::GetWindowLongW(window_, GWL_EXSTYLE);
                if ((style & WS_EX_LAYERED) == 0) {
                    ::SetWindowLongW(window_, GWL_EXSTYLE, style | WS_EX_LAYERED);
                }
                SIZE size{width, height};
                POINT origin{0, 0};
                // Constant alpha 255 with AC_SRC_ALPHA makes the window's transparency come only
                // from the image's per-pixel, premultiplied alpha.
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

void DialogPainter::Apply(const MessagePanel::Step& step) {
    if (HasWindow()) {
        // Stopping comes before starting, so an id in both lists ends up running.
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
        // Only the panel's rectangle is invalidated, unless the window is layered.
        InvalidateRect(panel_.Rect(), 0);
    }
}

void DialogPainter::SetMessage(const std::wstring& text, CRect rect, MsgLevel level) {
    Apply(panel_.SetMessage(text, rect, level));
}

void DialogPainter::SetProgress(int progress, const std::wstring& text, CRect rect) {
    // With no window the panel gets an empty client rectangle.
    Apply(panel_.SetProgress(progress, text, rect, ClientRect()));
}

}  // namespace Orvik
