/*
 * Checks the property values of blocks on two levels. The first tests turn single texts into typed
 * values and back, and pin the index of some values. The later ones read and set properties by
 * name on definitions and compare the results with the property map, the resulting block state and
 * the catalogue. A refused text must leave a definition as it was, and the per-state facing and
 * open tables must agree with what the definitions say.
 */
#include "blocks/block_definition.hpp"
#include "blocks/detail/catalogue.hpp"
#include "blocks/property_values.hpp"
#include "blocks/tests/helpers.hpp"

#include <gtest/gtest.h>

#include <string>

namespace blocks {
namespace {

using test::definition_of;
using test::state;

// Each value type has its own numbering, so an index can't be carried from one type to another:
// "z" is 2 as an Axis but 1 as a HorizontalAxis, which has no "y".
TEST(PropertyValues, TextsMatchExactly) {
    EXPECT_EQ(from_text<Facing>("north"), Facing::North);
    EXPECT_EQ(from_text<Facing>("east"), Facing::East);
    EXPECT_EQ(static_cast<int>(*from_text<Facing>("west")), 2);
    EXPECT_EQ(from_text<Facing>("up"), std::nullopt);
    EXPECT_EQ(static_cast<int>(*from_text<FullFacing>("up")), 4);
    EXPECT_EQ(static_cast<int>(*from_text<FullFacing>("east")), 1);
    EXPECT_EQ(from_text<HopperFacing>("up"), std::nullopt);
    EXPECT_EQ(from_text<HopperFacing>("down"), HopperFacing::Down);
    EXPECT_EQ(static_cast<int>(*from_text<Axis>("z")), 2);
    EXPECT_EQ(static_cast<int>(*from_text<HorizontalAxis>("z")), 1);
    EXPECT_EQ(from_text<HorizontalAxis>("y"), std::nullopt);
    // Near misses in case, blanks and length: a match on a prefix or one that ignores case would
    // let some of them through.
    for (const char* text : {"North", " north", "north ", "nort", "northh", "", "NORTH"}) {
        EXPECT_EQ(from_text<Facing>(text), std::nullopt) << '"' << text << '"';
    }
}

TEST(PropertyValues, NumbersMatchOnlyTheirPlainDecimalTexts) {
    for (const char* text : {"0", "9", "10", "15"})
        EXPECT_TRUE(from_text<WaterLevel>(text)) << text;
    // Signs, blanks, fractions and leading zeros are refused even where a number parser would find
    // a value in range, as in "07" or "+1".
    for (const char* text : {"16", "07", "00", "+1", "-1", " 1", "1 ", "1.0", "", "a"}) {
        EXPECT_FALSE(from_text<WaterLevel>(text)) << '"' << text << '"';
    }
    EXPECT_TRUE(from_text<Note>("24"));
    EXPECT_FALSE(from_text<Note>("25"));
    EXPECT_TRUE(from_text<KelpAge>("25"));
    EXPECT_FALSE(from_text<Candles>("0"));
    // The index is not the number when a range starts at 1: candles "1" has index 0, and layers
    // "8" has index 7.
    EXPECT_EQ(static_cast<int>(*from_text<Candles>("1")), 0);
    EXPECT_EQ(to_text(Candles::_4), "4");
    EXPECT_EQ(to_text(Layers::_8), "8");
    EXPECT_EQ(static_cast<int>(Layers::_8), 7);
    std::string out;
    StringSink sink(out);
    Formatter f(sink);
    // The debug name is the enumerator's name with its underscore, while the property text of the
    // same value is the bare "4".
    ASSERT_TRUE(debug_name(Candles::_4, f));
    EXPECT_EQ(out, "_4");
}

TEST(PropertyValues, WordsAndBooleans) {
    EXPECT_EQ(static_cast<int>(*from_text<Instrument>("trumpet")), 16);
    // One word begins with the other here, so this fails if matching stops at the shorter
    // "trumpet" with index 16.
    EXPECT_EQ(static_cast<int>(*from_text<Instrument>("trumpet_weathered")), 19);
    EXPECT_EQ(*from_text<Instrument>("custom_head"), Instrument::CustomHead);
    EXPECT_EQ(static_cast<int>(Instrument::CustomHead), 26);
    // Texts and debug names are looked up by the same index: 9 gives "north_east" here and
    // "NorthEast" in the next check.
    EXPECT_EQ(to_text(static_cast<RailShape>(9)), "north_east");
    EXPECT_EQ(ValueTraits<RailShape>::DEBUG_NAMES[9], "NorthEast");
    EXPECT_EQ(ValueTraits<TrialSpawnerState>::DEBUG_NAMES[3], "WaitingForRewardEjection");
    EXPECT_EQ(from_text<bool>("true"), true);
    EXPECT_EQ(from_text<bool>("false"), false);
    for (const char* text : {"True", "1", "", "yes", "false "})
        EXPECT_EQ(from_text<bool>(text), std::nullopt) << text;
    EXPECT_EQ(to_text(true), "true");
}

// The per-state tables agree with the definitions of every state.
TEST(PropertyValues, FacingAndOpenTables) {
    for (std::uint32_t id = 0; id < BLOCK_STATE_COUNT; ++id) {
        const BlockDefinition d = block_state_definition(state(id));
        // The attempts below may change the definition they are made on, so they use a clone, and
        // the facing is then read from the untouched one.
        BlockDefinition probe = d.clone_box();
        // Six-way and hopper facings take "up" or "down"; the four-way one does not.
        const bool four_way = d.get_property("facing") && !probe.set_property("facing", "up") &&
                              !probe.set_property("facing", "down");
        // The table keeps 0 for states without a four-way facing and otherwise the value's index
        // plus one, so that north, index 0, is not taken for none; west, index 2, is stored as 3.
        std::uint16_t facing = 0;
        if (four_way)
            facing = static_cast<std::uint16_t>(*from_text<Facing>(*d.get_property("facing"))) + 1;
        ASSERT_EQ(FACING_TABLE[id], facing) << id;
        auto open = d.get_property("open");
        // Coded as 0 for no such property, 1 for true and 2 for false, so a closed block differs
        // from one that can't open.
        ASSERT_EQ(OPEN_TABLE[id], !open ? 0 : *open == "true" ? 1 : 2) << id;
    }
    EXPECT_EQ(OPEN_TABLE[test::state_of("oak_door", {{"open", "true"}})], 1);
    EXPECT_EQ(OPEN_TABLE[test::state_of("oak_door", {{"open", "false"}})], 2);
    // A dispenser has a facing, but it also takes "up" and "down", so the four-way table holds 0
    // for it.
    EXPECT_EQ(FACING_TABLE[test::state_of("dispenser")], 0);
    EXPECT_EQ(FACING_TABLE[1], 0);
}

TEST(PropertyAccess, ByName) {
    BlockDefinition log = definition_of("oak_log");
    EXPECT_EQ(log.property_map(), (PropertyMap{{"axis", "y"}}));
    EXPECT_EQ(log.get_property("axis"), "y");
    for (const char* name : {"Axis", "axi", "axiss", "", " axis", "kind"})
        EXPECT_EQ(log.get_property(name), std::nullopt);
    // Kept to show that the refused texts below leave the state alone and that the accepted one
    // moves it.
    const auto before = log.as_block_state();
    for (const char* value : {"Z", "w", "", "zz", "y "})
        EXPECT_FALSE(log.set_property("axis", value)) << value;
    EXPECT_EQ(log.as_block_state(), before);
    ASSERT_TRUE(log.set_property("axis", "z"));
    EXPECT_EQ(log.get_property("axis"), "z");
    EXPECT_NE(log.as_block_state(), before);

    BlockDefinition stone = definition_of("stone");
    EXPECT_TRUE(stone.property_map().empty());
    EXPECT_EQ(stone.get_property("facing"), std::nullopt);
    // Setting a property the kind doesn't have is refused, even with a text that is valid for it
    // on other kinds.
    EXPECT_FALSE(stone.set_property("facing", "north"));

    // "type" is the name; "kind" is only the field's name in debug forms.
    BlockDefinition slab = definition_of("oak_slab");
    EXPECT_EQ(slab.get_property("type"), "bottom");
    EXPECT_EQ(slab.get_property("kind"), std::nullopt);
    EXPECT_FALSE(slab.set_property("kind", "top"));
    EXPECT_TRUE(slab.set_property("type", "top"));
}

// The same property name takes different texts on different kinds: "level" runs from 0 to 15 on
// water but from 1 to 3 on a water cauldron, and "east" is a boolean on a fence but a height or
// connection on walls and wires.
TEST(PropertyAccess, AcceptsExactlyThePropertysValues) {
    struct Case {
        const char* kind;
        const char* property;
        std::vector<std::string> accepted;
        std::vector<std::string> refused;
    };
    std::vector<std::string> levels, ages;
    for (int i = 0; i < 16; ++i) levels.push_back(std::to_string(i));
    for (int i = 0; i < 26; ++i) ages.push_back(std::to_string(i));
    const Case cases[] = {
        {"hopper", "facing", {"down", "north", "south", "west", "east"}, {"up"}},
        {"dispenser", "facing", {"up", "down", "north"}, {"Up"}},
        {"oak_stairs", "facing", {"north", "south", "west", "east"}, {"up", "down"}},
        {"nether_portal", "axis", {"x", "z"}, {"y"}},
        {"water", "level", levels, {"16", "01", "-1", "+0"}},
        {"water_cauldron", "level", {"1", "2", "3"}, {"0", "4"}},
        {"kelp", "age", ages, {"26"}},
        {"redstone_wire", "east", {"up", "side", "none"}, {"low", "true"}},
        {"cobblestone_wall", "east", {"none", "low", "tall"}, {"side", "true"}},
        {"oak_fence", "east", {"true", "false"}, {"low", "none"}},
        {"candle", "candles", {"1", "4"}, {"0", "5"}},
    };
    for (const Case& c : cases) {
        // One definition goes through the whole row, so each accepted text replaces the one
        // before, and the refused texts meet the last accepted value.
        BlockDefinition d = definition_of(c.kind);
        for (const auto& v : c.accepted) {
            EXPECT_TRUE(d.set_property(c.property, v)) << c.kind << " " << v;
            EXPECT_EQ(d.get_property(c.property), v);
        }
        for (const auto& v : c.refused) {
            const BlockDefinition before = d;
            EXPECT_FALSE(d.set_property(c.property, v)) << c.kind << " " << v;
            // Comparing whole maps also catches a refused set that disturbs some other property.
            EXPECT_EQ(d.property_map(), before.property_map());
        }
    }
}

TEST(PropertyAccess, MapsOfSevenProperties) {
    for (const char* kind : {"chiseled_bookshelf", "tripwire", "glow_lichen"}) {
        EXPECT_EQ(definition_of(kind).property_map().size(), 7u) << kind;
    }
    // The seven entries of the bookshelf are its facing and six slots, numbered 0 to 5.
    PropertyMap shelf = definition_of("chiseled_bookshelf").property_map();
    for (const char* name : {"facing", "slot_0_occupied", "slot_5_occupied"})
        EXPECT_TRUE(shelf.contains(name));
}

TEST(PropertyAccess, SetsChangeOnlyTheirField) {
    BlockDefinition d = definition_of("oak_stairs");
    const PropertyMap start = d.property_map();
    ASSERT_TRUE(d.set_property("facing", "north"));  // the value it has already
    EXPECT_EQ(d.property_map(), start);
    ASSERT_TRUE(d.set_property("half", "top"));
    ASSERT_TRUE(d.set_property("shape", "outer_left"));
    // Setting the same property again replaces "outer_left"; the checks below expect the later
    // text and the untouched default of waterlogged.
    ASSERT_TRUE(d.set_property("shape", "inner_right"));
    PropertyMap now = d.property_map();
    EXPECT_EQ(now.at("half"), "top");
    EXPECT_EQ(now.at("shape"), "inner_right");
    EXPECT_EQ(now.at("facing"), "north");
    EXPECT_EQ(now.at("waterlogged"), "false");
    // A map taken before keeps the old texts.
    EXPECT_EQ(start.at("half"), "bottom");
}

// For every kind: the map holds exactly what get_property gives, and every
// value text of every property can be set and read back.
TEST(PropertyAccess, AgreesForEveryKind) {
    for (std::uint32_t k = 0; k < BLOCK_KIND_COUNT; ++k) {
        const BlockDefinition d = block_state_definition(block_kind_default_state(BlockKind{k}));
        const PropertyMap map = d.property_map();
        auto props = detail::properties_of(detail::KINDS[k]);
        // Equal sizes, together with the lookup of each catalogue name below, rule out both
        // missing and extra entries in the map.
        ASSERT_EQ(map.size(), props.size()) << k;
        for (const auto& p : props) {
            ASSERT_EQ(d.get_property(p.name), map.at(p.name)) << k;
            const auto& type = detail::VALUE_TYPES[p.type];
            // A fresh clone for each property keeps the others at their defaults, so values are
            // tried one property at a time and not in combination.
            BlockDefinition copy = d.clone_box();
            for (std::uint8_t v = 0; v < type.count; ++v) {
                ASSERT_TRUE(copy.set_property(p.name, type.texts[v])) << k << " " << p.name;
                ASSERT_EQ(copy.get_property(p.name), type.texts[v]);
                ASSERT_EQ(copy.property_map().at(p.name), type.texts[v]);
                // A set must end in a state of the same kind; a wrong offset could still give a
                // valid state id that belongs to a neighbouring kind.
                ASSERT_EQ(block_state_kind(copy.as_block_state()), BlockKind{k});
            }
        }
    }
}

}  // namespace
}  // namespace blocks
