/*
 * Checks the factory that turns a class name into a control. It covers which exact names build
 * which classes, that any other name, spelling or null gives null and files nothing, and how the
 * creation arguments become each class's visible and enabled state. It also checks where the kind
 * files the result: kind 0 files it as an area, kind 1 in the normal list, and kinds 2 and 7
 * nowhere, leaving the caller to own it. The EntryPoints table repeats the checks through every
 * creating overload on PaintManager and TestDialog.
 */
#include "controls/control_factory.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>

#include "control_test_support.h"
#include "controls/carea.h"
#include "controls/cimage_button.h"
#include "controls/mbutton.h"
#include "controls/mpicture.h"
#include "controls/mtext.h"
#include "core/paint_manager.h"
#include "gdiplus_session.h"
#include "test_dialog_win.h"

namespace {

using Orvik::CreateNamedControl;
using Orvik::CRect;
using Orvik::MControl;

// A 30 x 20 rectangle at (1, 2); each build check compares GetRect against it by value.
constexpr CRect kRect{1, 2, 31, 22};

class Factory : public GdiplusSuite {
protected:
    // A control made with kind 2, which files it nowhere: the test owns it.
    std::unique_ptr<MControl> Unfiled(const wchar_t* name, const wchar_t* text = L"t", int a = 1, int b = 1) {
        // Id 11 and kRect are fixed, so the tests can compare GetControlID and GetRect against
        // them.
        return std::unique_ptr<MControl>(CreateNamedControl(manager_, 2, &owner_, name, 11, kRect, text, a, b));
    }

    Orvik::PaintManager manager_;
    RecordingOwner owner_;
};

struct Built {
    const wchar_t* name;
    // typeid yields objects of static storage duration, so keeping a reference in the parameter
    // table is valid for the whole run.
    const std::type_info& type;
};

class BuiltClasses : public Factory, public testing::WithParamInterface<Built> {};

TEST_P(BuiltClasses, NameMakesItsClassBoundToTheManager) {
    const auto control = Unfiled(GetParam().name);
    ASSERT_NE(control, nullptr);
    // Because MControl is polymorphic, typeid of the dereferenced pointer gives the dynamic class
    // the factory chose.
    EXPECT_EQ(typeid(*control), GetParam().type);
    EXPECT_EQ(control->GetManager(), &manager_);
    EXPECT_EQ(control->GetParantObject(), &owner_);
    EXPECT_EQ(control->GetControlID(), 11u);
    EXPECT_EQ(control->GetRect(), kRect);
    EXPECT_EQ(control->GetRresponse(), 1);
    // Building a control sends the owner no redraw report.
    EXPECT_TRUE(owner_.reports.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, BuiltClasses,
                         testing::Values(Built{L"CArea", typeid(Orvik::CArea)}, Built{L"MText", typeid(Orvik::MText)},
                                         Built{L"MPicture", typeid(Orvik::MPicture)},
                                         Built{L"MButton", typeid(Orvik::MButton)},
                                         Built{L"CImageButton", typeid(Orvik::CImageButton)}));

// The names of controls this library knows of but does not build, and spellings
// of the built ones that are not exact.
class UnbuiltNames : public Factory, public testing::WithParamInterface<const wchar_t*> {};

// GetControl finds ids filed by either kind (see KindDecidesTheList), so a null here covers kind
// 0's filing, and the empty list covers kind 1's.
TEST_P(UnbuiltNames, GiveNullAndFileNothing) {
    EXPECT_EQ(CreateNamedControl(manager_, 1, &owner_, GetParam(), 11, kRect, L"t", 1, 1), nullptr);
    EXPECT_EQ(CreateNamedControl(manager_, 0, &owner_, GetParam(), 11, kRect, L"t", 1, 1), nullptr);
    EXPECT_EQ(manager_.GetControl(11), nullptr);
    EXPECT_TRUE(manager_.GetControls()->empty());
}

INSTANTIATE_TEST_SUITE_P(NamesNotBuilt, UnbuiltNames,
                         testing::Values(L"CPhotoFrame", L"CSliderPicture", L"CGifPicture", L"MProgress", L"MSlider",
                                         L"MLevelCtrl", L"CTextButton", L"CCheckButton", L"CRadioButton",
                                         L"CColorButton", L"MSpinButton", L"CSpinButton", L"CSwitchButton",
                                         L"CIconButton", L"CTimerButton", L"CHelpButton", L"MEdit", L"MRichEdit",
                                         L"MEditEx", L"MComboBox", L"MTabCtrl", L"MTabLayout", L"MListBox", L"MPalette",
                                         L"CColorPalette", L"CColorSelect", L"CirclePalette", L"CComboBoxList",
                                         L"MenuItem", L"KeyboardCtrl", L"CDeviceCtrl", L"CFanDevCtrl", L"MButton2",
                                         L"CImageButton2", L"CTabCtrl2", L"CTabCtrlEx", L"CTabCtrl5",
                                         L"CHomeFuncCtrl"));

// Case changes, leading or trailing whitespace, an inner space, a missing or extra letter, a tab,
// an empty string and null are all rejected, so matching is exact.
INSTANTIATE_TEST_SUITE_P(NotExact, UnbuiltNames,
                         testing::Values(L"", nullptr, L"mtext", L"MTEXT", L"MText ", L" MText", L"M Text", L"MTex",
                                         L"MTextX", L"carea", L"CImagebutton", L"MPicture\t"));

// Traced from the calls: the first flag decides visibility for MPicture and MButton, and the
// second decides enablement for MButton. MText starts disabled and CArea enabled whatever the
// second flag says. A null text gives an empty title, and MPicture drops any text it is given.
TEST_F(Factory, CreationArgumentsBecomeTheFlagsEachClassHasRoomFor) {
    EXPECT_EQ(Unfiled(L"MText", L"t", 1, 1)->IsEnabled(), 0);     // a text starts disabled
    EXPECT_EQ(Unfiled(L"CArea", nullptr, 1, 0)->IsEnabled(), 1);  // an area starts enabled
    EXPECT_EQ(Unfiled(L"MPicture", nullptr, 0, 1)->IsVisible(), 0);
    const auto button = Unfiled(L"MButton", L"OK", 1, 0);
    EXPECT_EQ(button->IsVisible(), 1);
    EXPECT_EQ(button->IsEnabled(), 0);
    EXPECT_EQ(static_cast<Orvik::MButton&>(*button).GetTitle(), L"OK");
    EXPECT_EQ(static_cast<Orvik::MText&>(*Unfiled(L"MText", nullptr)).GetTitle(), L"");
    EXPECT_EQ(static_cast<Orvik::MPicture&>(*Unfiled(L"MPicture", L"ignored")).GetTitle(), L"");
    EXPECT_TRUE(manager_.GetControls()->empty());  // kind 2 files nothing
}

TEST_F(Factory, KindDecidesTheList) {
    // Id 1 goes to an area-kind MPicture, and two normal controls share id 2.
    MControl* area = CreateNamedControl(manager_, Orvik::kAreaControl, &owner_, L"MPicture", 1, kRect, nullptr, 1, 1);
    MControl* first = CreateNamedControl(manager_, Orvik::kNormalControl, &owner_, L"MButton", 2, kRect, L"a", 1, 1);
    MControl* second =
        CreateNamedControl(manager_, Orvik::kNormalControl, &owner_, L"CImageButton", 2, kRect, L"b", 1, 1);
    ASSERT_NE(area, nullptr);
    ASSERT_EQ(manager_.GetControls()->size(), 2u);  // the area is not among the normal controls
    // The normal list keeps creation order.
    EXPECT_EQ(manager_.GetControls()->at(0).get(), first);
    EXPECT_EQ(manager_.GetControls()->at(1).get(), second);
    EXPECT_EQ(manager_.GetControl(1), area);
    // Duplicate ids are accepted, and the lookup returns the earlier one.
    EXPECT_EQ(manager_.GetControl(2), first);  // ids need not be unique: the first made wins
}

// The entry points by name, on the paint manager and on the dialog: each makes the
// control, binds it to the dialog's manager with the given owner, and files it in
// the list its kind or its name says.
enum class Filed { Area, Normal, Nowhere };

struct EntryPoint {
    const char* name;
    // Wraps one creating overload with fixed id 5, kRect and text "go", so that only the class
    // name varies.
    std::function<MControl*(TestDialog&, const wchar_t* className)> make;
    Filed filed;
};

class EntryPoints : public GdiplusSuite, public testing::WithParamInterface<EntryPoint> {};

// A bad name must give null on every entry point before the good one is built, leaving the lists
// empty so the later size checks count only the control made here.
TEST_P(EntryPoints, FileTheControlWhereTheKindSays) {
    TestDialog dialog;
    Orvik::PaintManager& manager = dialog.GetPaintManager();
    EXPECT_EQ(GetParam().make(dialog, L"MButtonX"), nullptr);
    EXPECT_EQ(manager.GetControl(5), nullptr);

    MControl* made = GetParam().make(dialog, L"MButton");
    ASSERT_NE(made, nullptr);
    // Filed nowhere, the control is the caller's.
    const std::unique_ptr<MControl> owned(GetParam().filed == Filed::Nowhere ? made : nullptr);
    EXPECT_EQ(typeid(*made), typeid(Orvik::MButton));
    // The dialog entry points must bind the control to the dialog's own paint manager and take the
    // dialog as owner.
    EXPECT_EQ(made->GetManager(), &manager);
    EXPECT_EQ(made->GetParantObject(), &dialog);
    EXPECT_EQ(made->GetControlID(), 5u);
    EXPECT_EQ(made->GetRect(), kRect);
    EXPECT_EQ(static_cast<Orvik::MButton*>(made)->GetTitle(), L"go");
    switch (GetParam().filed) {
        case Filed::Area:
            EXPECT_TRUE(manager.GetControls()->empty());
            EXPECT_EQ(manager.GetControl(5), made);
            break;
        case Filed::Normal:
            ASSERT_EQ(manager.GetControls()->size(), 1u);
            EXPECT_EQ(manager.GetControls()->front().get(), made);
            break;
        case Filed::Nowhere:
            EXPECT_EQ(manager.GetControl(5), nullptr);
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, EntryPoints,
    testing::Values(
        EntryPoint{"KindZero",
                   [](TestDialog& d, const wchar_t* name) {
                       return d.GetPaintManager().CreateControl(0, &d, name, 5, kRect, L"go", 1, 1);
                   },
                   Filed::Area},
        EntryPoint{"KindOne",
                   [](TestDialog& d, const wchar_t* name) {
                       return d.GetPaintManager().CreateControl(1, &d, name, 5, kRect, L"go", 1, 1);
                   },
                   Filed::Normal},
        EntryPoint{"OtherKind",
                   [](TestDialog& d, const wchar_t* name) {
                       // Kind 7 stands for any kind other than 0 and 1.
                       return d.GetPaintManager().CreateControl(7, &d, name, 5, kRect, L"go", 1, 1);
                   },
                   Filed::Nowhere},
        EntryPoint{"NormalForm",
                   [](TestDialog& d, const wchar_t* name) {
                       // The overload without a kind files as normal, and CreateArea files as an
                       // area.
                       return d.GetPaintManager().CreateControl(&d, name, 5, kRect, L"go", 1, 1);
                   },
                   Filed::Normal},
        EntryPoint{"AreaForm",
                   [](TestDialog& d, const wchar_t* name) {
                       return d.GetPaintManager().CreateArea(&d, name, 5, kRect, L"go", 1, 1);
                   },
                   Filed::Area},
        EntryPoint{"DialogCreateControl",
                   [](TestDialog& d, const wchar_t* name) { return d.CreateControl(name, 5, kRect, L"go", 1, 1); },
                   Filed::Normal},
        EntryPoint{"DialogCreateArea",
                   [](TestDialog& d, const wchar_t* name) { return d.CreateArea(name, 5, kRect, L"go", 1, 1); },
                   Filed::Area}),
    [](const testing::TestParamInfo<EntryPoint>& info) { return std::string(info.param.name); });

}  // namespace
