#pragma once

// Makes the library's controls by class name for a dialog's paint manager.

#include "core/named_control_maker.h"
#include "core/orvik_api.h"
#include "core/rect.h"

namespace Orvik {

class MControl;
class MObject;
class PaintManager;


// Constructs the control named `className` ("CArea", "MText", "MPicture", "MButton",
// "CImageButton"; matched exactly, case and blanks included), binds it to `manager`
// and files it by `kind`; the manager owns it from then on. With any other kind it
// is filed nowhere and the caller owns it. `a` is the visible flag and `b` the
// enabled flag (a text starts disabled, an area enabled). Null for a null, empty or
// unknown name, the names of controls this library does not build included.
ORVIK_API MControl* CreateNamedControl(PaintManager& manager, unsigned kind, MObject* owner, const wchar_t* className,
                                       unsigned id, CRect rect, const wchar_t* text, int a, int b);

}  // namespace Orvik
