/*
 * Implements the base control: geometry, visibility and enable changes reported to the owner,
 * painting of area children beneath the control and normal children above it, and routing of mouse
 * and key input through a "hot" child. The child lists are guarded by ranked recursive locks that
 * are held only to copy a list (ChildrenNow, AreaChildrenNow) or to edit it. Walks call children
 * after letting go, so a child removed meanwhile is skipped through its removed_ flag. A removal
 * takes the child out under the lock, clears hot_ if it pointed there, and hands the child to the
 * paint manager's RetireControl.
 */
#include "core/mcontrol.h"

#include <algorithm>
#include <iterator>

#include "core/paint_manager.h"
#include "core/rect_win.h"

namespace Orvik {

namespace {

// Half-open test: for rect {0,0,10,10}, point (9,9) is inside, while (10,5) and (5,10) are
// outside.
bool Inside(const CRect& rect, CPoint point) {
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

struct NamedCursor {
    const wchar_t* name;
    const wchar_t* cursor;
};

// SetCursorEx matches these names exactly; the second column is the system cursor id that
// LoadCursorW loads with no module.
const NamedCursor kCursors[] = {
    {L"arrow", IDC_ARROW},   {L"wait", IDC_WAIT},     {L"cross", IDC_CROSS}, {L"sizewe", IDC_SIZEWE},
    {L"sizens", IDC_SIZENS}, {L"hand", IDC_HAND},     {L"help", IDC_HELP},
};

}  // namespace

MControl::MControl(MObject* owner, unsigned id, CRect rect, int visible, int enabled, int response)
    : owner_(owner), id_(id), rect_(rect), visible_(visible), enabled_(enabled), response_(response) {}

// The children go with their parent: removing it marked them removed and made the
// manager let go of them too.
MControl::~MControl() = default;

const wchar_t* MControl::GetClassNameW() const { return L"MControl"; }

void MControl::InitControl(PaintManager*) {}

// Uses the same half-open test as Inside, so a hidden control is never hit.
int MControl::PtInRect(CPoint point) { return visible_ && Inside(rect_, point) ? 1 : 0; }

// Walks a copy taken under childLock_, so a child's draw can change the list without the lock
// held; returns 1 in every case.
int MControl::DrawSubControls(HDC& dc, CRect clip) {
    for (MControl* child : ChildrenNow()) {
        if (child->visible_) {
            child->Draw(dc, clip);
        }
    }
    return 1;
}

int MControl::IsDraw(CPoint) { return 0; }

// Recurses only into normal children whose rectangles overlap this one; area children and disjoint
// children keep their flag.
void MControl::SetUpdate(int current, DWORD color) {
    rendered_ = current;
    for (MControl* child : ChildrenNow()) {
        if (Intersects(child->rect_, rect_)) {
            child->SetUpdate(current, color);
        }
    }
}

// Only clearing focus spreads downward; focus 1 changes nothing here, and both cases return 0.
int MControl::SetControlFocus(int focus) {
    if (focus == 0) {
        for (MControl* child : ChildrenNow()) {
            child->SetControlFocus(0);
        }
    }
    return 0;
}

void MControl::InitUI(CRect) {}
int MControl::OnMousePointChange(CPoint&) { return 0; }
int MControl::OnCheckMouseResponse(unsigned, CPoint) { return 1; }
LRESULT MControl::OnWindowMessage(UINT, WPARAM, LPARAM) { return 0; }
long MControl::OnMessage(unsigned, unsigned, unsigned, long) { return 0; }
void MControl::SetControlRect(CRect rect) { rect_ = rect; }
void MControl::SetControlVisible(int visible) { visible_ = visible; }
void MControl::SetControlWndVisible(int) {}
void MControl::SetControlEnabled(int enabled) { enabled_ = enabled; }
int MControl::OnControlTimer() { return 0; }
HBITMAP MControl::GetControlDropBitmap() { return nullptr; }
int MControl::OnControlMouseMove(unsigned, CPoint) { return 0; }

// Sets the cursor only when SetCursorEx chose one and the point is inside; a return of 1 tells the
// caller the cursor was set.
int MControl::OnControlSetCursor(unsigned, CPoint point) {
    if (cursor_ == nullptr || !Inside(rect_, point)) {
        return 0;
    }
    ::SetCursor(cursor_);
    return 1;
}

int MControl::OnControlLButtonDown(unsigned, CPoint) { return 0; }
int MControl::OnControlLButtonUp(unsigned, CPoint) { return 0; }
int MControl::OnControlLButtonDblClk(unsigned, CPoint) { return 0; }
int MControl::OnControlScroll(int, unsigned, CPoint) { return 0; }
int MControl::OnControlRButtonDown(unsigned, CPoint) { return 0; }
int MControl::OnControlRButtonUp(unsigned, CPoint) { return 0; }
int MControl::OnControlRButtonDblClk(unsigned, CPoint) { return 0; }

int MControl::OnControlKeyDown(unsigned key, unsigned, unsigned code) {
    return acceleratorKey_ != 0 && acceleratorKey_ == key && acceleratorCode_ == code ? 1 : 0;
}

void MControl::OnPositionChange() {}

// Does nothing without a manager or once the paint window is gone; a layered window is repainted
// whole, with erase forced on.
void MControl::InvalidateRect(const RECT*, int erase) {
    if (manager_ == nullptr || !::IsWindow(manager_->GetPaintWnd())) {
        return;
    }
    if (manager_->IsLayered()) {
        ::InvalidateRect(manager_->GetPaintWnd(), nullptr, TRUE);
    } else {
        // The region comes from rect_, never from the argument.
        const RECT own = ToRECT(rect_);
        ::InvalidateRect(manager_->GetPaintWnd(), &own, erase);
    }
}

// Without an owner a change goes unreported, and nothing is repainted through this path.
void MControl::Report(CRect rect, int redraw) {
    if (owner_ != nullptr) {
        owner_->OnControlUpdate(rect, redraw, this);
    }
}

void MControl::SetRect(CRect rect) {
    // The report covers the old and the new rectangle together, so the area the control leaves is
    // repainted as well as the one it enters.
    const CRect both = UnionOf(rect_, rect);
    // Goes through the virtual hook so derived controls can lay themselves out; a hidden control
    // moves without a report.
    SetControlRect(rect);
    if (visible_) {
        Report(both, 1);
    }
}

void MControl::SetRect(int x, int y, int width, int height) { SetRect(CRect{x, y, x + width, y + height}); }

void MControl::SetVisible(int visible) { SetVisible(visible, 1); }

void MControl::SetVisible(int visible, int notify) {
    // Equal values return early and send no report; any other value, such as 2 against 1, counts
    // as a change.
    if (visible == visible_) {
        return;
    }
    SetControlVisible(visible);
    if (notify) {
        // Reports on hiding as well as showing, since both need the area repainted.
        Report(rect_, 1);
    }
}

// Returns 0 without an owner, and 1 at a dialog; otherwise it combines each control's visible flag
// up the chain with a bitwise AND.
int MControl::IsParentVisible() {
    if (owner_ == nullptr) {
        return 0;
    }
    if (owner_->IsClass(L"MDialog")) {
        return 1;
    }
    // An owner that is no control stands where a dialog would.
    auto* parent = dynamic_cast<MControl*>(owner_);
    return parent == nullptr ? 1 : parent->visible_ & parent->IsParentVisible();
}

void MControl::SetEnabled(int enabled) {
    if (enabled == enabled_) {
        return;
    }
    // A hidden control changes its enabled state without a report.
    SetControlEnabled(enabled);
    if (visible_) {
        Report(rect_, 1);
    }
}

// force makes a hidden control report as well.
void MControl::UpdateControl(int redraw, int force) {
    if (visible_ || force) {
        Report(rect_, redraw);
    }
}

void MControl::UpdateControl(CRect rect, int force, int redraw) {
    if (visible_ || force) {
        Report(rect, redraw);
    }
}

// keep 0 sets animating_ to 1, and keep 1 clears it; the report asks for no redraw.
void MControl::UpdateAControl(int keep, int force) {
    if (visible_ || force) {
        animating_ = !keep;
        Report(rect_, 0);
    }
}

// InitControl runs after manager_ is set, so an override can use GetManager.
void MControl::SetManager(PaintManager* manager) {
    manager_ = manager;
    InitControl(manager);
}

void MControl::SetParent(MObject* owner) { owner_ = owner; }

long MControl::SendMessageW(unsigned event, unsigned wParam, long lParam) {
    return owner_ != nullptr ? owner_->OnBaseMessage(id_, event, wParam, lParam) : 0;
}

HBITMAP MControl::GetDropBitmap() { return GetControlDropBitmap(); }
int MControl::OnFocus(int focus) { return SetControlFocus(focus); }
// Compares against the manager's focus control, not against the focused_ flag.
int MControl::IsFocusControl() const { return manager_ != nullptr && manager_->GetFocusControl() == this ? 1 : 0; }

MControl* MControl::GetFocusControl(MControl*) { return nullptr; }
MControl* MControl::GetNextFocusableControl(MControl*) { return nullptr; }
MControl* MControl::GetPrevFocusableControl(MControl*) { return nullptr; }

// The first matching name wins; an unknown name leaves cursor_ unchanged, and every path returns
// 0.
long MControl::SetCursorEx(const wchar_t* name) {
    if (name == nullptr) {
        return 0;
    }
    for (const NamedCursor& entry : kCursors) {
        if (std::wstring_view(name) == entry.name) {
            cursor_ = ::LoadCursorW(nullptr, entry.cursor);
            break;
        }
    }
    return 0;
}

// A null text clears the tooltip.
void MControl::SetTooltip(const wchar_t* text) { tooltip_ = text != nullptr ? text : L""; }
void MControl::SetTooltip(const std::wstring& text, CRect rect) {
    if (manager_ != nullptr) {
        manager_->SetTooltip(text.c_str(), rect);
        // Records this control's id as the tip's owner; OnMouseMove compares against it so the tip
        // is shown once per entry.
        manager_->SetTooltipCtrlID(static_cast<int>(id_));
    }
}

// Resetting the owner id to 0 lets the next control the pointer enters show its tip again.
void MControl::ClearTooltip() {
    if (manager_ != nullptr) {
        manager_->ClearTooltip();
        manager_->SetTooltipCtrlID(0);
    }
}

void MControl::SetTooltipCtrlID(int) {}
int MControl::GetTooltipCtrlID() const { return 0; }

// Depth first, normal children before area children, each child checked before its descendants;
// the first match wins and null means none. The copied lists keep every lock released during
// recursion.
MControl* MControl::GetControl(unsigned id) {
    for (const auto& list : {ChildrenNow(), AreaChildrenNow()}) {
        for (MControl* child : list) {
            if (child->id_ == id) {
                return child;
            }
            if (MControl* found = child->GetControl(id)) {
                return found;
            }
        }
    }
    return nullptr;
}

// Nests the child locks from parent to child, the one way they may nest; removed
// children count, so a removal lets go of everything that goes with the control.
bool MControl::Contains(const MControl* control) {
    if (control == nullptr) {
        return false;
    }
    // Each lock stays held while the child is searched, which takes the child's own locks: parent
    // before child, the one nesting the rank order allows.
    for (auto [list, lock] : {std::pair{&children_, &childLock_}, std::pair{&areaChildren_, &areaLock_}}) {
        const std::lock_guard hold(*lock);
        for (const auto& child : *list) {
            if (child.get() == control || child->Contains(control)) {
                return true;
            }
        }
    }
    return false;
}

void MControl::MarkRemoved() {
    // Set before the lists are walked, so walks already running skip this control; its descendants
    // are then marked under their parents' locks.
    removed_ = true;
    for (auto [list, lock] : {std::pair{&children_, &childLock_}, std::pair{&areaChildren_, &areaLock_}}) {
        const std::lock_guard hold(*lock);
        for (const auto& child : *list) {
            child->MarkRemoved();
        }
    }
}

// The copied pointers stay usable because removed children are retired to the manager rather than
// freed while a walk runs.
std::vector<MControl*> MControl::ChildrenNow() {
    const std::lock_guard hold(childLock_);
    std::vector<MControl*> now;
    now.reserve(children_.size());
    for (const auto& child : children_) {
        now.push_back(child.get());
    }
    return now;
}

std::vector<MControl*> MControl::AreaChildrenNow() {
    const std::lock_guard hold(areaLock_);
    std::vector<MControl*> now;
    now.reserve(areaChildren_.size());
    for (const auto& child : areaChildren_) {
        now.push_back(child.get());
    }
    return now;
}

void MControl::Retire(std::unique_ptr<MControl> child) {
    MControl* expected = child.get();
    // Clears hot_ only if it still points at this child, so a hot child picked since on another
    // thread is not lost.
    hot_.compare_exchange_strong(expected, nullptr);
    // Without a manager the child is destroyed when `child` goes out of scope here.
    if (manager_ != nullptr) {
        manager_->RetireControl(std::move(child));
    }
}

// Searches only the normal children, not the area children; returns 0 whether or not the child was
// found.
int MControl::RemoveControl(MControl* child) {
    std::unique_ptr<MControl> removed;
    {
        const std::lock_guard hold(childLock_);
        const auto found = std::find_if(children_.begin(), children_.end(),
                                        [child](const auto& entry) { return entry.get() == child; });
        if (found == children_.end()) {
            return 0;
        }
        // Moved out under the lock so that Retire, which calls into the paint manager, runs after
        // release: the manager's locks rank below ControlChild and may not be taken while one is
        // held.
        removed = std::move(*found);
        children_.erase(found);
    }
    Retire(std::move(removed));
    return 0;
}

void MControl::RemoveAllControl() {
    // The area list goes first; each list is swapped out whole under its lock, and its children
    // are retired after release.
    for (auto [list, lock] : {std::pair{&areaChildren_, &areaLock_}, std::pair{&children_, &childLock_}}) {
        ControlList removed;
        {
            const std::lock_guard hold(*lock);
            removed.swap(*list);
        }
        for (auto& child : removed) {
            Retire(std::move(child));
        }
    }
}

void MControl::AddControl(std::unique_ptr<MControl> child) {
    const std::lock_guard hold(childLock_);
    children_.push_back(std::move(child));
}

void MControl::AddAreaControl(std::unique_ptr<MControl> child) {
    const std::lock_guard hold(areaLock_);
    areaChildren_.push_back(std::move(child));
}

void MControl::Draw(HDC& dc, CRect clip) {
    // A hidden, removed or off-clip control draws nothing, and neither do its children.
    if (!visible_ || removed_ || !Intersects(rect_, clip)) {
        return;
    }
    {
        // Paint order is area children beneath, then DrawControl, then the normal children above.
        for (MControl* child : AreaChildrenNow()) {
            if (!child->removed_ && Intersects(child->rect_, rect_)) {
                child->Draw(dc, clip);
            }
        }
    }
    DrawControl(dc, clip);
    DrawSubControls(dc, clip);
}

void MControl::UpdateMemDC(HDC& dc, int width, int height) {
    // Setting the flag here lets the caller reuse the kept rendering until SetUpdate(0) marks it
    // stale.
    rendered_ = 1;
    surface_.Fit(dc, width, height);
}

void MControl::UpdateAnimateDC(HDC& dc, int width, int height) {
    animating_ = 1;
    animation_.Remake(dc, width, height);
}

CPoint MControl::PointFor(const MControl& child, CPoint original, CPoint adjusted) {
    // Children with id 1 or 2 get the raw point; all others get the point after this control's
    // OnMousePointChange.
    return child.id_ == 1 || child.id_ == 2 ? original : adjusted;
}

void MControl::PickHotChild(CPoint original, CPoint adjusted) {
    for (MControl* child : ChildrenNow()) {
        const CPoint p = PointFor(*child, original, adjusted);
        // Later matches overwrite earlier ones: with children A then B both under the point, B
        // becomes hot.
        if (!child->removed_ && child->PtInRect(p) && child->visible_ && child->enabled_ && child->response_) {
            hot_ = child;
        }
    }
}

MControl* MControl::Hot() const {
    // Reads the atomic once, so the removed check and the return use the same pointer.
    MControl* hot = hot_;
    return hot != nullptr && !hot->removed_ ? hot : nullptr;
}

void MControl::TakeFocus() {
    if (manager_ != nullptr && manager_->GetFocusControl() != this) {
        manager_->SetFocusControl(this);
    }
}

int MControl::OnMouseMove(unsigned flags, CPoint point) {
    if (!visible_ || !response_) {
        return 0;
    }
    CPoint adjusted = point;
    OnMousePointChange(adjusted);
    if (MControl* hot = Hot()) {
        const CPoint p = PointFor(*hot, point, adjusted);
        // While pressedInside_ is set, moves keep going to the hot child even when the pointer is
        // off it.
        if ((hot->PtInRect(p) && hot->OnCheckMouseResponse(flags, p)) || pressedInside_) {
            // A press that started inside keeps the moves with the pressed child.
            return hot->OnMouseMove(flags, p) ? 1 : 0;
        }
    }
    // Kept so the move on which the hot child is dropped still reports handled.
    MControl* const previous = Hot();
    hot_ = nullptr;
    // The tip changes once as the pointer comes onto this control.
    if (!tooltip_.empty() && manager_ != nullptr && PtInRect(point) && OnCheckMouseResponse(flags, point) &&
        manager_->GetTooltipCtrlID() != static_cast<int>(id_)) {
        SetTooltip(tooltip_, rect_);
    }
    OnControlSetCursor(flags, point);
    int result = OnControlMouseMove(flags, point);
    // During a press that started inside this control, the children are not offered the move.
    if (pressedInside_) {
        return result;
    }
    for (MControl* child : ChildrenNow()) {
        const CPoint p = PointFor(*child, point, adjusted);
        if (!child->removed_ && child->OnMouseMove(flags, p)) {
            result = 1;
            // A child that handles the move becomes hot only when the point is inside it.
            if (child->PtInRect(p)) {
                hot_ = child;
            }
        }
    }
    return Hot() != nullptr || previous != nullptr ? 1 : result;
}

int MControl::RoutePress(unsigned flags, CPoint point, Route childRoute, Hook hook) {
    if (!visible_ || !response_) {
        return 0;
    }
    CPoint adjusted = point;
    OnMousePointChange(adjusted);
    // Later moves read this flag; it is taken from the adjusted point against this control's own
    // rect.
    pressedInside_ = Inside(rect_, adjusted) ? 1 : 0;
    PickHotChild(point, adjusted);
    if (MControl* hot = Hot()) {
        return (hot->*childRoute)(flags, PointFor(*hot, point, adjusted)) ? 1 : 0;
    }
    // Focus moves here only when no child takes the press; the hook gets the unadjusted point.
    TakeFocus();
    return (this->*hook)(flags, point);
}

int MControl::RouteRelease(unsigned flags, CPoint point, Route childRoute, Hook hook) {
    if (!visible_ || !response_) {
        return 0;
    }
    CPoint adjusted = point;
    OnMousePointChange(adjusted);
    // A release ends the press whether or not a child takes it.
    pressedInside_ = 0;
    if (MControl* hot = Hot()) {
        return (hot->*childRoute)(flags, PointFor(*hot, point, adjusted)) ? 1 : 0;
    }
    return (this->*hook)(flags, point);
}

int MControl::RouteDoubleClick(unsigned flags, CPoint point, Route childRoute, Route childPress, Hook hook,
                               Hook press) {
    if (!visible_ || !response_) {
        return 0;
    }
    CPoint adjusted = point;
    OnMousePointChange(adjusted);
    pressedInside_ = 0;
    MControl* hot = Hot();
    if (hot == nullptr) {
        // Without the double-click flag the second click of a double click is a press.
        return dblClk_ ? (this->*hook)(flags, point) : (this->*press)(flags, point);
    }
    const CPoint p = PointFor(*hot, point, adjusted);
    if ((hot->*childRoute)(flags, p)) {
        return 1;
    }
    // A child without the double-click flag that declines gets the second click as a press; a
    // child with the flag that declines yields 0.
    return hot->dblClk_ == 0 ? (hot->*childPress)(flags, p) : 0;
}

int MControl::OnLButtonDown(unsigned flags, CPoint point) {
    return RoutePress(flags, point, &MControl::OnLButtonDown, &MControl::OnControlLButtonDown);
}

int MControl::OnLButtonUp(unsigned flags, CPoint point) {
    return RouteRelease(flags, point, &MControl::OnLButtonUp, &MControl::OnControlLButtonUp);
}

int MControl::OnLButtonDblClk(unsigned flags, CPoint point) {
    return RouteDoubleClick(flags, point, &MControl::OnLButtonDblClk, &MControl::OnLButtonDown,
                            &MControl::OnControlLButtonDblClk, &MControl::OnControlLButtonDown);
}

int MControl::OnRButtonDown(unsigned flags, CPoint point) {
    return RoutePress(flags, point, &MControl::OnRButtonDown, &MControl::OnControlRButtonDown);
}

int MControl::OnRButtonUp(unsigned flags, CPoint point) {
    return RouteRelease(flags, point, &MControl::OnRButtonUp, &MControl::OnControlRButtonUp);
}

int MControl::OnRButtonDblClk(unsigned flags, CPoint point) {
    return RouteDoubleClick(flags, point, &MControl::OnRButtonDblClk, &MControl::OnRButtonDown,
                            &MControl::OnControlRButtonDblClk, &MControl::OnControlRButtonDown);
}

int MControl::OnScroll(int delta, unsigned flags, CPoint point) {
    // Unlike the click routes, scrolling also requires the control to be enabled.
    if (!visible_ || !response_ || !enabled_) {
        return 0;
    }
    // The hot child must still be under the point; scrolling never changes which child is hot.
    if (MControl* hot = Hot(); hot != nullptr && hot->PtInRect(point) && hot->OnCheckMouseResponse(flags, point)) {
        return hot->OnScroll(delta, flags, point) ? 1 : 0;
    }
    if (!Inside(rect_, point)) {
        return 0;
    }
    if (OnControlScroll(delta, flags, point)) {
        return 1;
    }
    // The first child under the point that handles the scroll ends the walk.
    for (MControl* child : ChildrenNow()) {
        if (!child->removed_ && child->PtInRect(point) && child->OnScroll(delta, flags, point)) {
            return 1;
        }
    }
    return 0;
}

int MControl::OnKeyDown(unsigned key, unsigned repeat, unsigned code) {
    // Keys go down to the focused child, level by level.
    MControl* at = this;
    // Descends while each level is visible and responsive, taking the first focused child that is
    // not removed; the walk stops at a level without one.
    for (;;) {
        if (!at->visible_ || !at->response_) {
            break;
        }
        MControl* focusedChild = nullptr;
        for (MControl* child : at->ChildrenNow()) {
            if (child->focused_ && !child->removed_) {
                focusedChild = child;
                break;
            }
        }
        if (focusedChild == nullptr) {
            break;
        }
        at = focusedChild;
    }
    // At the deepest level reached, the hot child goes first, then the control's own accelerator,
    // then each child in list order.
    if (MControl* hot = at->Hot(); hot != nullptr && hot->OnKeyDown(key, repeat, code)) {
        return 1;
    }
    if (at->OnControlKeyDown(key, repeat, code)) {
        return 1;
    }
    for (MControl* child : at->ChildrenNow()) {
        if (!child->removed_ && child->OnKeyDown(key, repeat, code)) {
            return 1;
        }
    }
    return 0;
}

int MControl::OnKeyUp(unsigned, unsigned, unsigned) { return 0; }

void MControl::AddMTimer() {
    if (manager_ != nullptr) {
        manager_->AddMTimer(this);
    }
}

int MControl::OnTimer() {
    // The control's own tick always runs; a child ticks only when runTimer_ is set and it is
    // visible, and any handled tick makes the result 1.
    int result = OnControlTimer();
    for (MControl* child : ChildrenNow()) {
        if (!child->removed_ && child->runTimer_ && child->visible_ && child->OnTimer()) {
            result = 1;
        }
    }
    return result;
}

}  // namespace Orvik
