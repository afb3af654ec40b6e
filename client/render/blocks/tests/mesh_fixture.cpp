/*
 * Builds block tables by hand so that tests need no resource files. Boxes become quads appended to
 * one shared list, and a state's info points into that list by first index and count, so the quads
 * of a state have to lie next to each other. Weighted states add a second step, a run of variants
 * that each point at their own quads. The remaining helpers wrap these tables, and sections made
 * of one or a few states, into what the store takes, with the worker ends of the channels left to
 * the test.
 */
#include "client/render/blocks/tests/mesh_fixture.hpp"

#include <tuple>

namespace client::render::testing {

void add_box(std::vector<BakedQuad>& out, Float3 from, Float3 to, std::uint32_t colour,
             std::uint8_t layer) {
    const resources::AtlasSprite sprite{0, 0, 16, 16};
    for (std::uint8_t d = 0; d < 6; ++d) {
        // Indexed by direction: 0 and 1 are the y faces, 2 and 3 the z faces, 4 and 5 the x faces,
        // the lower one first. An even face touches the block's side at 0, an odd one at 16. The
        // slab box ends at y 8, so its top (d = 1) gets 255, no cull side, while its bottom at 0
        // keeps d = 0.
        const float along[6] = {from.y, to.y, from.z, to.z, from.x, to.x};
        const bool on_side = (d & 1) == 0 ? along[d] == 0 : along[d] == 16;
        out.push_back(make_quad(face_corners(from, to, d), face_uvs(from, to, d), sprite, colour,
                                on_side ? d : 255, layer));
    }
}

BakedBlockModels mesh_tables() {
    BakedBlockModels t;
    // States that are not set below, such as air, keep this default info.
    t.states.assign(state::count, BlockRenderInfo{});
    t.water.rect = water_rect;
    t.water.tint = {63, 118, 228};
    t.water.layer = 2;
    t.lava.rect = lava_rect;
    t.lava.tint = {255, 255, 255};
    t.lava.layer = 0;

    const auto quads_of = [&](std::uint32_t s,
                              std::initializer_list<std::pair<Float3, Float3>> boxes,
                              std::uint8_t layer, std::uint32_t option = 0) {
        // Taken before the boxes are appended, so the count is the growth of the list: six quads a
        // box, 12 for the two boxes of the stairs.
        const auto first = static_cast<std::uint32_t>(t.quads.size());
        for (const auto& [from, to] : boxes)
            add_box(t.quads, from, to, quad_colour(s, option), layer);
        return std::pair{first, static_cast<std::uint32_t>(t.quads.size()) - first};
    };
    const auto set = [&](std::uint32_t s, std::initializer_list<std::pair<Float3, Float3>> boxes,
                         std::uint8_t layer) -> BlockRenderInfo& {
        BlockRenderInfo& info = t.states[s];
        info.block_index = s;
        std::tie(info.first_quad, info.quad_count) = quads_of(s, boxes, layer);
        // The pointer is formed only after the quads are in, since appending may move the vector's
        // storage.
        info.full_faces = full_face_mask({t.quads.data() + info.first_quad, info.quad_count});
        info.has_translucent = layer == 2;
        return info;
    };
    const auto weighted = [&](std::uint32_t s, std::initializer_list<std::uint32_t> weights) {
        BlockRenderInfo& info = t.states[s];
        info.block_index = s;
        info.first_variant = static_cast<std::uint32_t>(t.variants.size());
        std::uint32_t total = 0, option = 0;
        for (const std::uint32_t w : weights) {
            const auto [first, count] = quads_of(s, {{{0, 0, 0}, {16, 16, 16}}}, 0, option++);
            // Variants store running totals, not their own weights: gravel's {1, 2} becomes 1 and
            // 3. The option number went into the quads' colour, so a test can tell which variant
            // was drawn.
            t.variants.push_back({first, count, total += w});
        }
        info.variant_count = static_cast<std::uint32_t>(weights.size());
        // The plain range repeats the first option, so the state has quads even when read without
        // its variants.
        info.first_quad = t.variants[info.first_variant].first_quad;
        info.quad_count = t.variants[info.first_variant].quad_count;
        info.full_faces = 0x3F;
    };
    const auto fluid = [&](std::uint32_t s, FluidKind kind, float height) {
        BlockRenderInfo& info = t.states[s];
        // An index that is already there is kept, so a fluid can be added to a state that has
        // quads, as wet_stairs does.
        if (info.block_index == no_block_index) info.block_index = s;
        info.fluid = static_cast<std::uint8_t>(kind);
        info.fluid_height = height;
    };
    const std::pair<Float3, Float3> cube{{0, 0, 0}, {16, 16, 16}};
    const std::pair<Float3, Float3> lower{{0, 0, 0}, {16, 8, 16}};

    set(state::stone, {cube}, 0);
    set(state::glass, {cube}, 1).cull_same_group = 1;
    set(state::red_glass, {cube}, 2).cull_same_group = 1;
    set(state::leaves, {cube}, 1);
    set(state::slab, {lower}, 0);
    set(state::stairs, {lower, {{0, 8, 8}, {16, 16, 16}}}, 0);
    fluid(state::water, FluidKind::Water, 8.0f / 9);
    fluid(state::low_water, FluidKind::Water, 4.0f / 9);
    fluid(state::lava, FluidKind::Lava, 8.0f / 9);
    weighted(state::dirt, {1, 1});
    weighted(state::gravel, {1, 2});
    set(state::wet_stairs, {lower, {{0, 8, 8}, {16, 16, 16}}}, 0);
    fluid(state::wet_stairs, FluidKind::Water, 8.0f / 9);
    set(state::shulker, {cube}, 0).entity_model = 1;
    set(state::bare_model, {{{4, 0, 4}, {12, 16, 12}}}, 0);
    return t;
}

std::shared_ptr<const BakedBlockModels> shared_mesh_tables() {
    return std::make_shared<const BakedBlockModels>(mesh_tables());
}

SectionBlocks section_with(std::initializer_list<Placed> blocks) {
    SectionBlocks s(state::air);
    // Blocks are ordered by y, then z, then x: {1, 1, 1} lands at 256 + 16 + 1 = 273.
    for (const Placed& b : blocks) s.set(b.y * 256 + b.z * 16 + b.x, b.state);
    return s;
}

SharedSection share(SectionBlocks s) {
    return std::make_shared<const SectionBlocks>(std::move(s));
}

// Splits two channels between the store and the test: the pool gets the job sender and the result
// receiver, the test the opposite ends. No thread is started here; `workers` is just the count the
// pool is told.
Harness harness(std::size_t workers) {
    auto [job_sender, job_receiver] = platform::rt::channel<MeshJob>();
    auto [result_sender, result_receiver] = platform::rt::channel<MeshMessage>();
    return {std::move(job_receiver), std::move(result_sender),
            SectionStore(shared_mesh_tables(),
                         MeshPool(std::move(job_sender), std::move(result_receiver), workers))};
}

ColumnSections column(std::int32_t x, std::int32_t z, std::vector<SectionBlocks> sections,
                      std::int32_t min_y) {
    return {std::move(sections), x, z, min_y};
}

SectionBlocks stone() {
    return SectionBlocks(state::stone);
}
SectionBlocks air() {
    return SectionBlocks(state::air);
}

}  // namespace client::render::testing
