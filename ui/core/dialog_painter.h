#pragma once

#include <windows.h>
#include <gdiplus.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/message_panel.h"
#include "core/paint_modes.h"
#include "core/rect.h"

namespace Orvik {

class ControlLists;
class FontStore;
class MControl;
class OffscreenImage;

// Paints a dialog: renders the whole client area into a fresh 32-bit image on every
// paint (background, controls, readings overlay, message panel) and puts it on the
// screen as a per-pixel-alpha layered window or by copying the invalid rectangle;
// spreads a control's redraw request to the controls drawn above it.
class DialogPainter {
public:
    DialogPainter(ControlLists& lists, const std::atomic<HWND>& window, FontStore& fonts);
    ~DialogPainter();
    DialogPainter(const DialogPainter&) = delete;
    DialogPainter& operator=(const DialogPainter&) = delete;

    // Redraw requests are spread over the controls only while attached.
    void Attach(bool attached) { attached_ = attached; }

    void SetLayered(int layered) { layered_ = layered; }
    int IsLayered() const { return layered_; }
    void EnableDrawInfo(int enable) { drawInfo_ = enable; }
    void SetBackColor(DWORD fill, DWORD border);
    // Takes `image` (owned from now on) as the background; 1 when it has pixels.
    int KeepBackground(Gdiplus::Image* image);
    void ReleaseBackground();
    void SetBackMode(enumBackMode mode, int frame);

    void Invalidate();
    // The whole client area (erased) when layered, else `rect`.
    void InvalidateRect(CRect rect, int erase);
    // `control` changed within `rect`: refreshes it when `redraw`, and every visible
    // control drawn above it that overlaps `rect`, and invalidates their union.
    void OnControlUpdate(CRect rect, int redraw, MControl* control);

    int OnPaint();
    int PaintFrame();

    void SetMessage(const std::wstring& text, CRect rect, MsgLevel level);
    void SetProgress(int progress, const std::wstring& text, CRect rect);
    // The panel's own window timers; false for any other id.
    bool OnPanelTimer(UINT id);
    void StopPanelTimers();
    const MessagePanel& Panel() const { return panel_; }

private:
    bool HasWindow() const;
    CRect ClientRect() const;
    void Apply(const MessagePanel::Step& step);
    // `onDC` is the paint's graphics on the image's memory DC.
    void PaintBackground(OffscreenImage& image, Gdiplus::Graphics& onDC, int width, int height);
    void DrawControls(HDC& dc, CRect clip);

    ControlLists& lists_;
    const std::atomic<HWND>& window_;
    FontStore& fonts_;
    std::atomic<bool> attached_{false};  // read by ticks on the timer thread
    std::atomic<DWORD> fillColor_{0xC8C8C8};  // read by ticks on the timer thread
    DWORD borderColor_ = 0x646464;
    std::atomic<int> layered_{0};  // read by ticks on the timer thread
    std::unique_ptr<Gdiplus::Image> background_;
    SIZE backgroundSize_{0, 0};
    // The background as the stretch mode draws it at its own size, premultiplied, top
    // row first: a client of that size copies it rather than drawing it again.
    std::vector<uint32_t> backgroundDrawn_;
    enumBackMode backMode_ = BackModeStretch;
    int backFrame_ = 4;
    MessagePanel panel_;
    std::wstring messageFont_ = L"Arial";
    int drawInfo_ = 0;
};

}  // namespace Orvik
