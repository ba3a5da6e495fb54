#pragma once

#include <string>

namespace Thermolyx {

// Tells or asks the user (style 0: OK; style 4: YES and NO) in a modal box that
// stays on top; 1 for OK or YES, 2 for NO, 0 when closed another way.
int ShowProgramMessageBox(const std::wstring& text, const std::wstring& caption, int style);

}  // namespace Thermolyx
