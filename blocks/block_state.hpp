#pragma once
// Block states: one number per combination of a block kind and values of its
// properties, and the constant tables that give a number its meaning.
//
// A BlockState always holds a valid id (below BLOCK_STATE_COUNT): it can only
// be made through the checked conversions below, so every table indexed by it
// is read inside its bounds without a test of its own.

#include "blocks/block_kind.hpp"
#include "blocks/generated/constants.hpp"
#include "calyra-core/describe.hpp"

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_set>

namespace blocks {

// Descriptions go through the client's one description layer.
using calyra_core::Align;
using calyra_core::FormatOptions;
using calyra_core::Formatter;
using calyra_core::RecordBuilder;
using calyra_core::SinkRefused;
using calyra_core::SinkResult;
using calyra_core::StringSink;
using calyra_core::TextSink;
using calyra_core::write_padded;

class BlockState {
public:
    // Air, the state code uses where it has no valid one.
    constexpr BlockState() noexcept = default;

    // The state with this id, or nothing when the id is out of range.
    static constexpr std::optional<BlockState> from_id(std::uint32_t id) noexcept {
        if (id >= BLOCK_STATE_COUNT) return std::nullopt;
        return BlockState(static_cast<std::uint16_t>(id));
    }

    // The state with this id, or air when the id is out of range: for raw ids
    // from outside (chunk palettes, entity data, packets).
    static constexpr BlockState from_id_or_air(std::uint32_t id) noexcept {
        return id < BLOCK_STATE_COUNT ? BlockState(static_cast<std::uint16_t>(id)) : BlockState();
    }

    constexpr std::uint16_t id() const noexcept { return id_; }

    friend constexpr bool operator==(BlockState, BlockState) = default;
    friend constexpr auto operator<=>(BlockState, BlockState) = default;

private:
    constexpr explicit BlockState(std::uint16_t id) noexcept : id_(id) {}

    std::uint16_t id_ = 0;
};

constexpr std::optional<BlockState> block_state_from_id(std::uint32_t id) noexcept {
    return BlockState::from_id(id);
}

// The kind of every state, indexed by id; each kind fills one run of ids.
extern const std::array<BlockKind, BLOCK_STATE_COUNT> BLOCK_STATE_KIND_TABLE;
// The default state of every kind, indexed by kind.
extern const std::array<BlockState, BLOCK_KIND_COUNT> BLOCK_KIND_DEFAULT_STATE_TABLE;

inline BlockKind block_state_kind(BlockState state) noexcept {
    return BLOCK_STATE_KIND_TABLE[state.id()];
}

inline BlockState block_kind_default_state(BlockKind kind) noexcept {
    assert(kind_number(kind) < BLOCK_KIND_COUNT);
    return BLOCK_KIND_DEFAULT_STATE_TABLE[kind_number(kind)];
}

struct BlockStateHash {
    std::size_t operator()(BlockState state) const noexcept {
        return std::hash<std::uint16_t>{}(state.id());
    }
};

using BlockStateSet = std::unordered_set<BlockState, BlockStateHash>;

// The set of the ids first to last, both included; an id out of range is put
// in as air.
BlockStateSet block_state_set_from_range(std::uint16_t first, std::uint16_t last);

// Every state of the kind.
BlockStateSet block_kind_state_range(BlockKind kind);

// "BlockState(id: 9, GrassBlock { snowy: false })"; always one line, whatever
// the options of the sink.
SinkResult describe(BlockState state, Formatter& sink);

}  // namespace blocks

template <>
struct std::hash<blocks::BlockState> : blocks::BlockStateHash {};
