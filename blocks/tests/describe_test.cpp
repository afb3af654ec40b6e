/*
 * Checks the debug text of block definitions in its one-line and multi-line forms. State ids
 * become definitions, which are written through describe() into a string or failing sink, or
 * through fmt; where both routes are compared they must give the same text. A refused write must
 * end the form where it stands, and a changed clone must print its own values without altering the
 * original's.
 */
#include "blocks/block_definition.hpp"
#include "blocks/format.hpp"
#include "blocks/tests/helpers.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

namespace blocks {
namespace {

using test::describe_to_string;
using test::FailingSink;
using test::state;

TEST(Describe, OneLineForms) {
    struct Case {
        std::uint32_t id;
        const char* text;
    };
    // The ids 13330 and 13331 differ only in waterlogged, and true has the lower id. Numbers print
    // with a leading underscore, as _9 for a note.
    const Case cases[] = {
        {0, "Air"},
        {137, "OakLog { axis: Y }"},
        {15776, "StoneStairs { facing: North, half: Top, shape: Straight, waterlogged: true }"},
        {2269, "PistonHead { facing: North, short: true, kind: Normal }"},
        {3987, "Chest { facing: North, kind: Single, waterlogged: true }"},
        {13330, "OakSlab { kind: Top, waterlogged: true }"},
        {13331, "OakSlab { kind: Top, waterlogged: false }"},
        {2344,
         "ChiseledBookshelf { facing: North, slot_0_occupied: true, slot_1_occupied: true, "
         "slot_2_occupied: true, "
         "slot_3_occupied: true, slot_4_occupied: true, slot_5_occupied: true }"},
        {999, "NoteBlock { instrument: Chime, note: _9, powered: true }"},
        {4011, "RedstoneWire { east: Up, north: Up, power: _0, south: Up, west: Up }"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(describe_to_string(block_state_definition(state(c.id))), c.text) << c.id;
        EXPECT_EQ(fmt::format("{}", block_state_definition(state(c.id))), c.text) << c.id;
    }
    // The texts of property access are not the debug names.
    EXPECT_EQ(block_state_definition(state(13330)).get_property("type"), "top");
}

TEST(Describe, MultiLineForm) {
    FormatOptions alternate;
    alternate.alternate = true;
    EXPECT_EQ(describe_to_string(block_state_definition(state(0)), alternate), "Air");
    EXPECT_EQ(describe_to_string(block_state_definition(state(13330)), alternate),
              "OakSlab {\n    kind: Top,\n    waterlogged: true,\n}");
    EXPECT_EQ(fmt::format("{:#}", block_state_definition(state(2269))),
              "PistonHead {\n    facing: North,\n    short: true,\n    kind: Normal,\n}");
}

// Width, fill, alignment and precision reach the boolean values alone.
TEST(Describe, OptionsPadOnlyBooleans) {
    const BlockDefinition slab = block_state_definition(state(13330));
    // The word true has four characters, so width 6 adds two fills, and centring in 8 puts two on
    // each side.
    EXPECT_EQ(fmt::format("{:*>6}", slab), "OakSlab { kind: Top, waterlogged: **true }");
    EXPECT_EQ(fmt::format("{:6}", slab), "OakSlab { kind: Top, waterlogged: true   }");
    EXPECT_EQ(fmt::format("{:-^8}", slab), "OakSlab { kind: Top, waterlogged: --true-- }");
    EXPECT_EQ(fmt::format("{:.2}", slab), "OakSlab { kind: Top, waterlogged: tr }");
    // The fill is two bytes in UTF-8 but one code point, so width 5 adds it once.
    EXPECT_EQ(fmt::format("{:é>5}", slab), "OakSlab { kind: Top, waterlogged: étrue }");
    // Followed by an alignment sign, # is the fill and the form stays on one line; in the next
    // case it selects the multi-line form.
    EXPECT_EQ(fmt::format("{:#>5}", slab), "OakSlab { kind: Top, waterlogged: #true }");
    EXPECT_EQ(fmt::format("{:#6}", slab), "OakSlab {\n    kind: Top,\n    waterlogged: true  ,\n}");
    EXPECT_EQ(fmt::format("{:>12}", block_state_definition(state(137))), "OakLog { axis: Y }");
}

TEST(Describe, FailingSinkEndsTheForm) {
    const BlockDefinition head = block_state_definition(state(2269));
    FailingSink first(0);
    EXPECT_FALSE(head.describe(first.formatter));
    EXPECT_EQ(first.written, "");
    // Writes: name, " { ", field, ": ", value, ", ", field, ": ", value...
    FailingSink second_value(8);
    // Counting from 0, the name is write 0, the brace 1, the first field 2 to 4, the comma 5,
    // "short" 6 and its colon 7, so write 8 is the boolean.
    EXPECT_EQ(head.describe(second_value.formatter), tl::unexpected(SinkRefused{}));
    EXPECT_EQ(second_value.written, "PistonHead { facing: North, short: ");
    FormatOptions alternate;
    alternate.alternate = true;
    // The indentation is a write of its own, number 2, so refusing number 3 stops the form before
    // the first field name.
    FailingSink indented(3, alternate);
    EXPECT_FALSE(head.describe(indented.formatter));
    EXPECT_EQ(indented.written, "PistonHead {\n    ");
}

TEST(Describe, CopyShowsItsNewValues) {
    const BlockDefinition shared = block_state_definition(state(137));
    BlockDefinition copy = shared.clone_box();
    ASSERT_TRUE(copy.set_property("axis", "z"));
    EXPECT_EQ(describe_to_string(copy), "OakLog { axis: Z }");
    EXPECT_EQ(describe_to_string(shared), "OakLog { axis: Y }");
}

}  // namespace
}  // namespace blocks
