/*
 * Checks how MText draws and stores its title. Make builds a label with the fixture's manager and
 * owner and a bold size-20 font. Render paints it onto a canvas sized to the rect's right and
 * bottom edges. The white title's extent is then measured with BoundsOf, where kInk lets faint
 * edge pixels count. Covers cutting versus wrapping, alignment, the text background and mark text
 * reporting.
 */
#include "controls/mtext.h"

#include <gtest/gtest.h>

#include <memory>

#include "canvas_win.h"
#include "control_test_support.h"
#include "core/paint_manager.h"
#include "gdiplus_session.h"

namespace {

using Orvik::CRect;
using Orvik::MText;

constexpr DWORD kWhite = 0xFFFFFFFF;
constexpr int kInk = 0x80;  // any pixel the white title touched, edges included

class Labels : public GdiplusSuite {
protected:
    std::unique_ptr<MText> Make(CRect rect, const wchar_t* title) {
        auto label = std::make_unique<MText>(&owner_, 4, rect, title, 1);
        label->SetManager(&manager_);
        label->SetFont(nullptr, 20, Gdiplus::FontStyleBold);
        return label;
    }
    std::unique_ptr<Canvas> Render(MText& label, DWORD beneath = 0xFF000000) {
        auto canvas = std::make_unique<Canvas>(label.GetRect().right, label.GetRect().bottom, beneath);
        Paint(label, *canvas);
        return canvas;
    }

    Orvik::PaintManager manager_;
    RecordingOwner owner_;
};

TEST_F(Labels, StartsDisabledWithTheTitleGiven) {
    const MText label(&owner_, 1, CRect{0, 0, 10, 10}, nullptr, 1);
    // A new label starts disabled but still responds to the mouse, and a null title reads back as
    // empty.
    EXPECT_EQ(label.IsEnabled(), 0);
    EXPECT_EQ(label.GetRresponse(), 1);
    EXPECT_EQ(const_cast<MText&>(label).GetTitle(), L"");
}

TEST_F(Labels, LongTitleIsCutOnOneLineAndWrappedOnSeveral) {
    const wchar_t* text = L"WWW WWW WWW WWW WWW";
    const auto single = Make(CRect{0, 0, 120, 100}, text);
    const auto multi = Make(CRect{0, 0, 120, 100}, text);
    multi->EnableMultiLine(1);
    const CRect cut = BoundsOf(*Render(*single), kWhite, kInk);
    const CRect wrapped = BoundsOf(*Render(*multi), kWhite, kInk);
    ASSERT_FALSE(cut.IsEmpty());
    ASSERT_FALSE(wrapped.IsEmpty());
    // The five-word title is wider than 120 px. On one line it reaches past x 90 and stays under
    // 26 px high. Wrapped, it needs more than twice that height.
    EXPECT_GT(cut.right, 90);  // runs on towards the right edge, where it is cut
    EXPECT_LT(cut.Height(), 26);
    EXPECT_GT(wrapped.Height(), 2 * cut.Height());
}

struct Aligned {
    unsigned horizontal;
    double centre;
};

class LabelAlignment : public Labels, public testing::WithParamInterface<Aligned> {};

TEST_P(LabelAlignment, HorizontalAlignmentMovesTheTitle) {
    const auto label = Make(CRect{0, 0, 200, 40}, L"88");
    label->SetAlignment(GetParam().horizontal);
    const CRect at = BoundsOf(*Render(*label), kWhite, kInk);
    ASSERT_FALSE(at.IsEmpty());
    // The title's centre must fall within 16 px of the expected one: 0 puts it at the left, 1 at
    // the middle of 200, 2 at the right, and 5 falls back to the left.
    EXPECT_NEAR((at.left + at.right) / 2.0, GetParam().centre, 16) << at.left << ".." << at.right;
}

INSTANTIATE_TEST_SUITE_P(Table, LabelAlignment,
                         testing::Values(Aligned{0, 12}, Aligned{1, 100}, Aligned{2, 188}, Aligned{5, 12}));

TEST_F(Labels, CentredLinesIgnoreTheVerticalAlignment) {
    const auto top = Make(CRect{0, 0, 120, 160}, L"WWW WWW WWW");
    top->EnableMultiLine(1);
    top->SetVAlignment(0);
    const auto centred = Make(CRect{0, 0, 120, 160}, L"WWW WWW WWW");
    centred->EnableMultiLine(1);
    centred->SetVAlignment(0);
    centred->EnableVCenter(1);
    const CRect high = BoundsOf(*Render(*top), kWhite, kInk);
    const CRect middle = BoundsOf(*Render(*centred), kWhite, kInk);
    EXPECT_LT(high.top, 10);
    // With vertical alignment 0 the lines start near the top. EnableVCenter centres them around y
    // 80 in the 160-high rect, although the alignment is still 0.
    EXPECT_NEAR((middle.top + middle.bottom) / 2.0, 80, 8);
}

TEST_F(Labels, TextBackgroundKeepsItsFirstColour) {
    const auto label = Make(CRect{0, 0, 60, 30}, L"");
    label->EnableTextBack(1, Gdiplus::Color(0xFFFF0000));
    label->EnableTextBack(1, Gdiplus::Color(0xFF0000FF));
    // The second call with blue leaves the first colour, red. Two reports are recorded by then.
    EXPECT_EQ(Render(*label, 0xFF00FF00)->Pixel(5, 5), 0xFFFF0000u);
    EXPECT_EQ(owner_.reports.size(), 2u);
    label->EnableTextBack(0, Gdiplus::Color(0xFF0000FF));
    // Turning the background off shows the green beneath. Turning it on again then takes the new
    // blue.
    EXPECT_EQ(Rgb(Render(*label, 0xFF00FF00)->Pixel(5, 5)), 0x00FF00u);  // what lies beneath
    label->EnableTextBack(1, Gdiplus::Color(0xFF0000FF));
    EXPECT_EQ(Render(*label, 0xFF00FF00)->Pixel(5, 5), 0xFF0000FFu);
}

TEST_F(Labels, MarkTextIsStoredAndReportedOnlyWhenSomethingChanges) {
    MText label(&owner_, 1, CRect{0, 0, 10, 10}, L"a", 1);
    label.SetMarkText(nullptr);
    label.SetMarkText(L"x");
    label.SetMarkText(L"x");
    label.SetMarkText(L"x", Gdiplus::Color(0xFF000001), 2);
    label.SetTitleMarkText(L"b", L"x", 2);
    label.SetMarkText(L"b", L"x", Gdiplus::Color(0xFF000001), 2);
    // The six calls above give three reports in all: repeats of the same values add none.
    EXPECT_EQ(owner_.reports.size(), 3u);
    EXPECT_EQ(label.GetMarkText(), L"x");
    EXPECT_EQ(label.GetTitle(), L"b");
    label.SetMarkText(nullptr, Gdiplus::Color(0xFF000002), 3);
    // A null mark text with a new colour and size sends no report.
    EXPECT_EQ(owner_.reports.size(), 3u);
}

}  // namespace
