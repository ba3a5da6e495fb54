#pragma once

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "base/win/unique_any.h"

namespace Base {

struct FdTraits {
    using Type = int;
    static Type Invalid() { return -1; }
    static void Close(Type fd) { ::close(fd); }
};

// Owns a POSIX file descriptor and closes it once.
using UniqueFd = UniqueAny<FdTraits>;

}  // namespace Base
