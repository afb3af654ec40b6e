#pragma once
// Small hand-made block tables for the mesher, the chunk store and the
// world queries: a few block shapes, fluids and weighted variants, baked
// the way the bake bakes them (cube faces culled by their own side, masks
// from full_face_mask).

#include "client/render/blocks/block_bake.hpp"
#include "client/render/blocks/section_blocks.hpp"
#include "client/render/blocks/section_mesher.hpp"
#include "client/render/blocks/section_store.hpp"

#include <initializer_list>
#include <memory>

namespace client::render::testing {

namespace state {
enum : std::uint32_t {
    air = 0,
    stone,
    glass,
    red_glass,  // another glass: its own cull group, translucent
    leaves,
    slab,    // bottom half
    stairs,  // lower half and the upper south half
    water,   // a source, 8/9 high
    low_water,
    lava,
    dirt,    // two options of weights 1 and 1
    gravel,  // two options of weights 1 and 2
    wet_stairs,
    shulker,     // drawn from its entity model
    bare_model,  // a cull group and quads, but no covered face
    count
};
}

// The colour of a state's quads (option o for weighted states).
constexpr std::uint32_t quad_colour(std::uint32_t s, std::uint32_t option = 0) {
    return 0xFF000000u | s << 8 | option;
}

inline constexpr SpriteRect water_rect{true, 0.5f, 0.25f, 0.75f, 0.5f};
inline constexpr SpriteRect lava_rect{true, 0.25f, 0.0f, 0.5f, 0.25f};

void add_box(std::vector<BakedQuad>& out, Float3 from, Float3 to, std::uint32_t colour,
             std::uint8_t layer);

BakedBlockModels mesh_tables();
std::shared_ptr<const BakedBlockModels> shared_mesh_tables();

struct Placed {
    unsigned x, y, z;
    std::uint32_t state;
};

// An air section holding these blocks (never uniform once a block is set).
SectionBlocks section_with(std::initializer_list<Placed> blocks);
SharedSection share(SectionBlocks s);

// A store whose workers are the test: it takes the jobs and sends the
// results itself.
struct Harness {
    platform::rt::Receiver<MeshJob> jobs;
    platform::rt::Sender<MeshMessage> results;
    SectionStore store;
};

Harness harness(std::size_t workers = 1);
ColumnSections column(std::int32_t x, std::int32_t z, std::vector<SectionBlocks> sections,
                      std::int32_t min_y = 0);
SectionBlocks stone();
SectionBlocks air();

}  // namespace client::render::testing
