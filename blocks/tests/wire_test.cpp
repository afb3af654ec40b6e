/*
 * Checks the reading of a block state from bytes: the id is a variable-length integer, seven bits
 * per byte with the lowest first, and must name an existing state. Each row gives the outcome and
 * the cursor position after it, which is checked for failures too.
 */
#include "blocks/wire.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace blocks {
namespace {

using calyra_buf::BufReadError;
using calyra_buf::Cursor;
namespace buf_error = calyra_buf::buf_error;

TEST(ReadBlockState, IdsAndErrors) {
    struct Case {
        std::vector<std::uint8_t> bytes;
        std::optional<std::uint16_t> state;  // else the error below
        std::optional<std::int32_t> bad_id;  // UnexpectedEnumVariant, else end of data
        std::uint64_t position;
    };
    // ED FC 01 is 109 + 124 * 128 + 1 * 16384 = 32365, the highest id accepted. 65537 must be
    // refused before narrowing, since its low 16 bits are 1. Reading stops after five bytes,
    // leaving a sixth unread.
    const Case cases[] = {
        {{0x00}, 0, {}, 1},
        {{0x7F}, 127, {}, 1},
        {{0xED, 0xFC, 0x01}, 32365, {}, 3},
        {{0xEE, 0xFC, 0x01}, {}, 32366, 3},
        {{0x81, 0x80, 0x04}, {}, 65537, 3},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, {}, -1, 5},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}, {}, -1, 5},
        {{0x81, 0x80, 0x80, 0x80, 0x7F}, {}, -268435455, 5},
        {{}, {}, {}, 0},
        {{0x80}, {}, {}, 1},
        {{0x80, 0x80, 0x80, 0x80}, {}, {}, 4},
    };
    for (const Case& c : cases) {
        Cursor cursor(std::span<const std::uint8_t>(c.bytes));
        auto result = read_block_state(cursor);
        EXPECT_EQ(cursor.position(), c.position);
        if (c.state) {
            ASSERT_TRUE(result.has_value());
            EXPECT_EQ(result->id(), *c.state);
            continue;
        }
        ASSERT_FALSE(result.has_value());
        if (c.bad_id) {
            EXPECT_EQ(result.error(), BufReadError{buf_error::UnexpectedEnumVariant{*c.bad_id}});
            EXPECT_EQ(result.error().display(),
                      "Unexpected enum variant " + std::to_string(*c.bad_id));
        } else {
            ASSERT_TRUE(result.error().is<buf_error::Io>());
            EXPECT_EQ(result.error().display(), "failed to fill whole buffer");
        }
    }
}

}  // namespace
}  // namespace blocks
