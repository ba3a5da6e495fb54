/*
 * Copies a named mapping: open it read-only, map all of it, size the view with VirtualQuery, copy
 * those bytes, and let the owners unmap and close on every return.
 */
#include "base/win/named_mapping_win.h"

#include <windows.h>

#include "base/win/handles.h"

namespace Base {

std::optional<std::vector<std::uint8_t>> CopyNamedMapping(const char* name) {
    const UniqueHandle mapping(::OpenFileMappingA(FILE_MAP_READ, FALSE, name));
    if (!mapping) {
        return std::nullopt;
    }
    // Offset 0 and size 0 map the mapping from its start to its end.
    void* view = ::MapViewOfFile(mapping.Get(), FILE_MAP_READ, 0, 0, 0);
    if (view == nullptr) {
        return std::nullopt;
    }
    const UniqueMappedView viewOwner(view);
    MEMORY_BASIC_INFORMATION region = {};
    if (::VirtualQuery(view, &region, sizeof(region)) == 0) {
        return std::nullopt;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(view);
    return std::vector<std::uint8_t>(bytes, bytes + region.RegionSize);
}

}  // namespace Base
