#pragma once
// The fluid that a block state holds: none, water or lava, how much of it and
// whether it falls. One lookup in flat per-state tables, for the movement
// physics, which asks it for every cell around an entity every tick.

#include "blocks/block_state.hpp"
#include "calyra-core/describe.hpp"

#include <array>
#include <cstdint>

namespace blocks {

enum class FluidKind : std::uint8_t { Empty = 0, Water = 1, Lava = 2 };

struct FluidState {
    FluidKind kind = FluidKind::Empty;
    // 0 to 8; amount / 9 is the height of the surface above the block's floor,
    // 8 a full block.
    std::uint8_t amount = 0;
    bool falling = false;

    friend constexpr bool operator==(const FluidState&, const FluidState&) = default;
};

// Per state: 0 when the state's kind has no "waterlogged", 1 waterlogged,
// 2 not waterlogged.
extern const std::array<std::uint16_t, BLOCK_STATE_COUNT> WATERLOGGED_TABLE;

inline FluidState fluid_state_of_block_state(BlockState state) noexcept {
    if (WATERLOGGED_TABLE[state.id()] == 1) return {FluidKind::Water, 8, false};
    // Levels 0 to 7 hold 8 - level; 8 to 15 are a falling column, full.
    auto by_level = [](FluidKind kind, std::uint32_t level) -> FluidState {
        if (level >= 8) return {kind, 8, true};
        return {kind, static_cast<std::uint8_t>(8 - level), false};
    };
    switch (kind_number(block_state_kind(state))) {
        case detail::WATER_KIND:
            return by_level(FluidKind::Water, state.id() - detail::WATER_FIRST_STATE);
        case detail::LAVA_KIND:
            return by_level(FluidKind::Lava, state.id() - detail::LAVA_FIRST_STATE);
        case detail::SEAGRASS_KIND:
        case detail::TALL_SEAGRASS_KIND:
        case detail::KELP_KIND:
        case detail::KELP_PLANT_KIND:
        case detail::BUBBLE_COLUMN_KIND:
            return {FluidKind::Water, 8, false};
        default:
            return {};
    }
}

// "Empty", "Water", "Lava".
std::string_view fluid_kind_name(FluidKind kind) noexcept;

// "FluidState { kind: Water, amount: 8, falling: false }", or one field a
// line with the alternate flag.
SinkResult describe(const FluidState& fluid, Formatter& sink);

}  // namespace blocks
