/*
 * Checks the entity metadata reader from raw bytes to typed values and their debug text. One test
 * sends a single item of each kind, the other covers whole lists, repeated indexes, truncated
 * input, non-finite floats and ids out of range. Both go through the read helper, which can also
 * report how many bytes were left.
 */
#include "calyra-entity/data/entity_data.hpp"

#include "calyra-chat/display.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace calyra_entity::data {
namespace {

using Bytes = std::vector<std::uint8_t>;

calyra_buf::BufResult<std::vector<EntityDataItem>> read(const Bytes& b,
                                                        std::size_t* left = nullptr) {
    calyra_buf::Cursor c(b);
    auto r = read_entity_metadata(c);
    // Set on failure as well as on success.
    if (left) *left = c.remaining();
    return r;
}

TEST(EntityData, EveryKindReadsItsPayload) {
    struct Case {
        std::uint8_t id;
        Bytes payload;
        const char* debug;  // the readable form, or null to skip it
    };
    // Out-of-range enumeration values fall back to the first name: pose 25 is not below 18 and
    // reads as Standing. Kind 19 sends its value plus one, so 1 reads as Some(0). In kind 32 the
    // bytes 0x80 0x01 are one VarInt, 128.
    const Case cases[] = {
        {0, {5}, "Byte(5)"},
        {1, {0x7F}, "Int(127)"},
        {2, {0x01}, "Long(1)"},
        {3, {0x3F, 0x80, 0, 0}, "Float(1.0)"},
        {4, {2, 'a', 'b'}, "String(\"ab\")"},
        {5, {0x08, 0, 2, 'h', 'i'}, nullptr},
        {6, {0}, "OptionalFormattedText(None)"},
        {7, {0}, nullptr},
        {8, {1}, "Boolean(true)"},
        {9,
         {0x3F, 0x80, 0, 0, 0, 0, 0, 0, 0xBF, 0x80, 0, 0},
         "Rotations(Rotations { x: 1.0, y: 0.0, z: -1.0 })"},
        {10,
         {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
         "BlockPos(BlockPos { x: -1, y: -1, z: -1 })"},
        {11, {0}, "OptionalBlockPos(None)"},
        {12, {9}, "Direction(Down)"},
        {13, {0}, "OptionalLivingEntityReference(None)"},
        {14, {1}, nullptr},
        {15, {0}, nullptr},
        {16, {0}, nullptr},
        {17, {0}, "Particles([])"},
        {18,
         {2, 0x20, 3},
         "VillagerData(VillagerData { kind: Plains, profession: None, level: 3 })"},
        {19, {1}, "OptionalUnsignedInt(Some(0))"},
        {20, {25}, "Pose(Standing)"},
        {21, {5}, "CatVariant(5)"},
        {22, {5}, nullptr},
        {23, {5}, nullptr},
        {24, {5}, nullptr},
        {25, {5}, nullptr},
        {26, {5}, nullptr},
        {27, {5}, nullptr},
        {28, {5}, nullptr},
        {29, {5}, nullptr},
        {30, {5}, nullptr},
        {31, {5}, nullptr},
        {32, {0x80, 0x01}, "ZombieNautilusVariant(128)"},
        {33, {0}, "OptionalGlobalPos(None)"},
        {34, {5}, "PaintingVariant(5)"},
        {35, {9}, "SnifferState(Idling)"},
        {36, {2}, "ArmadilloState(Scared)"},
        {37, {4}, "CopperGolemState(DroppingNoItem)"},
        {38, {3}, "WeatheringCopperState(Oxidized)"},
        {39,
         {0, 0, 0, 0, 0x40, 0, 0, 0, 0, 0, 0, 0},
         "Vector3(Vec3f32 { x: 0.0, y: 2.0, z: 0.0 })"},
        {40,
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x3F, 0x80, 0, 0},
         "Quaternion(Quaternion { x: 0.0, y: 0.0, z: 0.0, w: 1.0 })"},
        {41, {0, 0, 0, 0, 0, 0, 0, 0}, nullptr},
        {42, {2}, "HumanoidArm(Left)"},
    };
    // A kind added without a row here stops the test.
    ASSERT_EQ(std::size(cases), kEntityDataKindCount);
    for (const Case& c : cases) {
        // Each list is index 7, the kind id, the payload and the end mark 0xFF, then one extra
        // byte. Exactly one byte left over shows that the payload was consumed in full and that
        // reading stopped at the mark.
        Bytes b{7, c.id};
        b.insert(b.end(), c.payload.begin(), c.payload.end());
        b.push_back(0xFF);
        b.push_back(0xAA);  // after the list
        std::size_t left = 0;
        auto items = read(b, &left);
        ASSERT_TRUE(items) << int(c.id) << ": " << items.error().display();
        ASSERT_EQ(items->size(), 1u);
        EXPECT_EQ(left, 1u) << int(c.id);
        EXPECT_EQ((*items)[0].index, 7);
        EXPECT_EQ(static_cast<int>((*items)[0].value.kind), c.id);
        if (c.debug) {
            EXPECT_EQ(entity_data_value_debug((*items)[0].value), c.debug);
        }
    }
}

TEST(EntityData, ListsAndTheirFailures) {
    auto empty = read({0xFF});
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
    // No bytes at all is an error, unlike a list that holds only the end mark.
    EXPECT_EQ(read({}).error().display(), "failed to fill whole buffer");

    // Three items: index 0 with Byte 5, index 2 with a text (string tag 8, length 2, "hi"), and
    // index 0 again with Int 3.
    auto two = read({0, 0, 5, 2, 5, 0x08, 0, 2, 'h', 'i', 0, 1, 3, 0xFF});
    ASSERT_TRUE(two);
    ASSERT_EQ(two->size(), 3u);
    EXPECT_EQ(entity_data_item_debug((*two)[0]), "EntityDataItem { index: 0, value: Byte(5) }");
    // The text is boxed, so it takes two dereferences below: the pointer from get, then the box.
    const auto* text = (*two)[1].value.get<Box<calyra_chat::FormattedText>>();
    ASSERT_TRUE(text);
    EXPECT_EQ(calyra_chat::formatted_text_to_string(**text), "hi");
    EXPECT_EQ((*two)[2].index, 0);  // an index may come twice

    // The second value cut short fails the whole list.
    EXPECT_FALSE(read({0, 0, 5, 1, 1}));
    // A Float needs four bytes and only one follows.
    EXPECT_FALSE(read({0, 0, 5, 1, 3, 0x3F}));
    EXPECT_FALSE(read({0, 0, 5}));  // no end mark

    // Rotations and vectors that are not finite read as 0; a Float stays as sent.
    auto odd = read(
        {0, 9, 0x7F, 0xC0, 0, 0, 0x7F, 0x80, 0, 0, 0x3F, 0x80, 0, 0, 1, 3, 0x7F, 0xC0, 0, 0, 0xFF});
    // The three floats are NaN, infinity and 1.0, which gives 0, 0, 1. The item at index 1 is a
    // plain Float with the same NaN bits and keeps them.
    ASSERT_TRUE(odd);
    EXPECT_EQ(*(*odd)[0].value.get<Rotations>(), (Rotations{0, 0, 1}));
    EXPECT_TRUE(std::isnan(*(*odd)[1].value.get<float>()));

    // A block-state id past the table.
    auto bad_state = read({0, 14, 0xEE, 0xFC, 0x01, 0xFF});
    // The VarInt 0xEE 0xFC 0x01 is 110 + 124 * 128 + 16384 = 32366.
    ASSERT_FALSE(bad_state);
    EXPECT_TRUE(bad_state.error().is<calyra_buf::buf_error::UnexpectedEnumVariant>());

    // Unknown serializer ids fail instead of being read as another kind.
    for (Bytes id : {Bytes{43}, Bytes{0xC8, 0x01}, Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x0F}}) {
        // The ids are 43, the first past the last kind, then 200 and -1 as VarInts of two and five
        // bytes.
        Bytes b{3};
        b.insert(b.end(), id.begin(), id.end());
        b.insert(b.end(), {0x05, 0xFF});
        auto r = read(b);
        ASSERT_FALSE(r);
        const auto* e = r.error().get_if<calyra_buf::buf_error::UnexpectedEnumVariant>();
        ASSERT_TRUE(e);
        // The error carries the id as a signed number, so five VarInt bytes with all 32 bits set
        // show up as -1.
        EXPECT_TRUE(e->id == 43 || e->id == 200 || e->id == -1) << e->id;
    }
}

}  // namespace
}  // namespace calyra_entity::data
