/*
 * Finds where a key already sits in a map by walking the stored positions that share its hash and
 * letting the caller's `same` settle which one matches.
 */
#include "calyra-protocol/packets/common/map.hpp"

namespace calyra_protocol {

MapIndex::MapIndex(std::size_t reserve) {
    positions_.reserve(reserve);
}

MapIndex::~MapIndex() = default;

std::size_t MapIndex::find(std::size_t hash,
                           bool (*same)(const void* context, std::size_t position),
                           const void* context) const {
    const auto [first, last] = positions_.equal_range(hash);
    for (auto it = first; it != last; ++it)
        if (same(context, it->second)) return it->second;
    return npos;
}

void MapIndex::add(std::size_t hash, std::size_t position) {
    // Different keys may share a hash, so each position is kept.
    positions_.emplace(hash, position);
}

}  // namespace calyra_protocol
