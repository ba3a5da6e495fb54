/*
 * Creates a memory DC, then a 32-bit bitmap selected into it, then a GDI+ bitmap over the same
 * bits. Each step runs only if the one before it succeeded. Pixels flushes GDI before it exposes
 * those bits.
 */
#include "core/offscreen_image_win.h"

#include <span>

#include "render/mrender.h"

namespace Orvik {

OffscreenImage::OffscreenImage(HDC compatibleWith, int width, int height)
    : width_(width), height_(height), dc_(::CreateCompatibleDC(compatibleWith)) {
    if (dc_ && width > 0 && height > 0) {
        bitmap_.Reset(MRender::CreateARGB32Bitmap(dc_.Get(), width, height, &bits_));
    }
    if (bitmap_) {
        selection_ = SelectInto(dc_.Get(), bitmap_.Get());
    }
    if (selection_) {
        // Bottom-up: the first scan line is the last row of memory.
        const INT stride = width * 4;
        // For width 10 and height 3, the stride is 40 and scan0 starts 80 bytes in, at the last
        // row of memory.
        surface_.emplace(width, height, -stride, PixelFormat32bppPARGB,
                         reinterpret_cast<BYTE*>(bits_) + static_cast<size_t>(height - 1) * stride);
    }
}

BottomUpPixels OffscreenImage::Pixels() {
    ::GdiFlush();
    // If the bitmap failed, bits_ stays null and the span is empty instead of width times height.
    const size_t count = bits_ != nullptr ? static_cast<size_t>(width_) * static_cast<size_t>(height_) : 0;
    return BottomUpPixels(std::span<uint32_t>(reinterpret_cast<uint32_t*>(bits_), count), width_, height_);
}

}  // namespace Orvik
