/*
 * Checks the readers of optional values and boxed texts on hand-written bytes: absent, present,
 * cut short and malformed input.
 */
#include "calyra-entity/data/data.hpp"

#include "calyra-chat/display.hpp"

#include <gtest/gtest.h>

namespace calyra_entity::data {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(EntityData, OptionalValues) {
    // The 0x09 after the presence byte must stay unread, hence position 1 below.
    Bytes absent{0x00, 0x09};
    calyra_buf::Cursor c0(absent);
    auto none = read_optional_uuid(c0);
    ASSERT_TRUE(none);
    EXPECT_FALSE(*none);
    EXPECT_EQ(c0.position(), 1u);

    Bytes uuid{0x01};
    for (std::uint8_t i = 0; i < 16; ++i) uuid.push_back(i);
    calyra_buf::Cursor c1(uuid);
    auto some = read_optional_uuid(c1);
    ASSERT_TRUE(some && *some);
    EXPECT_EQ((*some)->bytes[15], 15);

    // With 15 of the 16 bytes left the read must fail, not return a partial UUID.
    uuid.pop_back();
    calyra_buf::Cursor cut(uuid);
    auto short_read = read_optional_uuid(cut);
    ASSERT_FALSE(short_read);
    EXPECT_EQ(short_read.error().display(), "failed to fill whole buffer");

    // A presence byte above 1 counts as present.
    Bytes text{0x02, 0x08, 0x00, 0x02, 'h', 'i'};
    calyra_buf::Cursor ct(text);
    auto t = read_optional_formatted_text(ct);
    ASSERT_TRUE(t && *t);
    EXPECT_EQ(calyra_chat::formatted_text_to_string(***t), "hi");

    // After the presence byte, 0x09 is the length of "overworld", which gains the minecraft
    // namespace when read. The last eight bytes are the packed position with y in the lowest bits,
    // so 0x40 gives y 64.
    Bytes pos{0x01, 0x09, 'o', 'v', 'e', 'r', 'w', 'o', 'r', 'l', 'd', 0, 0, 0, 0, 0, 0, 0, 0x40};
    calyra_buf::Cursor cp(pos);
    auto g = read_optional_global_pos(cp);
    ASSERT_TRUE(g && *g) << g.error().display();
    EXPECT_EQ((**g)->dimension, registries::Identifier("minecraft:overworld"));
    EXPECT_EQ((**g)->pos, (calyra_core::BlockPos{0, 64, 0}));

    Bytes bad_text{0x0A, 0x08, 0x00, 0x09, 't',  'r',  'a', 'n',  's',
                   'l',  'a',  't',  'e',  0x00, 0x01, 'x', 0x00, 0x00};
    bad_text[1] = 0x03;  // "translate" holds an Int
    calyra_buf::Cursor cb(bad_text);
    EXPECT_FALSE(read_formatted_text_boxed(cb));
}

}  // namespace
}  // namespace calyra_entity::data
