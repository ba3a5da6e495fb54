#pragma once

#include <string_view>

namespace Thermolyx {

// Whether the program starts with its window hidden: "-hide" anywhere in the
// command line, case-sensitive, also inside a longer word (the logon task passes it).
bool HasHideSwitch(std::wstring_view commandLine);

}  // namespace Thermolyx
