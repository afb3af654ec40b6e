#pragma once
// The bake of one block's states into quad and variant lists of its own:
// the models its block-state file selects, a flat-coloured cube for a block
// drawn without them, or a shulker box's entity model. The render records
// point into those lists until the bake joins every block's in block order.

#include "client/render/blocks/block_bake.hpp"
#include "client/render/blocks/model_resolver.hpp"
#include "client/resources/blockstate.hpp"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace client::render {

// What every block's bake reads: the resolved models and the atlas.
struct BakeInputs {
    const std::unordered_map<std::string_view, const ResolvedModel*>& models;
    const resources::BlockAtlas& atlas;
    const BakedPartModel& shulker_model;
};

// The first model a selection draws: the one whose particle texture the
// state takes.
const resources::ModelRef* first_ref(const resources::ModelSelection& s);

// The entity texture of a shulker box of the reference's colour.
std::string shulker_texture(const BlockEntityModelRef& ref);

class BlockBaker {
public:
    // A flat block is drawn as a cube of the colour its name hashes to.
    BlockBaker(const BakeInputs& in, std::string_view block_name, bool flat,
               std::uint32_t block_index);
    BlockBaker(const BlockBaker&) = delete;
    BlockBaker& operator=(const BlockBaker&) = delete;
    ~BlockBaker();

    std::vector<BakedQuad> quads;
    std::vector<VariantEntry> variants;

    void bake_state(const BlockStateDescription& state, const resources::ModelSelection& selection,
                    BlockRenderInfo& info, BlockParticleInfo& particle,
                    std::optional<BlockEntityModelRef>& entity_ref);

private:
    struct ListResult {
        std::uint32_t first = 0, count = 0;
        std::uint8_t full_faces = 0;
        bool translucent = false;
    };

    static void put(BlockRenderInfo& info, const ListResult& r);
    const ResolvedModel* model(std::string_view name) const;
    std::uint32_t sprite_index(std::string_view texture) const;
    BlockParticleInfo particle_of(const resources::ModelRef& ref) const;
    ListResult finish(std::string key, std::uint32_t first);
    ListResult bake_list(std::span<const resources::ModelRef* const> refs, std::uint64_t tint);
    ListResult flat_cube();
    ListResult shulker(const BlockEntityModelRef& ref);

    const BakeInputs& in_;
    std::string_view name_;
    bool flat_;
    std::uint32_t block_index_;
    std::unordered_map<std::string, ListResult> cache_;
};

}  // namespace client::render
