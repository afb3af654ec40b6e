// The mesher over the bake of the stand-in client jar: the game's own
// models and the cull groups the bake derives for them.
#include "client/render/blocks/section_mesher.hpp"
#include "client/render/blocks/tests/standin_world.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace client::render {
namespace {

using namespace testing;

// Checks culling at both ends: first the flag the bake stores for each block, then the number of
// quads the mesher emits for small sections built from those blocks.
TEST(StandinMesh, GameBlocksCullAsTheGameDoes) {
    const std::filesystem::path jar = QUENK_STANDIN_JAR;
    if (!std::filesystem::exists(jar))
        GTEST_SKIP() << "The stand-in client jar " << jar
                     << " is missing: run scripts/setup (it needs the network) and build again.";
    const auto states = describe_block_states();
    auto baked = bake_block_models({{jar, {}, std::nullopt}, 4}, states);
    ASSERT_TRUE(baked) << baked.error().display();
    const BakedBlockModels& t = *baked;
    const GameBlocks b(states);
    const std::uint32_t red_glass = find_state(states, "minecraft:red_stained_glass");
    const std::uint32_t pane = find_state(states, "minecraft:glass_pane");
    // The value is a flag and not a shared group number: plain and red glass both have 1, yet the
    // mixed pair further down keeps all its faces.
    EXPECT_EQ(t.info(b.glass).cull_same_group, 1);
    EXPECT_EQ(t.info(red_glass).cull_same_group, 1);
    EXPECT_EQ(t.info(pane).cull_same_group, 1);
    EXPECT_EQ(t.info(b.oak_leaves).cull_same_group, 0);
    EXPECT_EQ(t.info(b.stone).cull_same_group, 0);

    // One mesher serves every section below, so anything left over from an earlier call would
    // upset the later counts.
    SectionMesher mesher;
    const auto quads = [&](std::initializer_list<std::pair<unsigned, std::uint32_t>> blocks) {
        SectionBlocks s(0);
        // The index is y * 256 + z * 16 + x, so x 8 gives 2048 + 128 + 8 = 2184. At y 8 and z 8
        // the blocks stay clear of the section's border, and the empty neighbours do not affect
        // the counts.
        for (const auto& [x, state] : blocks) s.set(8 * 256 + 8 * 16 + x, state);
        const MeshResult r =
            mesher.mesh(t, {std::make_shared<const SectionBlocks>(s), {}, {0, 0, 0}, 1, {}});
        return r.quad_counts;
    };
    using Counts = std::array<std::uint32_t, 3>;
    EXPECT_EQ(quads({{8, b.stone}}), (Counts{6, 0, 0}));
    // Two cubes have 12 faces; the two that touch are hidden, which leaves 10.
    EXPECT_EQ(quads({{8, b.stone}, {9, b.stone}}), (Counts{10, 0, 0}));
    // The three layers are added up because only the number of faces matters here, not the layer
    // glass is drawn in.
    const Counts glass_pair = quads({{8, b.glass}, {9, b.glass}});
    EXPECT_EQ(glass_pair[0] + glass_pair[1] + glass_pair[2], 10u);
    const Counts mixed_glass = quads({{8, b.glass}, {9, red_glass}});
    EXPECT_EQ(mixed_glass[0] + mixed_glass[1] + mixed_glass[2], 12u);
    // Leaves do not cull against their own kind, so the two touching faces stay and all 12 are
    // drawn.
    const Counts leaves = quads({{8, b.oak_leaves}, {9, b.oak_leaves}});
    EXPECT_EQ(leaves[0] + leaves[1] + leaves[2], 12u);

    // The mixed section draws in all three layers: stone and grass opaque,
    // leaves and glass cut out, water translucent.
    const MeshResult mixed = mesher.mesh(
        t, {std::make_shared<const SectionBlocks>(SectionBlocks::from_states(mixed_section(b))),
            {},
            {0, 0, 0},
            1,
            {}});
    for (std::size_t l = 0; l < 3; ++l) EXPECT_GT(mixed.quad_counts[l], 0u) << l;
}

}  // namespace
}  // namespace client::render
