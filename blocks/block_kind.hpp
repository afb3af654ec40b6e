#pragma once
// The block kind of the block registry (registries/generated/block_kinds.hpp),
// held as its registry id. Declared here without its enumerators so that the
// block definitions' headers stay light; code that names kinds by enumerator
// includes the registry's header.

#include <cstdint>

namespace registries {
enum class BlockKind : std::uint32_t;
}  // namespace registries

namespace blocks {

using registries::BlockKind;

constexpr std::uint32_t kind_number(BlockKind kind) noexcept {
    return static_cast<std::uint32_t>(kind);
}

}  // namespace blocks
