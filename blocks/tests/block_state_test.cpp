/*
 * Pins down the numbering of block states: which raw ids make a state, where a kind's run of ids
 * begins and ends, which state is its default, and how a state prints. Some tests compare lookups
 * with literal tables; others walk all kinds or states and check that the lookups agree with one
 * another, from id to kind, from kind to range and from property values back to id. The helpers
 * turn plain numbers and names into the typed values that the lookups take.
 */
#include "blocks/block_state.hpp"
#include "blocks/block_definition.hpp"
#include "blocks/format.hpp"
#include "blocks/tests/helpers.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

namespace blocks {
namespace {

using test::kind_of;
using test::state;
using test::state_of;

TEST(BlockState, IsMadeOnlyFromIdsInRange) {
    struct Case {
        std::uint32_t raw;
        bool valid;
    };
    // The last state is 32365, so 32366 is the first id refused. 65536 guards against narrowing
    // before the range check: cut to 16 bits it would be 0 and pass as air.
    const Case cases[] = {{0, true},      {127, true},
                          {32365, true},  {32366, false},
                          {32767, false}, {65535, false},
                          {65536, false}, {std::numeric_limits<std::uint32_t>::max(), false}};
    for (const Case& c : cases) {
        auto s = block_state_from_id(c.raw);
        EXPECT_EQ(s.has_value(), c.valid) << c.raw;
        if (s) {
            EXPECT_EQ(s->id(), c.raw);
        }
        // The same bad ids that give an empty optional above become state 0 here.
        EXPECT_EQ(BlockState::from_id_or_air(c.raw).id(), c.valid ? c.raw : 0u) << c.raw;
    }
    // A default-constructed state is air; the set tests below write BlockState{} for it.
    EXPECT_EQ(BlockState{}.id(), 0);
}

// The first state id and the state count of telling kinds.
TEST(Numbering, TellingKinds) {
    struct Row {
        std::uint32_t kind;
        const char* id;
        // last repeats what first and count already say, as in 86 + 16 - 1 = 101 for water. The
        // loop checks that the three agree before it uses the row.
        std::uint16_t first, count, last;
    };
    // A count is the product of the sizes of the kind's property value sets. For oak_stairs that
    // is 4 facings * 2 halves * 5 shapes * 2 for waterlogged = 80, and for redstone_wire 3 * 3 *
    // 16 * 3 * 3 = 1296. Adding a value to a property, or a kind in the middle, therefore moves
    // the first id of the kinds that come after it.
    const Row rows[] = {
        {0, "air", 0, 1, 0},
        {1, "stone", 1, 1, 1},
        {2, "granite", 2, 1, 2},
        {3, "polished_granite", 3, 1, 3},
        {4, "diorite", 4, 1, 4},
        {5, "polished_diorite", 5, 1, 5},
        {6, "andesite", 6, 1, 6},
        {7, "polished_andesite", 7, 1, 7},
        {8, "grass_block", 8, 2, 9},
        {9, "dirt", 10, 1, 10},
        {33, "mangrove_propagule", 45, 40, 84},
        {35, "water", 86, 16, 101},
        {36, "lava", 102, 16, 117},
        {100, "wet_sponge", 561, 1, 561},
        {109, "note_block", 581, 1350, 1930},
        {139, "piston_head", 2269, 24, 2292},
        {156, "moving_piston", 2309, 12, 2320},
        {177, "tnt", 2341, 2, 2342},
        {179, "chiseled_bookshelf", 2344, 256, 2599},
        {196, "fire", 3375, 512, 3886},
        {199, "creaking_heart", 3889, 18, 3906},
        {200, "oak_stairs", 3907, 80, 3986},
        {202, "redstone_wire", 4011, 1296, 5306},
        {208, "farmland", 5319, 8, 5326},
        {222, "rail", 5727, 20, 5746},
        {276, "snow", 6919, 8, 6926},
        {283, "jukebox", 6963, 2, 6964},
        {295, "nether_portal", 7017, 2, 7018},
        {298, "cake", 7027, 7, 7033},
        {299, "repeater", 7034, 64, 7097},
        {300, "white_stained_glass", 7098, 1, 7098},
        {366, "vine", 8358, 32, 8389},
        {386, "brewing_stand", 9452, 8, 9459},
        {392, "end_portal_frame", 9469, 8, 9476},
        {396, "cocoa", 9481, 12, 9492},
        {400, "ender_chest", 9575, 8, 9582},
        {401, "tripwire_hook", 9583, 16, 9598},
        {402, "tripwire", 9599, 128, 9726},
        {473, "comparator", 11263, 16, 11278},
        {474, "daylight_detector", 11279, 32, 11310},
        {477, "hopper", 11313, 10, 11322},
        {500, "white_stained_glass_pane", 11460, 32, 11491},
        {525, "light", 12535, 32, 12566},
        {600, "spruce_slab", 13336, 6, 13341},
        {657, "chorus_flower", 14706, 6, 14711},
        {662, "torchflower_crop", 14797, 2, 14798},
        {663, "pitcher_crop", 14799, 10, 14808},
        {676, "observer", 14852, 12, 14863},
        {700, "pink_glazed_terracotta", 14990, 4, 14993},
        {745, "turtle_egg", 15090, 12, 15101},
        {746, "sniffer_egg", 15102, 3, 15104},
        {747, "dried_ghast", 15105, 32, 15136},
        {788, "sea_pickle", 15267, 8, 15274},
        {792, "bamboo", 15279, 12, 15290},
        {796, "bubble_column", 15294, 2, 15295},
        {800, "polished_diorite_stairs", 15536, 80, 15615},
        {837, "scaffolding", 20706, 32, 20737},
        {839, "barrel", 20742, 12, 20753},
        {844, "grindstone", 20772, 12, 20783},
        {845, "lectern", 20784, 16, 20799},
        {848, "bell", 20805, 32, 20836},
        {900, "warped_door", 21578, 64, 21641},
        {905, "structure_block", 21722, 4, 21725},
        {906, "jigsaw", 21726, 12, 21737},
        {907, "test_block", 21738, 4, 21741},
        {909, "composter", 21743, 9, 21751},
        {918, "respawn_anchor", 21821, 5, 21825},
        {999, "potent_sulfur", 24688, 5, 24692},
        {1000, "sulfur_slab", 24693, 6, 24698},
        {1028, "sculk_sensor", 27163, 96, 27258},
        {1029, "calibrated_sculk_sensor", 27259, 384, 27642},
        {1032, "sculk_catalyst", 27772, 2, 27773},
        {1033, "sculk_shrieker", 27774, 8, 27781},
        {1100, "copper_bulb", 29536, 4, 29539},
        {1135, "cave_vines", 30249, 52, 30300},
        {1136, "cave_vines_plant", 30301, 2, 30302},
        {1143, "leaf_litter", 30339, 16, 30354},
        {1145, "big_dripleaf", 30356, 32, 30387},
        {1147, "small_dripleaf", 30396, 16, 30411},
        {1183, "decorated_pot", 32086, 16, 32101},
        {1184, "crafter", 32102, 48, 32149},
        {1185, "trial_spawner", 32150, 12, 32161},
        {1186, "vault", 32162, 32, 32193},
        {1189, "pale_moss_carpet", 32197, 162, 32358},
        {1190, "pale_hanging_moss", 32359, 2, 32360},
        {1195, "firefly_bush", 32365, 1, 32365},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        ASSERT_EQ(row.last, row.first + row.count - 1);
        const BlockKind kind{row.kind};
        EXPECT_EQ(BLOCK_STATE_TABLE[state(row.first)].id(), row.id);
        EXPECT_EQ(block_state_kind(state(row.first)), kind);
        EXPECT_EQ(block_state_kind(state(row.last)), kind);
        // The neighbours just outside the run must be of another kind, which pins both ends
        // exactly. Air starts at 0 and has no state before it.
        if (row.first > 0) {
            EXPECT_NE(block_state_kind(state(row.first - 1u)), kind);
        }
        // firefly_bush ends at the last state, so there is no next state to ask about.
        if (row.last < BLOCK_STATE_COUNT - 1) {
            EXPECT_NE(block_state_kind(state(row.last + 1u)), kind);
        }
        BlockStateSet range = block_kind_state_range(kind);
        EXPECT_EQ(range.size(), row.count);
        // The lowest and highest ids are searched for, so the check does not depend on the order
        // in which the set is walked. With the size equal to count and these two ends, the set can
        // have no gaps.
        auto [lo, hi] = std::minmax_element(range.begin(), range.end());
        EXPECT_EQ(lo->id(), row.first);
        EXPECT_EQ(hi->id(), row.last);
    }
}

TEST(Numbering, KindsFillConsecutiveRunsInKindOrder) {
    // The id at which the next kind has to begin. It starts at 0 and moves past each run in turn:
    // air ends at 0, so stone must begin at 1, and stone ends at 1, so granite must begin at 2.
    std::uint32_t expected_first = 0;
    for (std::uint32_t k = 0; k < BLOCK_KIND_COUNT; ++k) {
        BlockStateSet range = block_kind_state_range(BlockKind{k});
        auto [lo, hi] = std::minmax_element(range.begin(), range.end());
        ASSERT_EQ(lo->id(), expected_first) << k;
        // A set holds a state once, so a size equal to the distance between the ends plus one
        // means that no id in between is missing.
        ASSERT_EQ(range.size(), hi->id() - lo->id() + 1u) << k;
        // The reverse lookup: each state in the kind's range has to name that same kind.
        for (BlockState s : range) ASSERT_EQ(block_state_kind(s), BlockKind{k});
        BlockState d = block_kind_default_state(BlockKind{k});
        // The default may lie anywhere in the run, not just at its start: grass_block runs from 8
        // to 9 and its default is 9.
        EXPECT_TRUE(d >= *lo && d <= *hi) << k;
        expected_first = hi->id() + 1u;
    }
    // After the last kind the running id equals the number of states, so the runs cover all ids
    // with none left over.
    EXPECT_EQ(expected_first, BLOCK_STATE_COUNT);
}

TEST(DefaultStates, GivenStates) {
    struct Case {
        const char* id;
        std::uint16_t state;
    };
    // The redstone_wire default shows how the digits add up. All four sides are "none" (digit 2)
    // and power is 0, with the properties in name order east, north, power, south, west: 2 * 432 +
    // 2 * 144 + 0 * 9 + 2 * 3 + 2 = 1160, and 4011 + 1160 = 5171.
    const Case cases[] = {{"air", 0},           {"stone", 1},
                          {"grass_block", 9},   {"water", 86},
                          {"lava", 102},        {"oak_log", 137},
                          {"oak_stairs", 3918}, {"oak_fence", 6996},
                          {"observer", 14857},  {"redstone_wire", 5171},
                          {"light", 12566},     {"firefly_bush", 32365}};
    for (const Case& c : cases)
        EXPECT_EQ(block_kind_default_state(kind_of(c.id)).id(), c.state) << c.id;
}

// A property's default is its value stored as 0 (false, or the first value),
// except where the rule says otherwise.
TEST(DefaultStates, FollowTheDefaultRule) {
    struct Case {
        const char* id;
        const char* property;
        const char* value;
    };
    // The rows set plain defaults beside exceptions for the same property name. facing is north
    // for oak_stairs but up for end_rod, south for observer and down for hopper; waterlogged is
    // false for oak_stairs but true for conduit. A default thus depends on the kind as well as on
    // the property.
    const Case cases[] = {
        {"oak_stairs", "facing", "north"},
        {"oak_stairs", "half", "bottom"},
        {"oak_door", "half", "lower"},
        {"oak_slab", "type", "bottom"},
        {"chest", "type", "single"},
        {"lever", "face", "wall"},
        {"white_bed", "part", "foot"},
        {"pointed_dripstone", "thickness", "tip"},
        {"end_rod", "facing", "up"},
        {"red_shulker_box", "facing", "up"},
        {"small_amethyst_bud", "facing", "up"},
        {"waxed_oxidized_lightning_rod", "facing", "up"},
        {"observer", "facing", "south"},
        {"dispenser", "facing", "north"},
        {"hopper", "facing", "down"},
        {"hopper", "enabled", "true"},
        {"jigsaw", "orientation", "north_up"},
        {"structure_block", "mode", "load"},
        {"test_block", "mode", "start"},
        {"oak_leaves", "distance", "7"},
        {"scaffolding", "distance", "7"},
        {"light", "level", "15"},
        {"water_cauldron", "level", "1"},
        {"oak_sign", "rotation", "8"},
        {"white_banner", "rotation", "8"},
        {"oak_hanging_sign", "rotation", "8"},
        {"skeleton_skull", "rotation", "0"},
        {"piglin_head", "rotation", "0"},
        {"redstone_wire", "east", "none"},
        {"redstone_wire", "power", "0"},
        {"cobblestone_wall", "up", "true"},
        {"cobblestone_wall", "east", "none"},
        {"brown_mushroom_block", "down", "true"},
        {"mushroom_stem", "west", "true"},
        {"chorus_plant", "up", "false"},
        {"redstone_torch", "lit", "true"},
        {"soul_campfire", "lit", "true"},
        {"furnace", "lit", "false"},
        {"tube_coral", "waterlogged", "true"},
        {"dead_horn_coral_wall_fan", "waterlogged", "true"},
        {"sea_pickle", "waterlogged", "true"},
        {"conduit", "waterlogged", "true"},
        {"oak_stairs", "waterlogged", "false"},
        {"bubble_column", "drag", "true"},
        {"pale_hanging_moss", "tip", "true"},
        {"pale_moss_carpet", "bottom", "true"},
        {"nether_portal", "axis", "x"},
        {"oak_log", "axis", "y"},
        {"candle", "candles", "1"},
        {"note_block", "instrument", "harp"},
    };
    for (const Case& c : cases) {
        BlockDefinition d = block_state_definition(block_kind_default_state(kind_of(c.id)));
        // The expected text is wrapped in an optional, so an empty result from get_property fails
        // the comparison instead of being dereferenced.
        EXPECT_EQ(d.get_property(c.property), std::optional<std::string_view>(c.value))
            << c.id << " " << c.property;
    }
}

TEST(BlockState, KindTableEdges) {
    EXPECT_EQ(block_state_kind(state(0)), BlockKind{0});
    // Water's 16 states run straight into lava's, so 101 and 102 are neighbours of different
    // kinds. fluid_state_of_block_state depends on these runs: it takes the level as the id minus
    // the kind's first id, which makes 93 water of level 7.
    for (std::uint32_t id = 86; id <= 101; ++id)
        EXPECT_EQ(block_state_kind(state(id)), BlockKind{35});
    for (std::uint32_t id = 102; id <= 117; ++id)
        EXPECT_EQ(block_state_kind(state(id)), BlockKind{36});
    EXPECT_EQ(block_state_kind(state(32365)), BlockKind{1195});
}

TEST(BlockStateSet, FromRange) {
    // The expected set has one member, state 0; it is not an empty set.
    EXPECT_EQ(block_kind_state_range(kind_of("air")), (BlockStateSet{BlockState{}}));
    EXPECT_EQ(block_kind_state_range(kind_of("redstone_wire")).size(), 1296u);
    // Ids past the last state are put in as air.
    BlockStateSet tail = block_state_set_from_range(32360, 32370);
    // 32360 to 32365 are six real states. The five ids from 32366 to 32370 all turn into air,
    // which the set holds once, so the size is 7 and not 11.
    EXPECT_EQ(tail.size(), 7u);
    EXPECT_TRUE(tail.contains(BlockState{}));
    EXPECT_TRUE(tail.contains(state(32365)));
    // The walk stops at 65535 without wrapping to 0.
    EXPECT_EQ(block_state_set_from_range(65530, 65535), (BlockStateSet{BlockState{}}));
    // A range that ends before it starts gives an empty set, without even the air that stands in
    // for ids out of range.
    EXPECT_TRUE(block_state_set_from_range(5, 4).empty());
}

// id -> (kind, property values) -> id, for every state.
TEST(Numbering, EveryStateRoundTrips) {
    for (std::uint32_t id = 0; id < BLOCK_STATE_COUNT; ++id) {
        const BlockState s = state(id);
        const BlockDefinition d = block_state_definition(s);
        ASSERT_EQ(d.as_block_state(), s);
        ASSERT_EQ(d.block_kind(), block_state_kind(s));
        ASSERT_EQ(d.block_kind_id(), d.block_kind());
        // Rebuilding starts from the kind's default state and not from s. A property that was
        // missing from the map, or not really written by set_property, would keep its default and
        // lead to a different id.
        BlockDefinition rebuilt =
            block_state_definition(block_kind_default_state(d.block_kind())).clone_box();
        // The map gives names and values as text, so this also checks that each text it gives is
        // accepted again by set_property.
        for (auto [name, value] : d.property_map())
            ASSERT_TRUE(rebuilt.set_property(name, value)) << id << name;
        ASSERT_EQ(rebuilt.as_block_state(), s) << id;
    }
}

TEST(BlockState, DebugForm) {
    struct Case {
        std::uint32_t id;
        const char* text;
    };
    // A kind without properties prints as its bare type name; one with properties adds them in
    // braces. Enumeration values appear by debug name, so the axis reads Y here and not "y".
    const Case cases[] = {{0, "BlockState(id: 0, Air)"},
                          {1, "BlockState(id: 1, Stone)"},
                          {9, "BlockState(id: 9, GrassBlock { snowy: false })"},
                          {137, "BlockState(id: 137, OakLog { axis: Y })"}};
    for (const Case& c : cases) {
        EXPECT_EQ(fmt::format("{}", state(c.id)), c.text);
        // Always the one line, whatever the caller asks for.
        EXPECT_EQ(fmt::format("{:#}", state(c.id)), c.text);
        // Each expected text is shorter than 60 characters, so any padding would show up as a
        // mismatch.
        EXPECT_EQ(fmt::format("{:>60}", state(c.id)), c.text);
    }
}

}  // namespace
}  // namespace blocks
