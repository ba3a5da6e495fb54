/*
 * Searches for a plain "-hide" substring; no parsing of arguments.
 */
#include "shell/command_line.h"

namespace Thermolyx {

bool HasHideSwitch(std::wstring_view commandLine) { return commandLine.find(L"-hide") != std::wstring_view::npos; }

}  // namespace Thermolyx
