/*
 * Checks how block entity data turns into a BlockEntityRecord and its look, and how a chunk's
 * packed byte gives a position. Small builders nest plain values into NBT, record passes the
 * result to make_block_entity_record, and the tests read the variant held in look. Malformed
 * entries are mixed with good ones, to show that they are skipped or replaced without losing the
 * rest.
 */
#include "client-net/relay/block_entities.hpp"
#include "client-net/text/block_entity.hpp"

#include <gtest/gtest.h>

namespace client_net::relay {
namespace {

namespace look = block_entity_look;

using Value = nbt::NbtValue;

Value str(std::string_view s) {
    return nbt::to_mutf8_owned(s);
}
Value list(std::vector<Value> items) {
    return nbt::nbt_list_from_tags(std::move(items));
}
// Appends in the order given, repeated names included; the shelf case below depends on that order.
Value compound(std::vector<std::pair<std::string_view, Value>> entries) {
    nbt::NbtCompound c;
    for (auto& [name, value] : entries) c.append(name, std::move(value));
    return c;
}
Value item(Value slot, std::string id) {
    return compound(
        {{"Slot", std::move(slot)}, {"id", str(std::move(id))}, {"count", Value{std::int32_t{1}}}});
}

// The data is often a temporary, gone by the time a test reads the record, so the record must own
// what it keeps.
BlockEntityRecord record(std::string kind, const std::optional<Value>& data) {
    return make_block_entity_record(
        1, 2, 3, std::move(kind), data ? std::optional<NbtRef>(*data) : std::nullopt, std::nullopt);
}

TEST(BlockEntityRecord, OnlyKindsWithDataOfTheirOwnGetALook) {
    const auto chest = record("minecraft:chest",
                              compound({{"Items", list({item(Value{std::int8_t{0}}, "stone")})}}));
    EXPECT_TRUE(std::holds_alternative<look::Plain>(chest.look));
    EXPECT_EQ(chest.kind, "minecraft:chest");
    EXPECT_EQ(chest.x, 1);
    EXPECT_EQ(chest.z, 3);

    // A sign with no data stays Plain, while an empty compound already makes it a Sign with both
    // sides at their defaults.
    EXPECT_TRUE(std::holds_alternative<look::Plain>(record("minecraft:sign", std::nullopt).look));
    const auto sign = record("minecraft:sign", compound({}));
    const auto& sides = std::get<look::Sign>(sign.look);
    ASSERT_TRUE(sides.front && sides.back);
    EXPECT_EQ(sides.front->colour, "black");
    EXPECT_FALSE(sides.back->glowing);

    const auto skull = record("minecraft:skull", compound({}));
    EXPECT_FALSE(std::get<look::Skull>(skull.look).skin);
}

TEST(BlockEntityRecord, BannerLayersSkipWhatIsNoLayer) {
    // The first layer gains the minecraft namespace, the second has no pattern and is skipped, and
    // the third is unwrapped from one more compound and, having no colour, becomes white.
    const auto banner = record(
        "minecraft:banner",
        compound({{"patterns",
                   list({compound({{"pattern", str("stripe_top")}, {"color", str("red")}}),
                         compound({{"color", str("blue")}}),
                         compound({{"", compound({{"pattern", str("minecraft:border")}})}})})}}));
    EXPECT_EQ(std::get<look::Banner>(banner.look).layers,
              (std::vector<look::BannerLayer>{{"minecraft:stripe_top", "red"},
                                              {"minecraft:border", "white"}}));
    const auto flat = record("minecraft:banner", compound({{"patterns", str("stripe_top")}}));
    EXPECT_TRUE(std::get<look::Banner>(flat.look).layers.empty());
}

TEST(BlockEntityRecord, PotSherdsFallBackToBrick) {
    struct Case {
        Value data;
        std::array<std::string, 4> sherds;
    };
    // A bad sherd turns into brick in its own place, so those after it do not shift: the byte at
    // position 1 leaves a:b at position 2. Positions past the end of a short list are brick too.
    const std::string brick = "minecraft:brick";
    const Case cases[] = {
        {compound({{"sherds", list({str("arms_up_pottery_sherd")})}}),
         {"minecraft:arms_up_pottery_sherd", brick, brick, brick}},
        {compound({{"sherds", list({compound({{"", str("skull_pottery_sherd")}}),
                                    compound({{"", Value{std::int8_t{1}}}}),
                                    compound({{"", str("a:b")}})})}}),
         {"minecraft:skull_pottery_sherd", brick, "a:b", brick}},
        {compound({{"sherds", str("x")}}), {brick, brick, brick, brick}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            std::get<look::DecoratedPot>(record("minecraft:decorated_pot", c.data).look).sherds,
            c.sherds);
}

TEST(BlockEntityRecord, ItemHoldersFillTheSlotsTheirItemsName) {
    auto slots = [](std::string kind, Value data) {
        std::vector<std::string> out;
        const BlockEntityRecord r = record(std::move(kind), data);
        for (const auto& s : std::get<look::ItemHolder>(r.look).slots)
            out.push_back(s ? s->item : "-");
        return out;
    };
    // A campfire has slots 0 to 3, so 4 and -1 both fall outside and their items are dropped.
    EXPECT_EQ(slots("minecraft:campfire",
                    compound({{"Items", list({item(Value{std::int8_t{3}}, "beef"),
                                              item(Value{std::int8_t{4}}, "cod"),
                                              item(Value{std::int8_t{-1}}, "salmon")})}})),
              (std::vector<std::string>{"-", "-", "-", "minecraft:beef"}));
    // The double 2.9 is cut to slot 2, and of the items naming slot 0 the last, apple, stays. The
    // low byte of 5000000000 is 0, so cod would be covered by apple even if its slot were cut to a
    // byte.
    EXPECT_EQ(slots("minecraft:campfire",
                    compound({{"Items", list({item(Value{2.9}, "beef"),
                                              item(Value{std::int64_t{5000000000}}, "cod"),
                                              item(Value{std::int16_t{0}}, "salmon"),
                                              item(Value{std::int32_t{0}}, "apple")})}})),
              (std::vector<std::string>{"minecraft:apple", "-", "minecraft:beef", "-"}));
    // Only the first "Items" entry counts.
    EXPECT_EQ(slots("minecraft:shelf",
                    compound({{"Items", compound({})},
                              {"Items", list({item(Value{std::int8_t{0}}, "beef")})}})),
              (std::vector<std::string>{"-", "-", "-"}));
}

TEST(BlockEntityRecord, ChunkBlockEntitiesSitByTheirPackedByte) {
    // 0x3F holds x in its high four bits and z in its low four: x is -2 * 16 + 3 = -29 and z is 5
    // * 16 + 15 = 95. For the far column below, 0x7FFFFFFF * 16 keeps its low 32 bits, 0xFFFFFFF0,
    // which is -16.
    const BlockEntityPos p = chunk_block_entity_pos(-2, 5, 0x3F, 70);
    EXPECT_EQ(p.x, -29);
    EXPECT_EQ(p.y, 70);
    EXPECT_EQ(p.z, 95);
    // Far columns wrap instead of overflowing.
    EXPECT_EQ(chunk_block_entity_pos(0x7FFFFFFF, 0, 0, 0).x, -16);
}

}  // namespace
}  // namespace client_net::relay
