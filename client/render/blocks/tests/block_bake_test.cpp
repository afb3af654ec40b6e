/*
 * Bakes small in-memory resource sets with bake_block_models and checks the tables that come out:
 * records, quads, weighted variants, sprites, atlas and warnings. Most tests start from
 * jar_files(), lay a few pack files over it or replace some of its entries, and bake
 * fixture_states() against it through LayersFixture. A state's id is its position in the list
 * given to the bake, so the literal ids in the checks depend on the order of that list. Several
 * tests use id 8, which has no block-state file, as the model of what a flat cube looks like.
 */
#include "client/render/blocks/block_bake.hpp"

#include "client/render/blocks/tests/layers_fixture.hpp"
#include "client/resources/tests/model_writer.hpp"

#include <gtest/gtest.h>

#include <set>

namespace client::render {
namespace {

using resources::testing::solid_png;
using testing::Files;
using testing::LayersFixture;
using testing::model_path;

std::string blockstate_path(std::string_view block) {
    return "assets/minecraft/blockstates/" + std::string(block) + ".json";
}
std::string texture_path(std::string_view name) {
    return "assets/minecraft/textures/" + std::string(name) + ".png";
}

// A whole block whose six faces all name a cullface, which is what lets the blocks built on it
// report full_faces 0x3F. The texture #all is left open for the child model to fill in, and the
// particle follows it, so stone's particle ends up with stone's own sprite.
const std::string cube_model = R"({"elements":[{"from":[0,0,0],"to":[16,16,16],"faces":{
    "down":{"texture":"#all","cullface":"down"},"up":{"texture":"#all","cullface":"up"},
    "north":{"texture":"#all","cullface":"north"},"south":{"texture":"#all","cullface":"south"},
    "west":{"texture":"#all","cullface":"west"},"east":{"texture":"#all","cullface":"east"}}}],
    "textures":{"particle":"#all"}})";

// A small jar: stone (one model), dirt (two weighted models), stairs that
// may be waterlogged, a shulker box drawn from its entity model, a lamp
// whose property matches no variant, and the fluids' textures.
Files jar_files() {
    // The gaps matter as much as the entries: block/lamp has a model but no texture, and sulfur
    // and water have no block-state file, and the tests expect warnings for them. Adding any of
    // these files would change the expected results.
    return {
        {model_path("block/cube_all"), cube_model},
        {model_path("block/stone"),
         R"({"parent":"block/cube_all","textures":{"all":"block/stone"}})"},
        {model_path("block/dirt"),
         R"({"parent":"block/cube_all","textures":{"all":"block/dirt"}})"},
        {model_path("block/coarse"),
         R"({"parent":"block/cube_all","textures":{"all":"block/coarse"}})"},
        {model_path("block/stairs"),
         R"({"elements":[{"from":[0,0,0],"to":[16,8,16],"faces":{"up":{"texture":"#t"}}}],
             "textures":{"t":"block/stone"}})"},
        {model_path("block/shulker_box"), R"({"textures":{"particle":"block/shulker"}})"},
        {model_path("block/lamp"),
         R"({"parent":"block/cube_all","textures":{"all":"block/lamp"}})"},
        {blockstate_path("stone"), R"({"variants":{"":{"model":"block/stone"}}})"},
        {blockstate_path("dirt"),
         R"({"variants":{"":[{"model":"block/dirt"},{"model":"block/coarse","weight":3}]}})"},
        {blockstate_path("oak_stairs"),
         R"({"variants":{"waterlogged=false":{"model":"block/stairs"},
                         "waterlogged=true":{"model":"block/stairs","y":90}}})"},
        {blockstate_path("shulker_box"), R"({"variants":{"":{"model":"block/shulker_box"}}})"},
        {blockstate_path("red_shulker_box"), R"({"variants":{"":{"model":"block/shulker_box"}}})"},
        {blockstate_path("redstone_lamp"),
         R"({"variants":{"lit=false":{"model":"block/lamp"},"lit=true":{"model":"block/lamp"}}})"},
        {texture_path("block/stone"), solid_png(16, 16, 100, 100, 100)},
        {texture_path("block/dirt"), solid_png(16, 16, 120, 80, 40)},
        {texture_path("block/coarse"), solid_png(16, 16, 110, 70, 30)},
        {texture_path("block/water_still"), solid_png(16, 16, 60, 60, 200, 180)},
        {texture_path("block/lava_still"), solid_png(16, 16, 200, 80, 0)},
        {texture_path("entity/shulker/shulker"), solid_png(64, 64, 150, 100, 150)},
        {texture_path("entity/shulker/shulker_red"), solid_png(64, 64, 150, 20, 20)},
    };
}

// The block states of the fixture, in id order.
std::vector<BlockStateDescription> fixture_states() {
    // Tests refer to these rows by number, so a new row in the middle shifts their ids. One at the
    // end is not free either: id 12 is used below as the first id past the table.
    return {
        {"minecraft:air", {}, true},                                  // 0
        {"minecraft:stone", {}, false},                               // 1
        {"minecraft:dirt", {}, false},                                // 2
        {"minecraft:oak_stairs", {{"waterlogged", "false"}}, false},  // 3
        {"minecraft:oak_stairs", {{"waterlogged", "true"}}, false},   // 4
        {"minecraft:shulker_box", {{"facing", "up"}}, false},         // 5
        {"minecraft:red_shulker_box", {{"facing", "north"}}, false},  // 6
        {"minecraft:redstone_lamp", {{"lit", "maybe"}}, false},       // 7
        {"minecraft:sulfur", {}, false},                              // 8
        {"minecraft:sulfur", {{"axis", "x"}}, false},                 // 9
        {"minecraft:cave_air", {}, true},                             // 10
        {"minecraft:water", {{"level", "3"}}, false},                 // 11
    };
}

// For bakes that are expected to succeed. Tests that expect an error, or that set atlas limits,
// call bake_block_models themselves.
BakedBlockModels bake(const LayersFixture& f, std::span<const BlockStateDescription> states,
                      std::size_t threads = 1) {
    auto baked = bake_block_models({f.inputs, threads}, states);
    EXPECT_TRUE(baked) << baked.error().display();
    return std::move(*baked);
}

TEST(BlockBake, RecordsOfTheFixture) {
    const LayersFixture f(jar_files());
    const auto states = fixture_states();
    const BakedBlockModels t = bake(f, states);
    ASSERT_EQ(t.states.size(), states.size());

    // Air and ids beyond the table take the default record.
    for (const std::uint32_t id : {0u, 10u, 12u, 100000u}) {
        // Air gets the same answer as an id that does not exist: 12 is just past the twelve states
        // and 100000 is far beyond them, and info() has to give the default record for both.
        EXPECT_EQ(t.info(id), BlockRenderInfo{}) << id;
        EXPECT_EQ(t.info(id).block_index, no_block_index);
    }
    EXPECT_EQ(t.particles[0], BlockParticleInfo{});

    // Stone: one model, six culled faces covering the block.
    const BlockRenderInfo& stone = t.info(1);
    // Indices count blocks, not states, and air takes none, so stone at id 1 is the first to get
    // one.
    EXPECT_EQ(stone.block_index, 0u);
    EXPECT_EQ(stone.quad_count, 6u);
    EXPECT_EQ(stone.variant_count, 0u);
    EXPECT_EQ(stone.full_faces, 0x3F);
    EXPECT_EQ(stone.fluid, static_cast<std::uint8_t>(FluidKind::None));
    EXPECT_EQ(t.particles[1].has_sprite, 1);
    EXPECT_EQ(t.particles[1].sprite, t.sprite_names.at("minecraft:block/stone"));
    // The corners of a face covering the whole block lie on 0 and 1 in the texture's own
    // coordinates. Strictly inside those bounds, they have been moved to the sprite's place in the
    // atlas.
    for (std::uint32_t q = stone.first_quad; q < stone.first_quad + stone.quad_count; ++q)
        for (const Uv& uv : t.quads[q].uv) {
            EXPECT_GT(uv[0], 0.0f);
            EXPECT_LT(uv[0], 1.0f);
            EXPECT_GT(uv[1], 0.0f);
            EXPECT_LT(uv[1], 1.0f);
        }

    // Dirt: two options with cumulative weights 1 and 4.
    const BlockRenderInfo& dirt = t.info(2);
    // The first option gives no weight and counts as 1; the second adds 3, so the running sums are
    // 1 and 1 + 3 = 4. The last sum is also the bound for the weighted draw.
    ASSERT_EQ(dirt.variant_count, 2u);
    EXPECT_EQ(t.variants[dirt.first_variant].cumulative_weight, 1u);
    EXPECT_EQ(t.variants[dirt.first_variant + 1].cumulative_weight, 4u);
    // The record itself points at the first option, so code that reads only first_quad and
    // quad_count still gets a complete model.
    EXPECT_EQ(dirt.first_quad, t.variants[dirt.first_variant].first_quad);
    EXPECT_EQ(dirt.full_faces, 0x3F);

    // Stairs: their quads, and water at 8/9 when waterlogged.
    EXPECT_EQ(t.info(3).quad_count, 1u);
    EXPECT_EQ(t.info(3).fluid, static_cast<std::uint8_t>(FluidKind::None));
    EXPECT_EQ(t.info(4).quad_count, 1u);
    EXPECT_EQ(t.info(4).fluid, static_cast<std::uint8_t>(FluidKind::Water));
    EXPECT_FLOAT_EQ(t.info(4).fluid_height, 8.0f / 9.0f);
    // Both states belong to oak_stairs and so share one index, although their fluids differ.
    EXPECT_EQ(t.info(3).block_index, t.info(4).block_index);
    // The stairs' only face is an up face at height 8 without a cullface, so it covers no side of
    // the block.
    EXPECT_EQ(t.info(3).full_faces, 0);

    // Shulker boxes: quads of the entity model, not meshed in sections.
    for (const std::uint32_t id : {5u, 6u}) {
        EXPECT_EQ(t.info(id).entity_model, 1) << id;
        EXPECT_EQ(t.info(id).quad_count, 12u) << id;  // lid and base, six faces each
        EXPECT_EQ(t.info(id).variant_count, 0u);
        // An assertion that stops the test, because the next line looks inside the optional.
        ASSERT_TRUE(t.block_entity_refs[id]);
        EXPECT_EQ(t.block_entity_refs[id]->tag, BlockEntityModelRef::Tag::ShulkerBox);
    }
    EXPECT_TRUE(t.sprite_names.contains("minecraft:entity/shulker/shulker"));
    EXPECT_TRUE(t.sprite_names.contains("minecraft:entity/shulker/shulker_red"));
    // Block faces are numbered 0 to 5, as the down and up checks below show for 0 and 1, so 255
    // names none of them.
    EXPECT_EQ(t.quads[t.info(5).first_quad].cull, 255);

    // The lamp's property matches no variant: its first variant is drawn.
    EXPECT_EQ(t.info(7).quad_count, 6u);
    // The whole set is compared, so this also shows that blocks without a block-state file are not
    // counted as unmatched.
    EXPECT_EQ(t.warnings.unmatched_variants, std::set<std::string>{"minecraft:redstone_lamp"});

    // No block-state file: a flat-coloured cube, the same for every state of
    // the block, listed once.
    const BlockRenderInfo& sulfur = t.info(8);
    ASSERT_EQ(sulfur.quad_count, 6u);
    EXPECT_EQ(sulfur.full_faces, 0x3F);
    // Ids 8 and 9 differ only in a property, and without a block-state file properties play no
    // part, so both point at the same six quads.
    EXPECT_EQ(t.info(9).first_quad, sulfur.first_quad);
    EXPECT_EQ(t.warnings.missing_blockstates,
              (std::set<std::string>{"minecraft:sulfur", "minecraft:water"}));
    const BakedQuad& down = t.quads[sulfur.first_quad];
    const BakedQuad& up = t.quads[sulfur.first_quad + 1];
    EXPECT_EQ(down.cull, 0);
    EXPECT_EQ(up.cull, 1);
    EXPECT_EQ(up.layer, 0);
    // Picks byte i of a packed colour, lowest byte first. The loop below covers the three colour
    // bytes; the fourth, the highest, is checked on its own and must be 0xFF.
    const auto channel = [](std::uint32_t c, int i) { return (c >> (8 * i)) & 0xFF; };
    // The flat cube carries its shading in the vertex colour: the down face has half the
    // brightness of the up face. The tolerance of 1 allows for rounding, since a channel of 201
    // halves to 100.5.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(static_cast<double>(channel(down.colour, i)), channel(up.colour, i) * 0.5, 1.0);
    EXPECT_EQ(up.colour >> 24, 0xFFu);
    EXPECT_FALSE(t.block_entity_refs[8]);
    EXPECT_EQ(t.particles[8].has_sprite, 0);

    // Water without a file is a flat cube too, with its fluid.
    EXPECT_EQ(t.info(11).fluid, static_cast<std::uint8_t>(FluidKind::Water));
    // Level 3 lowers the surface by three ninths from the 8/9 of the waterlogged stairs: (8 - 3) /
    // 9 = 5/9.
    EXPECT_FLOAT_EQ(t.info(11).fluid_height, 5.0f / 9.0f);

    EXPECT_TRUE(t.water.rect.present);
    EXPECT_EQ(t.water.tint, (std::array<std::uint8_t, 3>{63, 118, 228}));
    EXPECT_EQ(t.water.layer, 2);
    EXPECT_EQ(t.lava.layer, 0);
    EXPECT_EQ(t.lava.rect, t.sprites[t.sprite_names.at("minecraft:block/lava_still")]);

    EXPECT_EQ(t.fixed_textures.size(), std::size_t{18} * 64 * 64 * 4);
    // The models have one entry for each key even though the jar lacks textures they need, such as
    // the chest's, which is reported just below.
    EXPECT_EQ(t.block_entity_models.size(), block_entity_model_keys.size());
    EXPECT_TRUE(t.warnings.unreadable_models.empty());
    // The two names differ in form: a block texture is reported with its namespace, the chest's
    // texture without one. A lookup in this set has to use the matching form.
    EXPECT_TRUE(t.warnings.unreadable_textures.contains("minecraft:block/lamp"));
    EXPECT_TRUE(t.warnings.unreadable_textures.contains("entity/chest/normal"));
    EXPECT_TRUE(t.warnings.broken_pack_files.empty());
    EXPECT_EQ(t.atlas.width, 1024u);
    // Level 0 holds four bytes for each texel.
    EXPECT_EQ(t.atlas.levels[0].size(), std::size_t{1024} * t.atlas.height * 4);
}

// An artist's own drawing at 64 times the jar's 16 loses what it drew when
// the atlas keeps it at half that, though its size is a whole multiple: the
// console says so.
TEST(BlockBake, AShrunkTextureDrawnAtAMultipleOfTheJarsWarns) {
    const auto states = fixture_states();
    // Starts white and opaque, then sets the red byte of every third texel to 0x20: the step of 12
    // bytes is 3 texels. A picture merely enlarged from 16 to 1024 would consist of even squares
    // of 64 texels; this one changes from texel to texel, so halving it loses detail.
    std::string drawn(std::size_t{1024} * 1024 * 4, '\xff');
    for (std::size_t i = 0; i < drawn.size(); i += 4 * 3) drawn[i] = '\x20';
    // Only stone carries the drawing. Dirt is one even colour at the same size, so it takes up
    // room in the atlas but has no detail to lose.
    const LayersFixture f(jar_files(), {{texture_path("block/stone"),
                                         resources::testing::write_png(1024, 1024, drawn)},
                                        {texture_path("block/dirt"), solid_png(1024, 1024)}});
    BakeConfig config{f.inputs, 2};
    // One texture of 1024 would fill the whole atlas at this limit, so two of them and the jar's
    // others cannot stay at full size.
    config.atlas_limits.max_side = 1024;
    auto baked = bake_block_models(config, states);
    ASSERT_TRUE(baked) << baked.error().display();
    EXPECT_EQ(baked->warnings.block_textures_shrunk_to, 512u);
}

// A pack of large textures past the start width, and past the side limit on
// both sides: every face of stone and dirt and their particles still read
// their own texture's texels, at the size the atlas holds it. The warning
// names the side only where a texture loses texels: 1024 is the jar's 16
// scaled 64 times, and its half keeps whole texels of the jar's; 1000 is not.
TEST(BlockBake, FacesAndParticlesFollowTheirSpritesInAWiderOrShrunkAtlas) {
    const auto states = fixture_states();
    // The first two fields are the input, the rest the expected outcome: atlas width, the side
    // named in the warning (0 for no warning) and the side each sprite ends up with. A side of
    // 1000 is 62.5 times the jar's 16, so it is no whole multiple, and it ends at 512 rather than
    // at its half, 500.
    const struct Case {
        std::uint32_t texture, max_side, width, shrunk_to, side;
    } cases[] = {
        {1024, 2048, 2048, 0, 1024}, {1024, 1024, 1024, 0, 512}, {1000, 1024, 1024, 512, 512}};
    for (const Case& c : cases) {
        // Names the case in each failure message, as all three run through the same checks.
        SCOPED_TRACE(::testing::Message() << c.texture << " within " << c.max_side);
        const LayersFixture f(
            jar_files(),
            {{texture_path("block/stone"), solid_png(c.texture, c.texture, 250, 0, 0)},
             {texture_path("block/dirt"), solid_png(c.texture, c.texture, 0, 250, 0)}});
        BakeConfig config{f.inputs, 2};
        config.atlas_limits.max_side = c.max_side;
        auto baked = bake_block_models(config, states);
        ASSERT_TRUE(baked) << baked.error().display();
        const BakedBlockModels& t = *baked;
        EXPECT_EQ(t.atlas.width, c.width);
        EXPECT_LE(t.atlas.height, c.max_side);
        EXPECT_EQ(t.warnings.block_textures_shrunk_to, c.shrunk_to);
        const float w = static_cast<float>(t.atlas.width), h = static_cast<float>(t.atlas.height);
        // Reads the texel under a normalised atlas position from the full-size level, cutting off
        // the fraction: in an atlas 1024 wide, u = 0.25 lands on column 256. Rows follow one
        // another without gaps, four bytes to a texel.
        const auto colour_at = [&](float u, float v) {
            const auto x = static_cast<std::size_t>(u * w), y = static_cast<std::size_t>(v * h);
            const std::uint8_t* p = &t.atlas.levels[0][(y * t.atlas.width + x) * 4];
            return std::array<std::uint8_t, 3>{p[0], p[1], p[2]};
        };
        // Stone is pure red and dirt pure green, so a face that reads the other's sprite shows at
        // once.
        const struct {
            std::uint32_t state;
            std::string texture;
            std::array<std::uint8_t, 3> colour;
        } blocks[] = {{1, "minecraft:block/stone", {250, 0, 0}},
                      {2, "minecraft:block/dirt", {0, 250, 0}}};
        for (const auto& b : blocks) {
            const SpriteRect rect = t.sprites[t.sprite_names.at(b.texture)];
            // Sprite rectangles are fractions of the atlas; multiplied by its size they give
            // texels. In the first case 1024 of 2048 is 0.5, and 0.5 * 2048 is 1024 again.
            EXPECT_FLOAT_EQ((rect.u1 - rect.u0) * w, static_cast<float>(c.side));
            EXPECT_FLOAT_EQ((rect.v1 - rect.v0) * h, static_cast<float>(c.side));
            // Particles keep a sprite index rather than a rectangle, so the index must still lead
            // to the right place once the atlas has been widened or its textures shrunk.
            EXPECT_EQ(t.sprites[t.particles[b.state].sprite], rect);
            const BlockRenderInfo& info = t.info(b.state);
            // For dirt these are the quads of its first option, the one that uses block/dirt;
            // block/coarse is not visited here.
            for (std::uint32_t q = info.first_quad; q < info.first_quad + info.quad_count; ++q) {
                // Adding a quarter of each corner gives the middle of the face. The corners may
                // lie right on the sprite's edge, where cutting off the fraction could read a
                // neighbouring texel; the middle is clear of that.
                float u = 0, v = 0;
                for (const Uv& uv : t.quads[q].uv) {
                    EXPECT_GE(uv[0], rect.u0);
                    EXPECT_LE(uv[0], rect.u1);
                    EXPECT_GE(uv[1], rect.v0);
                    EXPECT_LE(uv[1], rect.v1);
                    u += uv[0] / 4;
                    v += uv[1] / 4;
                }
                EXPECT_EQ(colour_at(u, v), b.colour) << b.texture;
            }
        }
    }
}

TEST(BlockBake, FlatColourIsTheSameOnEveryRun) {
    // With no files at all, the one block can only be drawn as a flat cube.
    const LayersFixture f({});
    const std::vector<BlockStateDescription> states{{"quenk:modded", {}, false}};
    const BakedBlockModels a = bake(f, states), b = bake(f, states);
    ASSERT_EQ(a.quads.size(), 6u);
    EXPECT_EQ(a.quads, b.quads);
    const std::vector<BlockStateDescription> other{{"quenk:other", {}, false}};
    // Quad 1 is the up face, which carries the colour without the down face's darkening. The
    // colour follows from the block's name, so another name gives another colour.
    EXPECT_NE(bake(f, other).quads[1].colour, a.quads[1].colour);
}

TEST(BlockBake, WeightedPicksFollowTheGamesGenerator) {
    // The first bounded draws of the generator seeded with 0 and 42, and one
    // bound that rejects two draws before it takes the third.
    struct Case {
        // For seed 0, 60 below 100 and 2 below 4 cannot both be remainders of the same draw, since
        // 60 leaves 0 when divided by 4. Bounds that are powers of two therefore need their own
        // way of drawing, and the table has cases of both kinds.
        std::int64_t seed;
        std::uint32_t total, drawn;
    };
    const Case cases[] = {
        {0, 10, 0},
        {0, 100, 60},
        {42, 10, 0},
        {0, 16, 11},
        {42, 2, 1},
        {0, 4, 2},
        {0, 1500000000, 516548029},
    };
    for (const Case& c : cases)
        EXPECT_EQ(draw_below(c.seed, c.total), c.drawn) << c.seed << " " << c.total;
    // Links the table to the bake: position (0, 0, 0) gives seed 0, so the row {0, 4, 2} decides
    // which dirt is drawn there.
    EXPECT_EQ(variant_seed(0, 0, 0), 0);

    const LayersFixture f(jar_files());
    const auto states = fixture_states();
    const BakedBlockModels t = bake(f, states);
    const BlockRenderInfo& dirt = t.info(2);
    // Tells the options apart by where their quads lie in the shared array, not by their content.
    // This works only because state_quads returns a view into t.quads; 99 means that the view
    // starts at no option.
    const auto option_of = [&](std::span<const BakedQuad> quads) {
        for (std::uint32_t i = 0; i < dirt.variant_count; ++i)
            if (quads.data() == t.quads.data() + t.variants[dirt.first_variant + i].first_quad)
                return i;
        return 99u;
    };
    // At the origin the draw below 4 is 2: the second option (weights 1, 3).
    EXPECT_EQ(option_of(state_quads(t, dirt, 0, 0, 0)), 1u);
    // Counts the first option over 80 * 80 = 6400 positions. Its share is 1 of 4, about 1600, and
    // the tolerance of 0.03 allows 192 either way.
    int first = 0;
    for (std::int32_t x = -40; x < 40; ++x)
        for (std::int32_t z = -40; z < 40; ++z) {
            const auto option = option_of(state_quads(t, dirt, x, 64, z));
            ASSERT_LT(option, 2u);
            // The same position must give the same option on a second call, or a block would
            // change its look whenever its section is meshed again.
            EXPECT_EQ(option, option_of(state_quads(t, dirt, x, 64, z)));
            first += option == 0;
        }
    EXPECT_NEAR(first / 6400.0, 0.25, 0.03);
    // A single model never depends on the position.
    EXPECT_EQ(state_quads(t, t.info(1), 5, 6, 7).data(), t.quads.data() + t.info(1).first_quad);
    // A record whose range lies past the end of the quads gives an empty span instead of a view
    // outside the array.
    EXPECT_TRUE(
        state_quads(t, BlockRenderInfo{.first_quad = 1u << 30, .quad_count = 4}, 0, 0, 0).empty());
}

TEST(BlockBake, WeightsBeyondTheGeneratorsBoundAreCapped) {
    // 40000 options of the largest weight: their sum does not fit the
    // generator's bound, which would never draw below it.
    Files jar = jar_files();
    std::string options;
    // The separator goes before each option but the first, because JSON allows no trailing comma.
    for (int i = 0; i < 40000; ++i)
        options += std::string(i ? "," : "") + R"({"model":"block/stone","weight":65536})";
    jar[blockstate_path("stone")] = R"({"variants":{"":[)" + options + "]}}";
    const LayersFixture f(jar);
    const std::vector<BlockStateDescription> states{{"minecraft:stone", {}, false}};
    const BakedBlockModels t = bake(f, states);
    ASSERT_EQ(t.info(0).variant_count, 40000u);
    EXPECT_EQ(t.variants.back().cumulative_weight, 0x7FFFFFFFu);
    // 32767 * 65536 = 2147418112 still fits below 0x7FFFFFFF (2147483647). One more option would
    // make 2147483648, one too many, so the sum stops at the cap there and stays at it up to the
    // last option.
    EXPECT_EQ(t.variants[32766].cumulative_weight, 32767u * 65536);
    EXPECT_EQ(t.variants[32767].cumulative_weight, 0x7FFFFFFFu);
    for (std::int32_t x = 0; x < 50; ++x) EXPECT_EQ(state_quads(t, t.info(0), x, 0, 0).size(), 6u);
    // draw_below caps the bound by itself too: 0x80000000 draws exactly what 0x7FFFFFFF does, so a
    // caller that passes a larger total still gets a value in range.
    EXPECT_LT(draw_below(0, 0xFFFFFFFF), 0x7FFFFFFFu);
    EXPECT_EQ(draw_below(42, 0x80000000u), draw_below(42, 0x7FFFFFFF));
}

TEST(BlockBake, TheJarsBrokenBlockStateFileStopsTheBake) {
    Files jar = jar_files();
    // The two files fail at different stages: dirt's is valid JSON with an empty model list, while
    // stone's is cut off in the middle and does not even parse.
    jar[blockstate_path("dirt")] = "{\n  \"variants\": {\"\": []}}";
    jar[blockstate_path("stone")] = R"({"variants":)";
    const LayersFixture f(jar);
    const auto states = fixture_states();
    auto baked = bake_block_models({f.inputs, 1}, states);
    ASSERT_FALSE(baked);
    // The first block in id order with a broken file.
    EXPECT_TRUE(baked.error().display().starts_with(
        "Oyun dosyası assets/minecraft/blockstates/stone.json okunamadı: EOF while parsing"))
        << baked.error().display();
    // Without its file stone is merely a block with no block state, which is no error, so the bake
    // now gets as far as dirt and reports that one.
    jar.erase(blockstate_path("stone"));
    const LayersFixture g(jar);
    auto second = bake_block_models({g.inputs, 1}, states);
    ASSERT_FALSE(second);
    EXPECT_EQ(second.error().display(),
              "Oyun dosyası assets/minecraft/blockstates/dirt.json okunamadı: model listesi boş");
}

TEST(BlockBake, BrokenFilesOfAPackCostOnlyTheirBlocks) {
    // Three kinds of damage: a value of the wrong type, JSON that is cut off, and an element
    // without its fields. The jar has a good file at each of these paths, yet the bake does not
    // fall back to it.
    const LayersFixture f(jar_files(), {
                                           {blockstate_path("stone"), "{\"variants\": 5}"},
                                           {model_path("block/coarse"), "[1,2"},
                                           {model_path("block/stairs"), R"({"elements":[{}]})"},
                                       });
    const auto states = fixture_states();
    const BakedBlockModels t = bake(f, states);
    // Stone and dirt (whose second option's model is broken) and the stairs
    // are flat cubes; the lamp is untouched.
    for (const std::uint32_t id : {1u, 2u, 3u, 4u}) {
        EXPECT_EQ(t.info(id).quad_count, 6u) << id;
        // One broken option costs dirt both of them: the state becomes a single flat cube and
        // leaves nothing to draw by weight.
        EXPECT_EQ(t.info(id).variant_count, 0u) << id;
        // Flat cubes are recognised by their texture coordinates, which they share with sulfur at
        // id 8. Colours would not do, since they differ from block to block.
        EXPECT_EQ(t.quads[t.info(id).first_quad].uv, t.quads[t.info(8).first_quad].uv) << id;
    }
    // The fluid does not come from the model, so the waterlogged stairs keep their water as a flat
    // cube.
    EXPECT_EQ(t.info(4).fluid, static_cast<std::uint8_t>(FluidKind::Water));
    EXPECT_EQ(t.info(7).quad_count, 6u);
    EXPECT_EQ(t.particles[7].has_sprite, 0);  // its texture is missing
    // One warning per file, naming it; none of it counts as a missing file
    // or an unreadable model.
    ASSERT_EQ(t.warnings.broken_pack_files.size(), 3u);
    // Searches for the path inside each message, because the message may say more than the path.
    const auto mentions = [&](const std::string& path) {
        return std::any_of(t.warnings.broken_pack_files.begin(), t.warnings.broken_pack_files.end(),
                           [&](const std::string& w) { return w.find(path) != std::string::npos; });
    };
    EXPECT_TRUE(mentions(blockstate_path("stone")));
    EXPECT_TRUE(mentions(model_path("block/coarse")));
    EXPECT_TRUE(mentions(model_path("block/stairs")));
    EXPECT_FALSE(t.warnings.missing_blockstates.contains("minecraft:stone"));
    EXPECT_TRUE(t.warnings.unreadable_models.empty());
}

// A pack's stone of seven parts, each a model of 256 cubes at the element
// budget: together they pass a state's face budget, and the block is drawn
// flat with one warning naming its block-state file. A lighter model (the
// dirt of 40 cubes) keeps its quads and gets a flat cube for sections over
// their mesh budget; the jar's one-cube lamp gets none.
TEST(BlockBake, StatesPastTheFaceBudgetAreDrawnFlat) {
    const auto cubes = [](std::size_t n) { return resources::testing::Cubes(n).json(); };
    std::string parts;
    // The parts carry no condition, so all seven apply at once: 7 * 256 cubes * 6 faces = 10752
    // quads for one state.
    for (int i = 0; i < 7; ++i)
        parts += std::string(i ? "," : "") + R"({"apply":{"model":"block/heavy"}})";
    const LayersFixture f(jar_files(),
                          {
                              {model_path("block/heavy"), cubes(256)},
                              {blockstate_path("stone"), R"({"multipart":[)" + parts + "]}"},
                              {model_path("block/dirt"), cubes(40)},
                              {model_path("block/coarse"), cubes(40)},
                          });
    const auto states = fixture_states();
    const BakedBlockModels t = bake(f, states);
    EXPECT_EQ(t.info(1).quad_count, 6u);
    // The block's own quads are already the flat cube, so it needs no second one to fall back on.
    EXPECT_EQ(t.info(1).flat_quad, no_flat_quad);
    EXPECT_EQ(t.warnings.heavy_blocks, (std::set<std::string>{blockstate_path("stone")}));
    EXPECT_TRUE(t.warnings.broken_pack_files.empty());
    // 40 cubes of 6 faces, for the first of the two options.
    EXPECT_EQ(t.info(2).quad_count, 240u);
    ASSERT_NE(t.info(2).flat_quad, no_flat_quad);
    // Makes sure that all six quads of the flat cube lie inside the array before the next line
    // reads from it. The sum is done in size_t so that a large 32-bit index cannot wrap round.
    ASSERT_LE(std::size_t{t.info(2).flat_quad} + 6, t.quads.size());
    EXPECT_EQ(t.quads[t.info(2).flat_quad].uv, t.quads[t.info(8).first_quad].uv);
    EXPECT_EQ(t.info(7).flat_quad, no_flat_quad);
}

TEST(BlockBake, LoopsAreReportedOnce) {
    Files jar = jar_files();
    // Two loops at once: stone and rock are each other's parent, and the textures #all and #a
    // refer to each other.
    jar[model_path("block/stone")] =
        R"({"parent":"block/rock","textures":{"all":"#a","a":"#all"}})";
    jar[model_path("block/rock")] = R"({"parent":"block/stone","elements":[{"from":[0,0,0],
        "to":[16,16,16],"faces":{"up":{"texture":"#all"},"down":{"texture":"#all"}}}]})";
    // The two states enter the parent loop from opposite ends. The expected warnings still hold it
    // once, written from the name that sorts first: rock before stone, and likewise #a before
    // #all.
    jar[blockstate_path("stone")] =
        R"({"variants":{"a=1":{"model":"block/stone"},"a=2":{"model":"block/rock"}}})";
    const LayersFixture f(jar);
    std::vector<BlockStateDescription> states{{"minecraft:stone", {{"a", "1"}}, false},
                                              {"minecraft:stone", {{"a", "2"}}, false}};
    const BakedBlockModels t = bake(f, states);
    // The loop does not cost the block its shape: rock's up and down faces are still found through
    // stone.
    EXPECT_EQ(t.info(0).quad_count, 2u);
    EXPECT_EQ(t.quads[t.info(0).first_quad].uv, t.quads[t.info(1).first_quad].uv);
    EXPECT_EQ(t.warnings.model_loops,
              (std::set<std::string>{
                  "minecraft:block/rock -> minecraft:block/stone -> minecraft:block/rock",
                  "minecraft:block/rock: #a -> #all -> #a"}));
}

TEST(BlockBake, WorkersBakeWhatOneThreadBakes) {
    // The pack's dirt of 32 by 32 gives the atlas sprites of unequal size, so the comparison also
    // covers how they are placed.
    const LayersFixture f(jar_files(), {{texture_path("block/dirt"), solid_png(32, 32, 1, 2, 3)}});
    const auto states = fixture_states();
    // Records hold indices into quads, variants and sprites, so the tables must come out in the
    // same order whichever worker finishes first. A mere difference in order would fail the
    // comparisons below.
    const BakedBlockModels one = bake(f, states, 1), many = bake(f, states, 4);
    EXPECT_EQ(one.states, many.states);
    EXPECT_EQ(one.quads, many.quads);
    EXPECT_EQ(one.variants, many.variants);
    EXPECT_EQ(one.particles, many.particles);
    EXPECT_EQ(one.sprites, many.sprites);
    EXPECT_EQ(one.atlas.levels, many.atlas.levels);
    EXPECT_EQ(one.block_entity_atlas.pixels, many.block_entity_atlas.pixels);
    EXPECT_EQ(one.warnings.unreadable_textures, many.warnings.unreadable_textures);
}

}  // namespace
}  // namespace client::render
