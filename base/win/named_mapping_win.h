#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace Base {

// A copy of another process's named shared memory, opened read-only and closed again
// at once: holding it would keep a block alive after its writer has gone. The copy is
// as long as the view the system maps (whole pages); nothing when there is no such
// mapping. The writer may change the block during the copy, so parse the copy as
// untrusted bytes.
std::optional<std::vector<std::uint8_t>> CopyNamedMapping(const char* name);

}  // namespace Base
