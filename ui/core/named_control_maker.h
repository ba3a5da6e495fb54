#pragma once

#include "core/rect.h"

namespace Orvik {

class MControl;
class MObject;
class PaintManager;

// Where a control made by name is filed in the paint manager.
constexpr unsigned kAreaControl = 0;    // drawn beneath, takes no input
constexpr unsigned kNormalControl = 1;  // drawn above, takes input

// Makes a control by class name for PaintManager::CreateControl. The concrete
// controls live a layer above the paint manager, so that layer hands its maker in
// when the library loads (ui/controls/control_factory_win.cpp); until then, and for
// names it does not know, CreateControl makes nothing.
using NamedControlMaker = MControl* (*)(PaintManager& manager, unsigned kind, MObject* owner,
                                        const wchar_t* className, unsigned id, CRect rect, const wchar_t* text, int a,
                                        int b);
void SetNamedControlMaker(NamedControlMaker maker);

}  // namespace Orvik
