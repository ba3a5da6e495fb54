#pragma once

#include <string_view>

namespace Base {

// `text` without the spaces, tabs and line ends around it.
std::string_view TrimBlanks(std::string_view text);

}  // namespace Base
