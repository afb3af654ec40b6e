// The wire readers built on text components: scoreboard number formats and
// command suggestions.
#include "calyra-chat/number_format.hpp"
#include "calyra-chat/suggestions.hpp"

#include "calyra-buf/string.hpp"
#include "calyra-buf/varint.hpp"
#include "calyra-chat/style.hpp"
#include "calyra-chat/to_nbt.hpp"
#include "fixtures.hpp"

#include <gtest/gtest.h>

namespace calyra_chat {
namespace {

using namespace test;
using Bytes = std::vector<std::uint8_t>;

// The consumed counts show where each variant stops, since a reader that takes a byte too many
// would misread whatever follows it.
TEST(ReadNumberFormat, Variants) {
    struct Case {
        Bytes bytes;
        NumberFormat want;
        std::size_t consumed;
    };
    Bytes fixed{2};
    const Bytes hi = network_bytes(S("hi"));
    fixed.insert(fixed.end(), hi.begin(), hi.end());
    // Kind 0 and the unknown 7 both give Blank and leave the next byte unread. For kind 1, a tag
    // id of 0 means no style, while 0x0A followed at once by 0x00 is an empty compound with no
    // name before it, so a style is present but empty.
    const Case cases[] = {
        {{0x00, 0x01}, {NumberFormat::Blank{}}, 1},
        {{0x07, 0x01}, {NumberFormat::Blank{}}, 1},
        {{0x01, 0x00}, {NumberFormat::Styled{}}, 2},
        {{0x01, 0x0A, 0x00}, {NumberFormat::Styled{nbt::BaseNbt{}}}, 3},
        {fixed, {NumberFormat::Fixed{text("hi")}}, fixed.size()},
    };
    for (const auto& c : cases) {
        calyra_buf::Cursor cur(c.bytes);
        auto r = read_number_format(cur);
        ASSERT_TRUE(r) << r.error().display();
        EXPECT_EQ(*r, c.want);
        EXPECT_EQ(cur.position(), c.consumed);
    }
    // Kind 1 needs NBT after it: a string tag id with no content, or nothing at all, is an NBT
    // error.
    for (const Bytes& bad : {Bytes{0x01, 0x08}, Bytes{0x01}}) {
        calyra_buf::Cursor cur(bad);
        auto r = read_number_format(cur);
        ASSERT_FALSE(r);
        EXPECT_TRUE(r.error().is<calyra_buf::buf_error::Nbt>());
    }
    EXPECT_EQ(calyra_core::description(NumberFormat{NumberFormat::Styled{nbt::BaseNbt{}}}),
              "Styled { style: Some(BaseNbt { name: m\"\", tag: NbtCompound { values: [] } }) }");
}

// Appends one suggestion in wire order: byte length, text, a presence byte, then the tooltip's NBT
// only when that byte is 1.
void put_entry(Bytes& b, std::string_view text,
               const std::optional<FormattedText>& tooltip = std::nullopt) {
    calyra_buf::write_varint_u32(static_cast<std::uint32_t>(text.size()), b);
    calyra_buf::append_bytes(b, text.data(), text.size());
    b.push_back(tooltip ? 1 : 0);
    if (tooltip) {
        const Bytes nbt = network_bytes(
            nbt::NbtValue::of<nbt::TagKind::Compound>(formatted_text_to_nbt(*tooltip)));
        b.insert(b.end(), nbt.begin(), nbt.end());
    }
}

std::vector<std::string> values(const Suggestions& s) {
    std::vector<std::string> out;
    for (const auto& x : s.suggestions) out.push_back(x.value);
    return out;
}

TEST(ReadSuggestions, SortedByBytesWithPlainTooltips) {
    // Start 3 and length 2 give the range 3 to 5; the last byte is the entry count.
    Bytes none{3, 2, 0};
    calyra_buf::Cursor c0(none);
    auto empty = read_suggestions(c0);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->range, (StringRange{3, 5}));
    EXPECT_TRUE(empty->suggestions.empty());

    Style red;
    red.color = parse_text_color("red");
    Bytes b{0, 4, 6};
    // Entries go in unsorted. Byte order puts B (0x42) before a (0x61) and the text starting with
    // 0xC3 last. The two equal b values keep their wire order, so the one with a tooltip stays
    // second. Hint loses its red, as tooltips end up as plain strings.
    put_entry(b, "b");
    put_entry(b, "B");
    put_entry(b, "a", styled("Hint", red));
    put_entry(b, "b", text("second"));
    put_entry(b, "ab");
    put_entry(b, "\xC3\xA9");
    calyra_buf::Cursor c(b);
    auto s = read_suggestions(c);
    ASSERT_TRUE(s) << s.error().display();
    EXPECT_EQ(values(*s), (std::vector<std::string>{"B", "a", "ab", "b", "b", "\xC3\xA9"}));
    EXPECT_EQ(s->suggestions[1].tooltip, "Hint");
    EXPECT_FALSE(s->suggestions[3].tooltip);
    EXPECT_EQ(s->suggestions[4].tooltip, "second");
    for (const auto& x : s->suggestions) EXPECT_EQ(x.range, (StringRange{0, 4}));
    EXPECT_EQ(calyra_core::description(s->suggestions[1]),
              "Suggestion { range: StringRange { start: 0, end: 4 }, value: \"a\", tooltip: "
              "Some(\"Hint\") }");

    // Positions are added in 64 bits.
    Bytes wide{0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 0};
    calyra_buf::Cursor cw(wide);
    EXPECT_EQ(read_suggestions(cw)->range, (StringRange{0xFFFFFFFFu, 0x1FFFFFFFEull}));
}

TEST(ReadSuggestions, CountLargerThanTheData) {
    // The count promises a million entries but one follows, so the read runs out of data and
    // returns an error, not a partial list.
    Bytes b{0, 0, 0xC0, 0x84, 0x3D};  // 1000000 entries
    put_entry(b, "only");
    calyra_buf::Cursor c(b);
    auto r = read_suggestions(c);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().display(), "failed to fill whole buffer");

    // A tooltip that does not convert fails the whole read.
    Bytes bad_tooltip{0, 0, 1, 1, 'x', 1};
    const Bytes nbt = network_bytes(C({{"translate", I(1)}}));
    bad_tooltip.insert(bad_tooltip.end(), nbt.begin(), nbt.end());
    calyra_buf::Cursor ct(bad_tooltip);
    ASSERT_FALSE(read_suggestions(ct));
    // The first read moved the cursor, so it is rewound to repeat the same failure.
    ct.set_position(0);
    EXPECT_EQ(read_suggestions(ct).error().display(), "couldn't convert nbt to chat message");
}

}  // namespace
}  // namespace calyra_chat
