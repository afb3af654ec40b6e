// The bake over the stand-in client jar (the game's 26.1 resources laid out
// as a jar at set-up) and every block state of this game version.
#include "client/render/blocks/block_bake.hpp"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <utility>

namespace client::render {
namespace {

// Bakes the whole jar with four workers and then checks the result in two passes: rules that hold
// for every state id, and known values for a few blocks picked by name. The bake is one big input,
// so a rule broken by a single odd state shows up with that state's id in the message.
TEST(StandinJar, EveryStateGetsItsRecord) {
    const std::filesystem::path jar = QUENK_STANDIN_JAR;
    // A tree where set-up has not run skips the test instead of failing it, and GTEST_SKIP returns
    // here before the bake tries to open the jar.
    if (!std::filesystem::exists(jar))
        GTEST_SKIP() << "The stand-in client jar " << jar
                     << " is missing: run scripts/setup (it needs the network) and build again.";
    const auto states = describe_block_states();
    auto baked = bake_block_models({{jar, {}, std::nullopt}, 4}, states);
    // ASSERT ends the test on a failed bake, since the next line reads the value out of the
    // result.
    ASSERT_TRUE(baked) << baked.error().display();
    const BakedBlockModels& t = *baked;
    // Records are looked up by state id, so the loop below only makes sense when each described
    // state has one entry in both tables.
    ASSERT_EQ(t.states.size(), states.size());
    ASSERT_EQ(t.particles.size(), states.size());

    std::size_t drawn = 0, fallback_states = 0;
    for (std::uint32_t id = 0; id < states.size(); ++id) {
        const BlockRenderInfo& info = t.info(id);
        // Air keeps a default record, which is why it leaves the loop before the block index check
        // that other states must pass.
        if (states[id].is_air) {
            EXPECT_EQ(info, BlockRenderInfo{}) << id;
            continue;
        }
        EXPECT_NE(info.block_index, no_block_index) << id;
        // The condition adds 0 or 1. A state with no quads of its own still counts as drawn when
        // it holds a fluid.
        drawn += info.quad_count > 0 || info.fluid != static_cast<std::uint8_t>(FluidKind::None);
        // Warnings are kept by block name, so a missing kind with four states adds four here but
        // one to the set's size.
        fallback_states += t.warnings.missing_blockstates.contains(states[id].name);
    }
    // Only the kinds this version added lack the 26.1 resources; they fall
    // back to flat-coloured cubes.
    EXPECT_EQ(t.warnings.missing_blockstates.size(), 34u);
    EXPECT_TRUE(t.warnings.missing_blockstates.contains("minecraft:sulfur"));
    EXPECT_TRUE(t.warnings.broken_pack_files.empty());
    // The message after << is evaluated only when the check fails, so begin() is read only when
    // the set has an element.
    EXPECT_TRUE(t.warnings.unmatched_variants.empty()) << *t.warnings.unmatched_variants.begin();
    // Unreadable models and textures are printed and not asserted, so a change in those counts
    // shows in the log without failing the test.
    std::cout << "stand-in bake: " << states.size() << " states, " << drawn << " drawn, "
              << t.warnings.missing_blockstates.size() << " kinds (" << fallback_states
              << " states) without block-state files, " << t.warnings.unreadable_models.size()
              << " unreadable models, " << t.warnings.unreadable_textures.size()
              << " unreadable textures, " << t.quads.size() << " quads, " << t.variants.size()
              << " weighted options, atlas 1024 x " << t.atlas.height << "\n";

    // A name that matches nothing gives state 0, so a misspelt block shows up as a failed
    // expectation further down, not as an error here.
    const auto first_state = [&](std::string_view name) {
        for (std::uint32_t id = 0; id < states.size(); ++id)
            if (states[id].name == name) return id;
        return 0u;
    };
    // One bit for each of the six faces: 0x3F is 63, all six set, as a full cube needs.
    EXPECT_EQ(t.info(first_state("minecraft:stone")).full_faces, 0x3F);
    // Grass without snow draws one of four turns per position.
    const std::uint32_t grass = first_state("minecraft:grass_block");
    // Relies on the first listed property being the snow one and on its two values having
    // neighbouring ids: if the first grass state is not "false", the next id is.
    const std::uint32_t bare = states[grass].properties.at(0).second == "false" ? grass : grass + 1;
    EXPECT_EQ(t.info(bare).variant_count, 4u);
    EXPECT_EQ(t.info(first_state("minecraft:water")).fluid,
              static_cast<std::uint8_t>(FluidKind::Water));
    EXPECT_EQ(t.info(first_state("minecraft:white_shulker_box")).entity_model, 1);
    EXPECT_TRUE(t.water.rect.present);
    EXPECT_TRUE(t.lava.rect.present);
    EXPECT_TRUE(t.block_entity_atlas.failed_names.empty())
        << t.block_entity_atlas.failed_names.front();
}

// Runs the same bake with one worker and with eight and compares the outputs table by table, so a
// result that depends on which worker finishes first fails.
TEST(StandinJar, WorkersBakeWhatOneThreadBakes) {
    // The whole jar: enough states, textures and atlas rows that every step
    // shared out over the workers has many pieces to join.
    const std::filesystem::path jar = QUENK_STANDIN_JAR;
    if (!std::filesystem::exists(jar))
        GTEST_SKIP() << "The stand-in client jar " << jar
                     << " is missing: run scripts/setup (it needs the network) and build again.";
    const auto states = describe_block_states();
    auto one = bake_block_models({{jar, {}, std::nullopt}, 1}, states);
    auto many = bake_block_models({{jar, {}, std::nullopt}, 8}, states);
    ASSERT_TRUE(one && many);
    EXPECT_EQ(one->states, many->states);
    EXPECT_EQ(one->quads, many->quads);
    EXPECT_EQ(one->variants, many->variants);
    EXPECT_EQ(one->particles, many->particles);
    EXPECT_EQ(one->sprites, many->sprites);
    EXPECT_EQ(one->sprite_names, many->sprite_names);
    // Compared inside EXPECT_TRUE so that a mismatch reports just "false" and does not print the
    // contents of the atlas levels.
    EXPECT_TRUE(one->atlas.levels == many->atlas.levels);
    EXPECT_EQ(one->atlas.height, many->atlas.height);
    EXPECT_EQ(one->block_entity_refs, many->block_entity_refs);
    for (const auto& [a, b] :
         std::array{std::pair{one->water, many->water}, std::pair{one->lava, many->lava}}) {
        EXPECT_EQ(a.rect, b.rect);
        EXPECT_EQ(a.tint, b.tint);
        EXPECT_EQ(a.layer, b.layer);
    }
    EXPECT_EQ(one->fixed_textures, many->fixed_textures);
    EXPECT_EQ(one->block_entity_atlas.pixels, many->block_entity_atlas.pixels);
    EXPECT_EQ(one->block_entity_atlas.rects, many->block_entity_atlas.rects);
    EXPECT_EQ(one->block_entity_atlas.failed_names, many->block_entity_atlas.failed_names);
    const BakeWarnings &w1 = one->warnings, &w8 = many->warnings;
    // The list holds pointers to members, so one loop compares seven warning sets. A braced list
    // like this needs one common type: a warning field of another type has to be compared on its
    // own.
    for (const auto member : {&BakeWarnings::missing_blockstates, &BakeWarnings::unmatched_variants,
                              &BakeWarnings::unreadable_models, &BakeWarnings::unreadable_textures,
                              &BakeWarnings::broken_pack_files, &BakeWarnings::heavy_blocks,
                              &BakeWarnings::model_loops})
        EXPECT_EQ(w1.*member, w8.*member);
}

}  // namespace
}  // namespace client::render
