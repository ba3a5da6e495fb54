/*
 * Builds controls by name from a fixed table. Make finds the entry whose name matches and calls
 * its maker with the bundled arguments. CreateNamedControl then binds the result to the paint
 * manager and files it by kind. The function is registered as the library's maker during static
 * initialisation.
 */
#include "controls/control_factory.h"

#include <cwchar>
#include <memory>

#include "controls/carea.h"
#include "controls/cimage_button.h"
#include "controls/mbutton.h"
#include "controls/mpicture.h"
#include "controls/mtext.h"
#include "core/named_control_maker.h"
#include "core/paint_manager.h"

namespace Orvik {

namespace {

struct CreationArguments {
    MObject* owner;
    unsigned id;
    CRect rect;
    const wchar_t* text;
    int a;
    int b;
};

struct NamedClass {
    const wchar_t* name;
    std::unique_ptr<MControl> (*make)(const CreationArguments&);
};

// Each class takes the creation arguments its constructor has room for.
const NamedClass kClasses[] = {
    {L"CArea",
     [](const CreationArguments& c) -> std::unique_ptr<MControl> {
         // The b flag is ignored for CArea, which is always made enabled.
         return std::make_unique<CArea>(c.owner, c.id, c.rect, c.a, 1);
     }},
    {L"MText",
     [](const CreationArguments& c) -> std::unique_ptr<MControl> {
         // MText's constructor takes no second flag, so b is not passed.
         return std::make_unique<MText>(c.owner, c.id, c.rect, c.text, c.a);
     }},
    {L"MPicture",
     [](const CreationArguments& c) -> std::unique_ptr<MControl> {
         return std::make_unique<MPicture>(c.owner, c.id, c.rect, c.a, c.b);
     }},
    {L"MButton",
     [](const CreationArguments& c) -> std::unique_ptr<MControl> {
         return std::make_unique<MButton>(c.owner, c.id, c.rect, c.text, c.a, c.b);
     }},
    {L"CImageButton",
     [](const CreationArguments& c) -> std::unique_ptr<MControl> {
         return std::make_unique<CImageButton>(c.owner, c.id, c.rect, c.text, c.a, c.b);
     }},
};

std::unique_ptr<MControl> Make(const wchar_t* className, const CreationArguments& arguments) {
    // A null name returns early because wcscmp can't take null; an empty name matches no entry and
    // falls through to null.
    if (className == nullptr) {
        return nullptr;
    }
    for (const NamedClass& named : kClasses) {
        if (std::wcscmp(named.name, className) == 0) {
            return named.make(arguments);
        }
    }
    return nullptr;
}

}  // namespace

MControl* CreateNamedControl(PaintManager& manager, unsigned kind, MObject* owner, const wchar_t* className,
                             unsigned id, CRect rect, const wchar_t* text, int a, int b) {
    std::unique_ptr<MControl> control = Make(className, CreationArguments{owner, id, rect, text, a, b});
    if (!control) {
        return nullptr;
    }
    // The manager is bound before filing, so it is set whatever the kind, including for a control
    // handed back to the caller.
    control->SetManager(&manager);
    switch (kind) {
        case kAreaControl:
            return manager.AddAreaControl(std::move(control));
        case kNormalControl:
            return manager.AddControl(std::move(control));
        default:
            // The caller takes ownership and must delete the control itself.
            return control.release();
    }
}

namespace {

// Hands the maker to the paint manager as the library loads: this file is part of
// the library itself, so its initialisation always runs before any dialog exists.
[[maybe_unused]] const bool kMakerSet = (SetNamedControlMaker(&CreateNamedControl), true);

}  // namespace

}  // namespace Orvik
