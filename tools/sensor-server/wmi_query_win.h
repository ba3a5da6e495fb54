#pragma once

#include <optional>
#include <string>
#include <vector>

namespace Thermolyx {

// The rows of a WQL query in a WMI namespace, each property as text in the order
// asked for (empty where a row lacks it). Nothing when the namespace or the query
// fails: a monitor that publishes the namespace is not running. Needs COM
// initialised on the thread.
std::optional<std::vector<std::vector<std::wstring>>> QueryWmi(const wchar_t* nameSpace, const wchar_t* query,
                                                               const std::vector<const wchar_t*>& properties);

}  // namespace Thermolyx
