#pragma once
// The block kind of the block registry, held as its registry id.

#include <cstdint>

namespace blocks {

enum class BlockKind : std::uint32_t {};

constexpr std::uint32_t kind_number(BlockKind kind) noexcept { return static_cast<std::uint32_t>(kind); }

}  // namespace blocks
