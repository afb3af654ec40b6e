/*
 * Checks block definitions, which present a state as a kind with property values. The tests turn
 * values into ids, change copies, read values as the fields of a kind type, and compare the
 * behaviour record and name of kinds. A definition is looked up with block_state_definition;
 * clone_box gives a copy to change, by text through set_property or by field through
 * definition_as. as_block_state then tells which id the current values stand for.
 */
#include "blocks/block_definition.hpp"
#include "blocks/kinds.hpp"
#include "blocks/tests/helpers.hpp"
#include "registries/generated/block_kinds.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace blocks {
namespace {

using test::definition_of;
using test::kind_of;
using test::state;
using test::state_of;

// A kind with given values gives the state id of the numbering.
TEST(Numbering, KindWithValuesGivesItsId) {
    struct Case {
        const char* id;
        test::Values values;
        std::uint16_t state;
    };
    // Properties count in name order, the first weighing the most, and a boolean counts true
    // before false. For oak_leaves with distance 7, persistent false and waterlogged false the
    // digits are 6, 1 and 1: 252 + 6 * 4 + 1 * 2 + 1 = 279. The redstone_wire rows list power last
    // although it ranks between north and south, so the order in which values are given must not
    // matter: 4011 + 2 * 432 + 2 * 144 + 15 * 9 + 2 * 3 + 2 = 5306.
    const Case cases[] = {
        {"air", {}, 0},
        {"stone", {}, 1},
        {"firefly_bush", {}, 32365},
        {"grass_block", {{"snowy", "true"}}, 8},
        {"grass_block", {{"snowy", "false"}}, 9},
        {"oak_log", {{"axis", "x"}}, 136},
        {"oak_log", {{"axis", "y"}}, 137},
        {"oak_log", {{"axis", "z"}}, 138},
        {"oak_leaves", {{"distance", "1"}, {"persistent", "true"}, {"waterlogged", "true"}}, 252},
        {"oak_leaves", {{"distance", "7"}, {"persistent", "true"}, {"waterlogged", "false"}}, 277},
        {"oak_leaves", {{"distance", "7"}, {"persistent", "false"}, {"waterlogged", "false"}}, 279},
        {"piston_head", {{"facing", "north"}, {"short", "true"}, {"type", "normal"}}, 2269},
        {"piston_head", {{"facing", "north"}, {"short", "true"}, {"type", "sticky"}}, 2270},
        {"piston_head", {{"facing", "north"}, {"short", "false"}, {"type", "normal"}}, 2271},
        {"piston_head", {{"facing", "down"}, {"short", "false"}, {"type", "sticky"}}, 2292},
        {"redstone_wire",
         {{"east", "up"}, {"north", "up"}, {"south", "up"}, {"west", "up"}, {"power", "0"}},
         4011},
        {"redstone_wire",
         {{"east", "side"}, {"north", "up"}, {"south", "up"}, {"west", "up"}, {"power", "0"}},
         4443},
        {"redstone_wire",
         {{"east", "none"},
          {"north", "none"},
          {"south", "none"},
          {"west", "none"},
          {"power", "15"}},
         5306},
        {"note_block", {{"instrument", "harp"}, {"note", "0"}, {"powered", "true"}}, 581},
        {"note_block", {{"instrument", "harp"}, {"note", "0"}, {"powered", "false"}}, 582},
        {"note_block", {{"instrument", "harp"}, {"note", "1"}, {"powered", "true"}}, 583},
        {"note_block", {{"instrument", "custom_head"}, {"note", "24"}, {"powered", "false"}}, 1930},
        {"oak_stairs",
         {{"facing", "north"}, {"half", "top"}, {"shape", "straight"}, {"waterlogged", "true"}},
         3907},
        {"oak_stairs",
         {{"facing", "north"}, {"half", "top"}, {"shape", "straight"}, {"waterlogged", "false"}},
         3908},
        {"oak_stairs",
         {{"facing", "north"}, {"half", "top"}, {"shape", "inner_left"}, {"waterlogged", "true"}},
         3909},
        {"oak_stairs",
         {{"facing", "north"}, {"half", "bottom"}, {"shape", "straight"}, {"waterlogged", "false"}},
         3918},
        {"oak_stairs",
         {{"facing", "south"}, {"half", "top"}, {"shape", "straight"}, {"waterlogged", "true"}},
         3927},
        {"oak_stairs",
         {{"facing", "east"},
          {"half", "bottom"},
          {"shape", "outer_right"},
          {"waterlogged", "false"}},
         3986},
    };
    for (const Case& c : cases) EXPECT_EQ(state_of(c.id, c.values), c.state) << c.id;
    // The level is the only property and its texts are the plain numbers 0 to 15, so the level is
    // itself the offset from the kind's first id.
    for (int level = 0; level < 16; ++level) {
        EXPECT_EQ(state_of("water", {{"level", std::to_string(level)}}), 86 + level);
        EXPECT_EQ(state_of("lava", {{"level", std::to_string(level)}}), 102 + level);
    }
}

TEST(Definition, CopiesChangeAndTheTableDoesNot) {
    const BlockDefinition shared = block_state_definition(state(3907));
    BlockDefinition copy = shared.clone_box();
    ASSERT_TRUE(copy.set_property("waterlogged", "false"));
    // State 3907 is waterlogged, which is digit 0; false is digit 1 of the last property, so the
    // id goes up by one.
    EXPECT_EQ(copy.as_block_state().id(), 3908);
    ASSERT_TRUE(copy.set_property("waterlogged", "true"));
    ASSERT_TRUE(copy.set_property("facing", "south"));
    // Setting waterlogged back to true takes that one away again. South follows north, and one
    // step of facing spans 2 halves * 5 shapes * 2 waterlogged values = 20 states: 3907 + 20 =
    // 3927.
    EXPECT_EQ(copy.as_block_state().id(), 3927);
    EXPECT_EQ(shared.as_block_state().id(), 3907);
    // Looks the state up afresh, because the definition held in shared could be intact while the
    // table behind it had changed.
    EXPECT_EQ(block_state_definition(state(3907)).as_block_state().id(), 3907);

    // A kind without properties: every set fails and the copy stays air.
    BlockDefinition air = block_state_definition(state(0)).clone_box();
    EXPECT_FALSE(air.set_property("facing", "north"));
    // Without properties there is no name to match, and the empty name gets no special treatment.
    EXPECT_FALSE(air.set_property("", ""));
    EXPECT_EQ(air.as_block_state().id(), 0);
    EXPECT_EQ(air.block_kind(), BlockKind{0});
}

TEST(Definition, RecognisedAsExactlyItsKindType) {
    BlockDefinition x = block_state_definition(state(136));
    BlockDefinition z = block_state_definition(state(138));
    // The identity belongs to the kind and not to the state: two logs with different axes share
    // it.
    EXPECT_EQ(x.type_identity(), z.type_identity());
    EXPECT_EQ(x.type_identity(), OakLog::TYPE_IDENTITY);

    const OakLog* log = definition_as<OakLog>(x);
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->axis, Axis::X);
    // definition_as compares identities before it casts, so asking for another kind gives nullptr
    // and never a misread value.
    EXPECT_EQ(definition_as<JungleStairs>(x), nullptr);
    const BlockDefinition stairs = block_state_definition(state(3907));
    EXPECT_EQ(definition_as<OakLog>(stairs), nullptr);

    // Writing a copy's fields directly moves it to another state.
    OakLog* mutable_log = definition_as<OakLog>(x);
    // The pointer leads to the values inside x, and as_block_state works out the id from those
    // values. Z is two steps after X, so 136 becomes 138 with no call to set_property.
    mutable_log->axis = Axis::Z;
    EXPECT_EQ(x.as_block_state().id(), 138);

    // 77 lies well inside the kind's 256 states, so the values are neither all the first nor all
    // the last of their sets, and a field that was lost in copying could not go unnoticed as
    // easily.
    BlockDefinition shelf = block_state_definition(state(2344 + 77));
    const ChiseledBookshelf* values = definition_as<ChiseledBookshelf>(shelf);
    ASSERT_NE(values, nullptr);
    // Copies the fields out by value, so copied no longer depends on shelf.
    ChiseledBookshelf copied = *values;
    BlockDefinition copy = shelf.clone_box();
    *definition_as<ChiseledBookshelf>(copy) = copied;
    EXPECT_EQ(copy.as_block_state().id(), 2344 + 77);
    // One byte for each property and no padding, as the cast in definition_as needs. Seven is also
    // MAX_BLOCK_PROPERTIES, the largest size it accepts; PistonHead has three, for facing, short
    // and type.
    EXPECT_EQ(sizeof(ChiseledBookshelf), 7u);
    EXPECT_EQ(sizeof(PistonHead), 3u);

    // Every kind type has an identity of its own.
    std::set<std::pair<std::uint64_t, std::uint64_t>> identities;
    for (std::uint32_t k = 0; k < BLOCK_KIND_COUNT; ++k) {
        TypeIdentity t =
            block_state_definition(block_kind_default_state(BlockKind{k})).type_identity();
        // The set drops duplicates, so it reaches the number of kinds only if no two kinds share
        // an identity. Both halves go in, since two identities may agree in one of them.
        identities.emplace(t.high, t.low);
    }
    EXPECT_EQ(identities.size(), BLOCK_KIND_COUNT);
}

TEST(Behavior, RecordsOfKinds) {
    // Three cases are told apart: absent, an explicit false (snow, ladder) and an explicit true
    // (cobweb, oak_fence).
    const auto absent = std::optional<bool>();
    struct Case {
        const char* id;
        BlockBehavior record;
    };
    // barrier and bedrock differ only in the fourth number, by 0.75. A float of that size still
    // has steps of 0.25, so the two records stay distinct.
    const Case cases[] = {
        {"air", {0.6f, 1.0f, 0.0f, 0.0f, absent, false}},
        {"stone", {0.6f, 1.0f, 1.5f, 6.0f, absent, true}},
        {"water", {0.6f, 1.0f, 100.0f, 100.0f, absent, false}},
        {"oak_log", {0.6f, 1.0f, 2.0f, 2.0f, absent, false}},
        {"ice", {0.98f, 1.0f, 0.5f, 0.5f, absent, false}},
        {"blue_ice", {0.989f, 1.0f, 2.8f, 2.8f, absent, false}},
        {"slime_block", {0.8f, 1.0f, 0.0f, 0.0f, absent, false}},
        {"bedrock", {0.6f, 1.0f, -1.0f, 3600000.0f, absent, false}},
        {"barrier", {0.6f, 1.0f, -1.0f, 3600000.75f, absent, false}},
        {"moving_piston", {0.6f, 1.0f, -1.0f, 0.0f, true, false}},
        {"nether_portal", {0.6f, 1.0f, -1.0f, 0.0f, absent, false}},
        {"snow", {0.6f, 1.0f, 0.1f, 0.1f, false, true}},
        {"ladder", {0.6f, 1.0f, 0.4f, 0.4f, false, false}},
        {"cobweb", {0.6f, 1.0f, 4.0f, 4.0f, true, true}},
        {"oak_fence", {0.6f, 1.0f, 2.0f, 3.0f, true, false}},
        {"ancient_debris", {0.6f, 1.0f, 30.0f, 1200.0f, absent, true}},
        {"command_block", {0.6f, 1.0f, -1.0f, 3600000.0f, absent, true}},
        {"heavy_core", {0.6f, 1.0f, 10.0f, 1200.0f, absent, false}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(block_state_definition(block_kind_default_state(kind_of(c.id))).behavior(),
                  c.record)
            << c.id;
    }
}

TEST(Behavior, SameForEveryStateAndKnownExceptions) {
    std::vector<std::string> unbreakable, not_solid, slippery;
    for (std::uint32_t id = 0; id < BLOCK_STATE_COUNT; ++id) {
        const BlockDefinition d = block_state_definition(state(id));
        const BlockBehavior b = d.behavior();
        // KindInfo has one behaviour index for the whole kind, so any state must give the same
        // record as the default state.
        ASSERT_EQ(b, block_state_definition(block_kind_default_state(d.block_kind())).behavior())
            << id;
        ASSERT_EQ(b.jump_factor, 1.0f);
        // Past this line only default states go on, so a kind enters each list at most once and
        // the lists come out in kind order.
        if (block_kind_default_state(d.block_kind()).id() != id) continue;
        if (b.destroy_time == -1.0f) unbreakable.emplace_back(d.id());
        // An absent value is not equal to false, so only an explicit false is listed. Writing
        // !b.force_solid would test for absence instead and list the wrong kinds.
        if (b.force_solid == false) not_solid.emplace_back(d.id());
        // The f suffix matters: 0.6 as a double differs from the nearest float, and nearly every
        // kind would be listed.
        if (b.friction != 0.6f) slippery.emplace_back(d.id());
    }
    EXPECT_EQ(unbreakable, (std::vector<std::string>{
                               "bedrock", "moving_piston", "nether_portal", "end_portal",
                               "end_portal_frame", "command_block", "barrier", "light",
                               "end_gateway", "repeating_command_block", "chain_command_block",
                               "structure_block", "jigsaw", "test_block", "test_instance_block"}));
    EXPECT_EQ(not_solid, (std::vector<std::string>{"ladder", "snow", "end_rod", "chorus_plant",
                                                   "chorus_flower", "calyra", "flowering_calyra",
                                                   "big_dripleaf"}));
    EXPECT_EQ(slippery, (std::vector<std::string>{"ice", "slime_block", "packed_ice", "frosted_ice",
                                                  "blue_ice"}));
}

TEST(Definition, IdIsTheRegistryIdentifierWithoutNamespace) {
    for (std::uint32_t k = 0; k < BLOCK_KIND_COUNT; ++k) {
        const BlockDefinition d = block_state_definition(block_kind_default_state(BlockKind{k}));
        // The definition's id carries no namespace, so the prefix is added before the comparison
        // with the registry's identifier.
        ASSERT_EQ("minecraft:" + std::string(d.id()), registries::block_identifier(BlockKind{k}))
            << k;
        ASSERT_EQ(d.block_kind(), BlockKind{k});
    }
    EXPECT_EQ(kind_of("cave_air"), registries::BlockKind::CaveAir);
    // void_air is a kind of its own, although its behaviour is that of a default-constructed
    // record.
    EXPECT_NE(kind_of("void_air"), kind_of("air"));
    EXPECT_EQ(block_state_definition(block_kind_default_state(kind_of("void_air"))).behavior(),
              BlockBehavior{});
}

}  // namespace
}  // namespace blocks
