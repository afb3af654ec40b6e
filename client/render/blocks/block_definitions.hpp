#pragma once
// The first steps of the block-model bake: the blocks of the state list by
// first appearance, each block's block-state file read on the bake's
// workers, and the models each of its states selects.

#include "client/render/blocks/bake_warnings.hpp"
#include "client/render/blocks/block_states.hpp"
#include "client/resources/blockstate.hpp"
#include "client/resources/resource_error.hpp"

#include <tl/expected.hpp>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace client::render {

class BakeWorkers;

// One block: its namespaced name, its states in id order and what its
// block-state file says.
struct BakeBlock {
    std::string name;
    std::vector<std::uint32_t> states;
    std::optional<resources::BlockStateDefinition> definition;
    bool flat = false;  // drawn as a flat-coloured cube
};

// Its members are built and dropped in block_definitions.cpp only, so the
// bake does not expand the block-state definitions' destruction.
struct BlockDefinitions {
    BlockDefinitions();
    BlockDefinitions(BlockDefinitions&&) noexcept;
    BlockDefinitions& operator=(BlockDefinitions&&) noexcept;
    ~BlockDefinitions();

    std::vector<BakeBlock> blocks;
    std::vector<resources::ModelSelection> selections;  // by state id
    std::vector<std::uint8_t> unmatched;                // by block: a state matched no variant
};

// The blocks of the state list by first appearance, each with its states;
// air takes no block. Needs no files, so it can run while they are opened.
BlockDefinitions group_block_states(std::span<const BlockStateDescription> states);

// The definitions of the grouped blocks and their states' selections. Fails
// on a block-state file of the client jar that cannot be read or parsed; a
// texture pack's broken file and a missing file leave their block flat and
// are added to the warnings.
tl::expected<BlockDefinitions, resources::ResourceError> read_block_definitions(
    BlockDefinitions grouped, std::span<const BlockStateDescription> states,
    const BakeWorkers& workers, BakeWarnings& warnings);

// Drops block `b`'s definition and its states' selections, once its states
// are baked, so that their memory goes back on the thread that baked them
// rather than on one thread at the end.
void release_block_definition(BlockDefinitions& definitions, std::size_t b);

// Every reference a selection draws: the fixed ones, then the weighted ones.
template <class F>
void for_each_ref(const resources::ModelSelection& s, F&& f) {
    for (const resources::ModelRef* r : s.fixed) f(*r);
    for (const resources::ModelRef& r : s.weighted) f(r);
}

}  // namespace client::render
