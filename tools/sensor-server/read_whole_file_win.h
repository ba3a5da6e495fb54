#pragma once

#include <optional>
#include <string>

namespace Thermolyx {

// The whole content of a file, read to its end (files under /proc report size 0);
// nothing when it cannot be opened.
std::optional<std::string> ReadWholeFile(const std::wstring& path);

}  // namespace Thermolyx
