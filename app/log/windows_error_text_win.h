#pragma once

#include <windows.h>

#include <string>

namespace Thermolyx {

// "error 5: Access is denied." with the system's text for `code` in UTF-8, its line
// end dropped; codes from 0x80000000 on are HRESULTs and show in hexadecimal
// ("error 0x80004001: Not implemented."). "error N" alone when the system has no text.
std::string WindowsErrorText(DWORD code);

}  // namespace Thermolyx
