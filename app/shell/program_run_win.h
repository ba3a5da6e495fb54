#pragma once

#include <windows.h>

namespace Thermolyx {

// The program from start to end: one copy only, the process set up, the main window
// run modally, then the orderly exit. 0 when another copy was running, else 1.
int RunProgram(HINSTANCE instance, const wchar_t* commandLine);

}  // namespace Thermolyx
