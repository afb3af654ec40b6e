/*
 * Checks how sign sides and item stacks are read from NBT given in its text form. The sign tests
 * flatten a side into one string, and the item tests compare single fields. Many cases feed a
 * missing or wrong-kind field, to pin down which default takes its place and which input gives no
 * item at all.
 */
#include "client-net/text/block_entity.hpp"

#include "client-net/text/tests/describe.hpp"
#include "client-net/text/tests/snbt.hpp"

#include <gtest/gtest.h>

namespace {

using namespace client_net;
using client_net::testing::describe;
using client_net::testing::snbt;

// Each line is followed by "|", then come the colour and, if set, "|glow". The parsed value is
// kept in a local so that the NbtRef has something to point at.
std::string side(std::string_view s) {
    const nbt::NbtValue v = snbt(s);
    const SignSide r = read_sign_side(client_net::NbtRef(v));
    std::string out;
    for (const auto& line : r.lines) out += describe(line) + "|";
    return out + r.colour + (r.glowing ? "|glow" : "");
}

TEST(SignSideTest, LinesColourAndGlow) {
    // The number 5 is no text, so its line comes out empty but keeps its place.
    EXPECT_EQ(
        side("{messages:['a', {text:'b', bold:1b}, '', 5], color:'red', has_glowing_text:1b}"),
        "'a'|'b'{bold=1}|''|''|red|glow");
    EXPECT_EQ(side("{messages:['only']}"), "'only'|''|''|''|black");
    // A side has four lines: a fifth message is dropped, and absent ones are empty.
    EXPECT_EQ(side("{messages:['1','2','3','4','5']}"), "'1'|'2'|'3'|'4'|black");
    EXPECT_EQ(side("{messages:'x', color:7}"), "''|''|''|''|black");
    // A fractional number still turns the glow on, but a string or a long too big for an int does
    // not.
    EXPECT_EQ(side("{has_glowing_text:2.5d}"), "''|''|''|''|black|glow");
    EXPECT_EQ(side("{has_glowing_text:'1'}"), "''|''|''|''|black");
    EXPECT_EQ(side("{has_glowing_text:5000000000L}"), "''|''|''|''|black");
    const SignSide missing = read_sign_side(std::nullopt);
    EXPECT_EQ(describe(missing.lines[3]), "''");
    EXPECT_EQ(missing.colour, "black");
    EXPECT_FALSE(missing.glowing);
}

TEST(ItemViewNbtTest, IdAndCount) {
    struct Case {
        const char* snbt;
        std::optional<int> count;  // nothing: no item
    };
    // A count that cannot be read falls back to 1, as with '7' or 5000000000L. One that can be
    // read but is below 1 means no item, and 2.9 is cut to 2.
    const Case cases[] = {
        {"{id:'stone'}", 1},
        {"{id:'stone', count:5b}", 5},
        {"{id:'stone', count:2.9d}", 2},
        {"{id:'air'}", std::nullopt},
        {"{id:'minecraft:air', count:5}", std::nullopt},
        {"{id:'stone', count:0}", std::nullopt},
        {"{id:'stone', count:-3}", std::nullopt},
        {"{id:'stone', count:5000000000L}", 1},
        {"{id:'stone', count:'7'}", 1},
        {"{id:5}", std::nullopt},
        {"{count:1}", std::nullopt},
        {"'stone'", std::nullopt},
    };
    for (const Case& c : cases) {
        auto v = read_item_view_nbt(snbt(c.snbt));
        EXPECT_EQ(v ? std::optional<int>(v->count) : std::nullopt, c.count) << c.snbt;
    }
    auto stone = read_item_view_nbt(snbt("{id:'stone'}"));
    EXPECT_EQ(stone->item, "minecraft:stone");
    EXPECT_EQ(stone->custom_model_data, CustomModelData{});
    EXPECT_FALSE(stone->model);
    EXPECT_FALSE(stone->glint);
}

TEST(ItemViewNbtTest, Components) {
    auto v = read_item_view_nbt(
        snbt("{id:'x:sword', components:{'minecraft:item_model':'m/sword', "
             "'minecraft:custom_model_data':{floats:[1.0f, 2.5d, 3], flags:[1b, 0b, 1, -1b], "
             "strings:['a', 2], colors:[16711680, 'red']}}}"));
    ASSERT_TRUE(v);
    EXPECT_EQ(v->model, "minecraft:m/sword");
    EXPECT_EQ(v->custom_model_data.floats, (std::vector<float>{1.0f, 2.5f}));
    // Only the byte 1 counts as true. The int 1 and the byte -1 become false but keep their
    // places, whereas wrong kinds in the other lists are dropped.
    EXPECT_EQ(v->custom_model_data.flags, (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(v->custom_model_data.strings, (std::vector<std::string>{"a"}));
    EXPECT_EQ(v->custom_model_data.colors, (std::vector<std::int32_t>{16711680}));
    EXPECT_TRUE(read_item_view_nbt(
                    snbt("{id:'x:y', components:{'minecraft:enchantment_glint_override':1b}}"))
                    ->glint);
    // The same number as an int does not switch the glint on.
    EXPECT_FALSE(read_item_view_nbt(
                     snbt("{id:'x:y', components:{'minecraft:enchantment_glint_override':1}}"))
                     ->glint);
    // Components of the wrong kind are ignored and the item itself is still read.
    EXPECT_FALSE(read_item_view_nbt(snbt("{id:'x:y', components:5}"))->model);
}

}  // namespace
