/*
 * Turns the flat list of block states into one entry per named block, with its parsed block-state
 * file and the models each state selects. Grouping runs first and touches no files; reading then
 * takes the grouped result over, fills it on the workers and gathers problems on the calling
 * thread afterwards. State ids index the selections, while places in the block list index the
 * unmatched flags. Once a block's states are baked, its definition and selections can be dropped
 * while the block itself stays listed.
 */
#include "client/render/blocks/block_definitions.hpp"

#include "client/render/blocks/bake_workers.hpp"
#include "client/resources/atlas.hpp"
#include "client/resources/block_model.hpp"
#include "platform/json/value.hpp"

#include <fmt/format.h>

#include <string_view>
#include <unordered_map>
#include <utility>

namespace client::render {

namespace {

namespace json = platform::json;
using resources::ResourceError;

// What reading one block's file found besides its definition.
struct ReadOutcome {
    std::optional<ResourceError> jar_error;
    std::optional<std::string> broken_pack_file;
};

// Leaves the block either with a definition or flat. It runs on a worker, so it writes problems to
// the block's own outcome and not to the shared warnings.
void read_definition(BakeBlock& block, ReadOutcome& outcome,
                     const resources::ResourceLayers& layers) {
    const std::string path =
        resources::resource_location_affixed("blockstates", block.name, ".json");
    const auto refuse = [&](ResourceError error) {
        // A texture pack's broken file costs only its block; the jar's stops the bake.
        if (layers.from_pack(path))
            outcome.broken_pack_file = error.display();
        else
            outcome.jar_error = std::move(error);
        block.flat = true;
    };
    auto document = resources::read_json_resource<json::Value>(layers, path);
    if (!document) return refuse(std::move(document).error());
    // An empty value without an error means no such file: the block turns flat with nothing in the
    // outcome, which the caller later reports as a missing block state.
    if (!*document) {
        block.flat = true;
        return;
    }
    auto definition = resources::parse_blockstate_definition(**document);
    if (!definition)
        return refuse(resources::resource_error_parse(fmt::format("Oyun dosyası {}", path),
                                                      definition.error()));
    block.definition = std::move(*definition);
}

}  // namespace

BlockDefinitions::BlockDefinitions() = default;
BlockDefinitions::BlockDefinitions(BlockDefinitions&&) noexcept = default;
BlockDefinitions& BlockDefinitions::operator=(BlockDefinitions&&) noexcept = default;
BlockDefinitions::~BlockDefinitions() = default;

BlockDefinitions group_block_states(std::span<const BlockStateDescription> states) {
    BlockDefinitions out;
    std::vector<BakeBlock>& blocks = out.blocks;
    std::unordered_map<std::string_view, std::size_t> index_of;
    for (std::uint32_t id = 0; id < states.size(); ++id) {
        if (states[id].is_air) continue;
        // A name seen before keeps its first index: states a, air, b, a give block a the ids 0 and
        // 3, and block b the id 2.
        const auto [at, added] = index_of.emplace(states[id].name, blocks.size());
        if (added) blocks.emplace_back().name = states[id].name;
        blocks[at->second].states.push_back(id);
    }
    return out;
}

tl::expected<BlockDefinitions, ResourceError> read_block_definitions(
    BlockDefinitions grouped, std::span<const BlockStateDescription> states,
    const BakeWorkers& workers, BakeWarnings& warnings) {
    BlockDefinitions out = std::move(grouped);
    std::vector<BakeBlock>& blocks = out.blocks;
    // Each block's file and then its states' selections, in one item.
    std::vector<ReadOutcome> outcomes(blocks.size());
    out.selections.resize(states.size());
    out.unmatched.assign(blocks.size(), 0);
    // Each state id belongs to one block, so the workers write separate elements and need no lock.
    workers.for_each(blocks.size(), [&](std::size_t b, std::size_t worker) {
        BakeBlock& block = blocks[b];
        read_definition(block, outcomes[b], workers.layers(worker));
        if (!block.definition) return;
        for (const std::uint32_t id : block.states) {
            out.selections[id] =
                resources::select_blockstate_models(*block.definition, states[id].properties);
            if (out.selections[id].no_match) out.unmatched[b] = 1;
        }
    });
    // Walking in block order makes the returned error that of the first failing block, however the
    // workers were scheduled.
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        ReadOutcome& outcome = outcomes[b];
        if (outcome.jar_error) return tl::unexpected(std::move(*outcome.jar_error));
        if (outcome.broken_pack_file)
            warnings.broken_pack_files.insert(*outcome.broken_pack_file);
        else if (blocks[b].flat)
            warnings.missing_blockstates.insert(blocks[b].name);
    }
    return out;
}

void release_block_definition(BlockDefinitions& definitions, std::size_t b) {
    BakeBlock& block = definitions.blocks[b];
    // Selections hold pointers to model references, so they are cleared before the definition they
    // were made from.
    for (const std::uint32_t id : block.states) definitions.selections[id] = {};
    block.definition.reset();
}

}  // namespace client::render
