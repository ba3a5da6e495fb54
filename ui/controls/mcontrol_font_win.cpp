/*
 * Holds MControlFont's title, font and image state and turns it into drawing. Setters store
 * values; the title, alignment and image setters also ask for a rebuild through ReportIfVisible
 * when the control is visible. Titles are drawn with GDI+ in the family the paint manager hands
 * out, and image strips come from the manager's cache, so both need a manager. A GDI font is made
 * on demand from the manager's font name and cached until ClearGDIFont.
 */
#include "controls/mcontrol_font.h"

#include <cwchar>

#include "core/geometry.h"
#include "core/manager.h"
#include "core/paint_manager.h"

namespace Orvik {

namespace {

constexpr int kBoldWeight = 700;

// Horizontal alignment uses 1 for centre and 2 for far, vertical uses 4 and 8; any other value,
// such as 0 or 3, gives near.
Gdiplus::StringAlignment AlignmentOf(unsigned value, unsigned centre, unsigned end) {
    if (value == centre) {
        return Gdiplus::StringAlignmentCenter;
    }
    return value == end ? Gdiplus::StringAlignmentFar : Gdiplus::StringAlignmentNear;
}

}  // namespace

// A null title becomes empty; the face and size start from the manager's globals.
MControlFont::MControlFont(MObject* owner, unsigned id, CRect rect, const wchar_t* title, int visible, int enabled,
                           int response)
    : MControl(owner, id, rect, visible, enabled, response),
      title_(title != nullptr ? title : L""),
      face_(Manager::GetFontName()),
      size_(Manager::m_fontwidth) {}

// The GDI+ members go here, while the paint manager that deletes the control still
// holds GDI+.
MControlFont::~MControlFont() = default;

void MControlFont::SetTextFont(const std::wstring& face) { face_ = face; }

// Each drawing makes its brush from the colour; nothing else is kept for it.
void MControlFont::SetTextColor(Gdiplus::Color color) { color_ = color; }

int MControlFont::SetImage(UINT id, const std::wstring& type, int frames) {
    if (GetManager() == nullptr) {
        return 0;
    }
    return TakeImage(GetManager()->AddImgResInfo(id, type, frames, 1), frames);
}

int MControlFont::SetImage(const wchar_t* file, int frames) {
    if (GetManager() == nullptr) {
        return 0;
    }
    return TakeImage(GetManager()->AddImgResInfo(file, frames), frames);
}

int MControlFont::TakeImage(const ImgResInfo* info, int frames) {
    if (info == nullptr) {
        return 0;
    }
    // The cache's record: its frame width follows the first requester's count.
    ShowImage(info->image, info->frameWidth, info->height, frames);
    // A hidden control asks for no redraw here.
    ReportIfVisible();
    return 1;
}

void MControlFont::ShowImage(Gdiplus::Image* image, int frameWidth, int height, int frames) {
    image_ = image;
    frameWidth_ = frameWidth;
    imageHeight_ = height;
    frames_ = frames;
}

void MControlFont::SetControlTitle(const wchar_t* title) { title_ = title != nullptr ? title : L""; }

std::wstring MControlFont::GetControlTitle() { return title_; }

void MControlFont::ReportIfVisible() {
    if (IsVisible()) {
        UpdateControl(1, 0);
    }
}

void MControlFont::SetTitle(const wchar_t* title) {
    // Dropping the cached GDI font makes the next GetGDIFont build a fresh one.
    ClearGDIFont();
    SetControlTitle(title);
    ReportIfVisible();
}

std::wstring MControlFont::GetTitle() { return GetControlTitle(); }

void MControlFont::SetAlignment(unsigned horizontal) { SetAlignment(horizontal, vAlignment_); }

void MControlFont::SetVAlignment(unsigned vertical) { SetAlignment(alignment_, vertical); }

void MControlFont::SetAlignment(unsigned horizontal, unsigned vertical) {
    // Unchanged values ask for no redraw; the single-axis setters come here and keep the other
    // axis as it was.
    if (horizontal == alignment_ && vertical == vAlignment_) {
        return;
    }
    alignment_ = horizontal;
    vAlignment_ = vertical;
    ReportIfVisible();
}

void MControlFont::GetAlignment(unsigned& horizontal, unsigned& vertical) const {
    horizontal = alignment_;
    vertical = vAlignment_;
}

void MControlFont::SetFont(const wchar_t* face, int size, Gdiplus::FontStyle style) {
    face_ = face != nullptr ? face : L"";
    size_ = size;
    style_ = style;
}

Gdiplus::FontFamily* MControlFont::GetFontFamily(const wchar_t* face) {
    if (GetManager() == nullptr) {
        return nullptr;
    }
    const Gdiplus::FontFamily* shared = GetManager()->FindTempFont(face != nullptr ? face : L"");
    // Each call replaces the previous clone, so a pointer from an earlier call is gone after the
    // next one.
    family_.reset(shared != nullptr ? shared->Clone() : nullptr);
    return family_.get();
}

HFONT MControlFont::GetGDIFont() {
    if (gdiFont_) {
        return gdiFont_.Get();
    }
    LOGFONTW description = {};
    ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(description), &description);
    const std::wstring face = Manager::GetFontName();
    // The face field holds 31 characters and the terminating null.
    std::wcsncpy(description.lfFaceName, face.c_str(), LF_FACESIZE - 1);
    description.lfFaceName[LF_FACESIZE - 1] = L'\0';
    description.lfCharSet = DEFAULT_CHARSET;
    // A negative height asks for a character height in logical units: size 12 gives -12.
    description.lfHeight = -size_;
    if (style_ & Gdiplus::FontStyleBold) {
        // Bold adds 700 onto the weight taken from the stock font.
        description.lfWeight += kBoldWeight;
    }
    description.lfItalic = (style_ & Gdiplus::FontStyleItalic) ? TRUE : FALSE;
    description.lfUnderline = (style_ & Gdiplus::FontStyleUnderline) ? TRUE : FALSE;
    gdiFont_.Reset(::CreateFontIndirectW(&description));
    return gdiFont_.Get();
}

void MControlFont::ClearGDIFont() { gdiFont_.Reset(); }

MControlFont::TitleLook MControlFont::OwnLook(INT formatFlags) const {
    return TitleLook{AlignmentOf(alignment_, 1, 2), AlignmentOf(vAlignment_, 4, 8), formatFlags, hint_, color_};
}

void MControlFont::DrawTitle(Gdiplus::Graphics& graphics, const Gdiplus::RectF& layout, INT formatFlags) {
    DrawTitle(graphics, layout, OwnLook(formatFlags));
}

void MControlFont::DrawTitle(Gdiplus::Graphics& graphics, const Gdiplus::RectF& layout, const TitleLook& look) {
    const Gdiplus::FontFamily* family = GetFontFamily(face_.c_str());
    if (family == nullptr) {
        return;
    }
    // The GDI+ size is size_ scaled through ScaleTowardZero with the manager's scale value, in
    // pixels, unlike GetGDIFont's unscaled size.
    const Gdiplus::Font font(family, static_cast<Gdiplus::REAL>(ScaleTowardZero(size_, Manager::m_scale_value)),
                             style_, Gdiplus::UnitPixel);
    const Gdiplus::SolidBrush brush(look.colour);
    Gdiplus::StringFormat format(0, LANG_NEUTRAL);
    format.SetAlignment(look.alignment);
    format.SetLineAlignment(look.lineAlignment);
    format.SetFormatFlags(look.formatFlags);
    // The hint stays set on graphics for whatever is drawn on it next.
    graphics.SetTextRenderingHint(look.hint);
    // The length is counted up to the first null, so any text after an embedded null is not drawn.
    graphics.DrawString(title_.c_str(), static_cast<INT>(std::wcslen(title_.c_str())), &font, layout, &format,
                        &brush);
}

void MControlFont::DrawStripFrame(Gdiplus::Graphics& graphics, int index, CRect destination) {
    if (image_ == nullptr) {
        return;
    }
    // Frame index 2 of 40-pixel frames reads source x 80 to 119 at the full strip height,
    // stretched to the destination.
    graphics.DrawImage(image_, Gdiplus::Rect(destination.left, destination.top, destination.Width(),
                                             destination.Height()),
                       index * frameWidth_, 0, frameWidth_, imageHeight_, Gdiplus::UnitPixel);
}

}  // namespace Orvik
