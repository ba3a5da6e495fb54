#pragma once

#include <windows.h>
#include <gdiplus.h>

#include <optional>

#include "core/bottom_up_pixels.h"
#include "core/gdi_handles.h"

namespace Orvik {

// A fresh 32-bit bottom-up image of one paint, selected into a memory DC compatible
// with `compatibleWith`, its pixels open to the caller. Everything goes at the end.
class OffscreenImage {
public:
    OffscreenImage(HDC compatibleWith, int width, int height);
    OffscreenImage(const OffscreenImage&) = delete;
    OffscreenImage& operator=(const OffscreenImage&) = delete;

    bool IsValid() const { return surface_ && surface_->GetLastStatus() == Gdiplus::Ok; }
    HDC DC() const { return dc_.Get(); }
    // GDI may still hold drawing back: flush before touching the pixels.
    BottomUpPixels Pixels();
    // The same pixels as a premultiplied GDI+ bitmap: GDI+ writes them directly, where
    // on the DC it goes through a temporary image and AlphaBlend for every call.
    Gdiplus::Bitmap& Surface() { return *surface_; }

private:
    int width_;
    int height_;
    DWORD* bits_ = nullptr;
    UniqueHDC dc_;
    UniqueHBitmap bitmap_;
    UniqueSelectObject selection_;
    std::optional<Gdiplus::Bitmap> surface_;
};

}  // namespace Orvik
