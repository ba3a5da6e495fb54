/*
 * Checks MControl behaviour using GdiBlock test controls under a RecordingOwner, which keeps every
 * redraw request (rect and redraw flag) a control sends up through OnControlUpdate. Most tests
 * build a control, drive one setter or one mouse, key or timer call, then compare the recorded
 * reports or counters that GdiBlock exposes. Children are passed as unique_ptr to AddControl or
 * AddAreaControl, so raw pointers are taken before the move and used to inspect them afterwards.
 */
#include "core/mcontrol.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/gdi_handles.h"
#include "core/paint_manager.h"
#include "gdiplus_session.h"
#include "test_controls_win.h"

namespace {

using Orvik::CPoint;
using Orvik::CRect;
using Orvik::MControl;

// An owner that writes down the redraw requests it gets.
class RecordingOwner : public Orvik::MObject {
public:
    // One recorded request. The defaulted equality lets tests compare whole report vectors with
    // EXPECT_EQ.
    struct Report {
        CRect rect;
        int redraw;
        bool operator==(const Report&) const = default;
    };
    // Records each request in call order and returns 0. The control pointer is ignored, so reports
    // from several controls under one owner land in the same vector.
    long OnControlUpdate(CRect rect, int redraw, MControl*) override {
        reports.push_back({rect, redraw});
        return 0;
    }
    std::vector<Report> reports;
};

using Report = RecordingOwner::Report;

// Gives each test a fresh owner. Controls declared in a test body are destroyed before owner_,
// which lives in the fixture.
class ControlReports : public GdiplusSuite {
protected:
    RecordingOwner owner_;
};

TEST_F(ControlReports, VisibilityIsReportedOnlyWhenItChanges) {
    GdiBlock control(&owner_, 1, CRect{0, 0, 10, 10}, 0);
    // A new control is already visible, so setting 1 again sends nothing.
    control.SetVisible(1);
    EXPECT_TRUE(owner_.reports.empty());
    // Hiding reports the control's whole rect with redraw 1. The repeated 0 on the next line is a
    // no-op and adds no report.
    control.SetVisible(0);
    control.SetVisible(0);
    EXPECT_EQ(owner_.reports, (std::vector<Report>{{CRect{0, 0, 10, 10}, 1}}));
    control.SetVisible(1, 0);  // told not to
    EXPECT_EQ(owner_.reports.size(), 1u);
    // The visibility still changed even though no report was sent.
    EXPECT_EQ(control.IsVisible(), 1);
}

TEST_F(ControlReports, MovingReportsTheUnionOfOldAndNew) {
    GdiBlock control(&owner_, 1, CRect{0, 0, 10, 10}, 0);
    // The report is the union of old and new rects: {0,0,10,10} moved to {20,0,30,10} gives
    // {0,0,30,10}.
    control.SetRect(CRect{20, 0, 30, 10});
    EXPECT_EQ(owner_.reports, (std::vector<Report>{{CRect{0, 0, 30, 10}, 1}}));
    // The four-int form takes x, y, width and height: (5,5,10,20) gives {5,5,15,25}. Its union
    // with the previous {20,0,30,10} is {5,0,30,25}.
    control.SetRect(5, 5, 10, 20);
    EXPECT_EQ(control.GetRect(), (CRect{5, 5, 15, 25}));
    EXPECT_EQ(owner_.reports.back(), (Report{CRect{5, 0, 30, 25}, 1}));

    GdiBlock hidden(&owner_, 2, CRect{0, 0, 10, 10}, 0);
    hidden.SetVisible(0, 0);
    owner_.reports.clear();
    // While hidden, a move and a change of the enabled state send no report, but the rect is still
    // stored.
    hidden.SetRect(CRect{20, 0, 30, 10});
    hidden.SetEnabled(0);
    EXPECT_TRUE(owner_.reports.empty());
    EXPECT_EQ(hidden.GetRect(), (CRect{20, 0, 30, 10}));
    hidden.UpdateControl(0, 1);  // forced
    // The forced update reports even when hidden, and it carries the first argument, 0, as the
    // redraw value.
    EXPECT_EQ(owner_.reports, (std::vector<Report>{{CRect{20, 0, 30, 10}, 0}}));
}

// One PtInRect expectation: a point, whether the control is shown, and the result.
struct HitCase {
    bool visible;
    CPoint point;
    int inside;
};

class PtInRectTest : public testing::TestWithParam<HitCase> {};

TEST_P(PtInRectTest, RightAndBottomEdgesAreOutside) {
    RecordingOwner owner;
    GdiBlock control(&owner, 1, CRect{0, 0, 10, 10}, 0);
    control.SetVisible(GetParam().visible ? 1 : 0);
    EXPECT_EQ(control.PtInRect(GetParam().point), GetParam().inside);
}

// The rect is half-open: x and y from 0 to 9 hit, while 10 and -1 miss. A hidden control misses
// even its centre (5,5).
INSTANTIATE_TEST_SUITE_P(Table, PtInRectTest,
                         testing::Values(HitCase{true, {9, 5}, 1}, HitCase{true, {10, 5}, 0}, HitCase{true, {5, 10}, 0},
                                         HitCase{true, {0, 0}, 1}, HitCase{true, {-1, 5}, 0},
                                         HitCase{false, {5, 5}, 0}));

TEST_F(ControlReports, LookupGoesThroughNormalChildrenBeforeAreas) {
    GdiBlock parent(&owner_, 1, CRect{0, 0, 100, 100}, 0);
    auto area = std::make_unique<GdiBlock>(&parent, 7, CRect{}, 0);
    auto normal = std::make_unique<GdiBlock>(&parent, 2, CRect{}, 0);
    auto grandchild = std::make_unique<GdiBlock>(normal.get(), 7, CRect{}, 0);
    MControl* wanted = grandchild.get();
    normal->AddControl(std::move(grandchild));
    parent.AddAreaControl(std::move(area));  // filed first, still found second
    parent.AddControl(std::move(normal));
    // The search goes depth-first through normal children, grandchildren included, before area
    // children. The grandchild with id 7 therefore wins over the area child with the same id.
    EXPECT_EQ(parent.GetControl(7), wanted);
    // An id that no control has gives nullptr.
    EXPECT_EQ(parent.GetControl(99), nullptr);
    EXPECT_TRUE(parent.Contains(wanted));
}

TEST_F(ControlReports, DoubleClickIsASecondPressWithoutTheFlag) {
    GdiBlock control(&owner_, 1, CRect{0, 0, 10, 10}, 0);
    control.OnLButtonDown(0, CPoint{5, 5});
    control.OnLButtonUp(0, CPoint{5, 5});
    // With the double-click flag off, a double click is handled as another press, so presses
    // reaches 2 and doubleClicks stays 0.
    control.OnLButtonDblClk(0, CPoint{5, 5});
    EXPECT_EQ(control.presses, 2);
    EXPECT_EQ(control.doubleClicks, 0);

    control.SetDblClk(1);
    // Once the flag is set, the same call goes to the double-click counter and presses stays at 2.
    control.OnLButtonDblClk(0, CPoint{5, 5});
    EXPECT_EQ(control.presses, 2);
    EXPECT_EQ(control.doubleClicks, 1);
}

TEST_F(ControlReports, ClicksGoToTheLastChildUnderThePointer) {
    GdiBlock parent(&owner_, 1, CRect{0, 0, 100, 100}, 0);
    auto lower = std::make_unique<GdiBlock>(&parent, 3, CRect{0, 0, 50, 50}, 0);
    auto upper = std::make_unique<GdiBlock>(&parent, 4, CRect{20, 20, 70, 70}, 0);
    GdiBlock* lowerRaw = lower.get();
    GdiBlock* upperRaw = upper.get();
    parent.AddControl(std::move(lower));
    parent.AddControl(std::move(upper));
    // Both child rects contain (30,30). Children are tried from the last added, so upper takes the
    // press. The parent returns 1 and does not count the press as its own.
    EXPECT_EQ(parent.OnLButtonDown(0, CPoint{30, 30}), 1);
    EXPECT_EQ(upperRaw->presses, 1);
    EXPECT_EQ(lowerRaw->presses, 0);
    // The child's own double-click flag decides for it too.
    EXPECT_EQ(parent.OnLButtonDblClk(0, CPoint{30, 30}), 1);
    EXPECT_EQ(upperRaw->presses, 2);
    EXPECT_EQ(parent.presses, 0);

    // A control without mouse response takes nothing.
    parent.SetRresponse(0);
    EXPECT_EQ(parent.GetRresponse(), 0);
    // With response off, the parent returns 0 and routes nothing to its children.
    EXPECT_EQ(parent.OnLButtonDown(0, CPoint{30, 30}), 0);
    EXPECT_EQ(upperRaw->presses, 2);
}

TEST_F(ControlReports, RemovingTheHotChildLeavesNothingToRouteTo) {
    GdiBlock parent(&owner_, 1, CRect{0, 0, 100, 100}, 0);
    auto child = std::make_unique<GdiBlock>(&parent, 3, CRect{0, 0, 50, 50}, 0);
    GdiBlock* childRaw = child.get();
    parent.AddControl(std::move(child));
    // This press makes the child the target of the following mouse routing.
    parent.OnLButtonDown(0, CPoint{10, 10});
    ASSERT_EQ(childRaw->presses, 1);
    parent.RemoveControl(childRaw);
    // The release would otherwise reach the deleted child.
    EXPECT_EQ(parent.OnLButtonUp(0, CPoint{10, 10}), 0);
    // The removed child can no longer be found by id either.
    EXPECT_EQ(parent.GetControl(3), nullptr);
}

TEST_F(ControlReports, ClickMovesTheFocusMark) {
    Orvik::PaintManager manager;
    GdiBlock first(&owner_, 1, CRect{0, 0, 10, 10}, 0);
    GdiBlock second(&owner_, 2, CRect{20, 0, 30, 10}, 0);
    first.SetManager(&manager);
    second.SetManager(&manager);
    first.OnLButtonDown(0, CPoint{5, 5});
    // A press on a control that has a manager makes it the manager's focus control, and lastFocus
    // reads 1.
    EXPECT_EQ(manager.GetFocusControl(), &first);
    EXPECT_EQ(first.lastFocus, 1);
    EXPECT_EQ(first.IsFocusControl(), 1);
    second.OnLButtonDown(0, CPoint{25, 5});
    EXPECT_EQ(manager.GetFocusControl(), &second);
    // Pressing another control moves the focus there, and the first control's lastFocus drops to
    // 0.
    EXPECT_EQ(first.lastFocus, 0);
    EXPECT_EQ(second.lastFocus, 1);
    // Clears the focus so the manager, declared before the controls and destroyed after them, no
    // longer names one.
    manager.SetFocusControl(nullptr);
}

// A name passed to SetCursorEx and the system cursor id that name must select.
struct CursorCase {
    const wchar_t* name;
    const wchar_t* cursor;  // null: left as it was
};

class SetCursorExTest : public testing::TestWithParam<CursorCase> {};

TEST_P(SetCursorExTest, NamesAreExactAndLowerCase) {
    RecordingOwner owner;
    GdiBlock control(&owner, 1, CRect{0, 0, 10, 10}, 0);
    // Starts from the cross cursor, so an unmatched name can be seen to leave it in place.
    control.SetCursorEx(L"cross");
    const HCURSOR before = control.GetCursor();
    // SetCursorEx returns 0 whether or not the name matched.
    EXPECT_EQ(control.SetCursorEx(GetParam().name), 0);
    const HCURSOR expected = GetParam().cursor ? ::LoadCursorW(nullptr, GetParam().cursor) : before;
    EXPECT_EQ(control.GetCursor(), expected);
}

// Only exact lower-case names match. Upper case, a trailing space, an empty string and null all
// keep the previous cursor.
INSTANTIATE_TEST_SUITE_P(Table, SetCursorExTest,
                         testing::Values(CursorCase{L"arrow", IDC_ARROW}, CursorCase{L"wait", IDC_WAIT},
                                         CursorCase{L"sizewe", IDC_SIZEWE}, CursorCase{L"sizens", IDC_SIZENS},
                                         CursorCase{L"hand", IDC_HAND}, CursorCase{L"help", IDC_HELP},
                                         CursorCase{L"HAND", nullptr}, CursorCase{L"hand ", nullptr},
                                         CursorCase{L"", nullptr}, CursorCase{nullptr, nullptr}));

TEST_F(ControlReports, CursorIsSetOnlyOverTheControl) {
    GdiBlock control(&owner_, 1, CRect{0, 0, 10, 10}, 0);
    // A control with no chosen cursor returns 0 even over itself.
    EXPECT_EQ(control.OnControlSetCursor(0, CPoint{5, 5}), 0);  // none chosen
    control.SetCursorEx(L"hand");
    EXPECT_EQ(control.OnControlSetCursor(0, CPoint{15, 5}), 0);
    // Returns 1 and sets the system cursor only when a cursor was chosen and the point is inside.
    // (15,5) lies past the 10-wide rect.
    EXPECT_EQ(control.OnControlSetCursor(0, CPoint{5, 5}), 1);
    EXPECT_EQ(::GetCursor(), ::LoadCursorW(nullptr, IDC_HAND));
}

// Exposes the kept surface of a control.
class SurfaceProbe : public GdiBlock {
public:
    using GdiBlock::GdiBlock;
    using GdiBlock::MemoryDC;
};

// UpdateMemDC keeps the same memory DC and bitmap when called again at the same size, and makes a
// new bitmap when the size changes.
TEST_F(ControlReports, SurfaceIsRemadeOnlyWhenItsSizeChanges) {
    SurfaceProbe control(&owner_, 1, CRect{0, 0, 10, 10}, 0);
    // The screen DC (null window) serves as the DC the memory surface is made compatible with.
    const Orvik::UniqueWindowDC borrowed = Orvik::BorrowDC(nullptr);
    HDC screen = borrowed.Get().dc;
    control.UpdateMemDC(screen, 10, 10);
    const HDC first = control.MemoryDC();
    const HBITMAP firstBitmap = static_cast<HBITMAP>(::GetCurrentObject(first, OBJ_BITMAP));
    ASSERT_NE(first, nullptr);
    // The first surface leaves the update flag set. The next line clears it before the same-size
    // call.
    EXPECT_EQ(control.GetUpdate(), 1);
    control.SetUpdate(0, 0);
    control.UpdateMemDC(screen, 10, 10);
    EXPECT_EQ(control.MemoryDC(), first);
    EXPECT_EQ(::GetCurrentObject(control.MemoryDC(), OBJ_BITMAP), firstBitmap);
    // Only the width changes, from 10 to 20. GetObjectW reads the new bitmap's size back.
    control.UpdateMemDC(screen, 20, 10);
    BITMAP size = {};
    ::GetObjectW(::GetCurrentObject(control.MemoryDC(), OBJ_BITMAP), sizeof(size), &size);
    EXPECT_EQ(size.bmWidth, 20);
    EXPECT_EQ(size.bmHeight, 10);
}

TEST_F(ControlReports, KeysGoDownToTheFocusedChildAndItsAccelerator) {
    GdiBlock parent(&owner_, 1, CRect{0, 0, 100, 100}, 0);
    auto first = std::make_unique<GdiBlock>(&parent, 2, CRect{}, 0);
    auto second = std::make_unique<GdiBlock>(&parent, 3, CRect{}, 0);
    GdiBlock* firstRaw = first.get();
    GdiBlock* secondRaw = second.get();
    parent.AddControl(std::move(first));
    parent.AddControl(std::move(second));
    // Each accelerator pairs a key with a modifier code: first has 'A' with 0x11, second has 'B'
    // with none.
    firstRaw->SetAccelerator('A', 0x11);
    secondRaw->SetAccelerator('B', 0);
    EXPECT_EQ(parent.OnKeyDown('A', 1, 0x11), 1);  // offered to the children in turn
    EXPECT_EQ(parent.OnKeyDown('A', 1, 0), 0);     // the modifier code must match too
    secondRaw->SetFocused(1);
    // With a focused child the key stays down there: the other child's key is not seen.
    EXPECT_EQ(parent.OnKeyDown('B', 1, 0), 1);
    // This key matches the first child's accelerator exactly, yet now returns 0.
    EXPECT_EQ(parent.OnKeyDown('A', 1, 0x11), 0);
}

// OnTimer counts a tick on the parent, then passes it on only to children that are visible and
// have SetRunTimer(1).
TEST_F(ControlReports, TimerTicksReachVisibleChildrenThatAskForThem) {
    GdiBlock parent(&owner_, 1, CRect{0, 0, 100, 100}, 0);
    std::vector<GdiBlock*> children;
    for (unsigned id : {2u, 3u, 4u}) {
        auto child = std::make_unique<GdiBlock>(&parent, id, CRect{}, 0);
        children.push_back(child.get());
        parent.AddControl(std::move(child));
    }
    children[0]->SetRunTimer(1);
    children[1]->SetRunTimer(1);
    // Hidden without a report, but still asking for ticks.
    children[1]->SetVisible(0, 0);
    parent.OnTimer();
    EXPECT_EQ(parent.ticks, 1);
    EXPECT_EQ(children[0]->ticks, 1);
    EXPECT_EQ(children[1]->ticks, 0);  // hidden
    EXPECT_EQ(children[2]->ticks, 0);  // not asking
}

TEST_F(ControlReports, StaleMarkReachesOverlappingChildrenOnly) {
    GdiBlock parent(&owner_, 1, CRect{0, 0, 50, 50}, 0);
    auto inside = std::make_unique<GdiBlock>(&parent, 2, CRect{10, 10, 20, 20}, 0);
    auto outside = std::make_unique<GdiBlock>(&parent, 3, CRect{60, 60, 70, 70}, 0);
    GdiBlock* insideRaw = inside.get();
    GdiBlock* outsideRaw = outside.get();
    parent.AddControl(std::move(inside));
    parent.AddControl(std::move(outside));
    // Marking the parent stale also marks the child at {10,10,20,20}, which lies inside
    // {0,0,50,50}. The child at {60,60,70,70} lies wholly outside and stays unmarked.
    parent.SetUpdate(1, 0);
    EXPECT_EQ(insideRaw->GetUpdate(), 1);
    EXPECT_EQ(outsideRaw->GetUpdate(), 0);
}

}  // namespace
