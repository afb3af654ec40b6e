#pragma once
// Read-only questions the main thread asks its mirror of the world: where
// a segment first enters a block the player can aim at, where it first
// enters a block with a fully covered face (for the third-person camera),
// and the six sections around a section (for a mesh job).

#include "calyra-core/position.hpp"
#include "client/render/blocks/section_store.hpp"

#include <array>
#include <optional>

namespace client::render {

// The state at a block position; 0xFFFFFFFF where nothing is loaded.
std::uint32_t block_state_at(const SectionStore& store, std::int32_t x, std::int32_t y,
                             std::int32_t z);

// The point where the segment from `from` to `to` enters the first block
// with a cull group that has quads of its own or holds no fluid; `from`
// itself when it starts in one. At most 256 cells are walked.
std::optional<calyra_core::Vec3> raycast_target_block(const SectionStore& store,
                                                      calyra_core::Vec3 from, calyra_core::Vec3 to);
// The same walk, stopping at the first block with a fully covered face.
std::optional<calyra_core::Vec3> render_world_clip(const SectionStore& store,
                                                   calyra_core::Vec3 from, calyra_core::Vec3 to);

// The sections below, above, north, south, west and east of `pos`, shared;
// empty where not loaded.
std::array<SharedSection, 6> neighbour_sections(const SectionStore& store, SectionPos pos);

}  // namespace client::render
