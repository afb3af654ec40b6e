/*
 * Pins the exact bytes the NBT writers produce and the behaviour of the value helpers beside them.
 * Expected bytes are spelled out for compounds, lists and single values, and the single values are
 * also read back and compared. Other tests check that a refused value leaves the output buffer as
 * it was, how loose values are gathered into lists and compounds, and the debug text with its
 * length limit. The writers append to the buffer, so tests that reuse one clear it first when they
 * compare its whole content.
 */
#include "nbt/write.hpp"

#include "nbt/read.hpp"

#include <gtest/gtest.h>

namespace nbt {
namespace {

using calyra_buf::WriteBuf;
using Bytes = std::vector<std::uint8_t>;

NbtValue Int(std::int32_t v) {
    return NbtValue::of<TagKind::Int>(v);
}

TEST(NbtWrite, NetworkFormOfCompounds) {
    WriteBuf b;
    ASSERT_TRUE(write_network_nbt(NbtCompound{}, b));
    EXPECT_EQ(b, (Bytes{10, 0}));
    b.clear();
    // An absent root is written as a lone End byte, unlike an empty compound, which is its kind
    // byte and an End.
    ASSERT_TRUE(write_network_nbt(std::optional<BaseNbt>{}, b));
    EXPECT_EQ(b, Bytes{0});
    b.clear();
    // A root name is never written.
    ASSERT_TRUE(
        write_network_nbt(std::optional<BaseNbt>(BaseNbt{Mutf8String::from_text("root"), {}}), b));
    EXPECT_EQ(b, (Bytes{10, 0}));

    NbtCompound c;
    c.append("b", Int(1));
    c.append("a", NbtValue::of<TagKind::Byte>(2));
    c.append("a", NbtValue::of<TagKind::Byte>(3));  // kept, in order
    b.clear();
    ASSERT_TRUE(write_nbt_compound(c, b));
    // This form has no leading 10. The first entry is kind 3, name length 0 1, 0x62 for "b" and a
    // four-byte 1; the two "a" entries follow as kind 1 with one-byte values, and the final 0
    // closes the compound. Names are not sorted.
    EXPECT_EQ(b, (Bytes{0x03, 0x00, 0x01, 0x62, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00, 0x01, 0x61,
                        0x02, 0x01, 0x00, 0x01, 0x61, 0x03, 0x00}));
}

TEST(NbtWrite, ListsAndSingleValues) {
    struct Case {
        NbtValue value;
        Bytes bytes;
    };
    // An Empty list and an empty Int list both have count 0 but differ in the element kind byte, 0
    // against 3, so reading back must keep them apart. In the String list, the one NUL character
    // becomes C0 80 and its length counts bytes, hence 2.
    const Case cases[] = {
        {NbtValue::of<TagKind::List>(NbtList{NbtList::Empty{}}), {9, 0, 0, 0, 0, 0}},
        {NbtValue::of<TagKind::List>(NbtList::of<TagKind::Int>({})), {9, 3, 0, 0, 0, 0}},
        {NbtValue::of<TagKind::List>(NbtList::of<TagKind::Short>({1, -1})),
         {9, 2, 0, 0, 0, 2, 0, 1, 0xFF, 0xFF}},
        {to_mutf8_owned("hi"), {0x08, 0x00, 0x02, 0x68, 0x69}},
        {NbtValue::of<TagKind::IntArray>({1, -2}),
         {11, 0, 0, 0, 2, 0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFE}},
        {NbtValue::of<TagKind::Float>(1.5f), {5, 0x3F, 0xC0, 0, 0}},
        {NbtValue::of<TagKind::Compound>({}), {10, 0}},
        {NbtValue::of<TagKind::List>(
             NbtList::of<TagKind::String>({Mutf8String::from_text(std::string_view("\0", 1))})),
         {9, 8, 0, 0, 0, 1, 0, 2, 0xC0, 0x80}},
    };
    for (const auto& tc : cases) {
        WriteBuf b;  // no capacity at first
        ASSERT_TRUE(write_nbt_tag(tc.value, b));
        EXPECT_EQ(b, tc.bytes) << debug(tc.value);
        calyra_buf::Cursor c(b);
        auto back = read_network_nbt_tag(c);
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, tc.value);
    }
}

TEST(NbtWrite, ValuesWithoutAWireFormAreRefusedWhole) {
    NbtCompound c;
    c.append("ok", Int(1));
    c.append("big",
             NbtValue::of<TagKind::String>(Mutf8String::from_bytes(std::string(65536, 'x'))));
    // The byte already in the buffer shows that a failed write removes nothing that was there
    // before and leaves none of its own output, not even the valid "ok" entry ahead of the bad
    // one.
    WriteBuf b{0xAA};
    auto r = write_nbt_compound(c, b);
    ASSERT_FALSE(r);
    // String lengths go out in two bytes, so 65535 is the largest that fits and 65536 is one too
    // many.
    EXPECT_EQ(r.error(), calyra_buf::WriteError::string_too_big(65536, 65535));
    EXPECT_EQ(b, Bytes{0xAA});

    NbtCompound long_name;
    // Names have the same length limit as string values.
    long_name.values.emplace_back(Mutf8String::from_bytes(std::string(70000, 'n')), Int(1));
    EXPECT_FALSE(write_network_nbt(long_name, b));
    EXPECT_EQ(b, Bytes{0xAA});

    NbtCompound exact;
    // Exactly at the limit the name is still accepted.
    exact.append(std::string(65535, 'n'), Int(1));
    ASSERT_TRUE(write_network_nbt(exact, b));
}

TEST(NbtValues, ListFromTags) {
    auto ints = nbt_list_from_tags({Int(1), Int(2)});
    EXPECT_EQ(ints, NbtList::of<TagKind::Int>({1, 2}));

    // Kinds differ, so each value is wrapped in a compound with one empty-named entry, keeping the
    // order of the input.
    auto mixed = nbt_list_from_tags({Int(1), to_mutf8_owned("s")});
    const auto* compounds = mixed.get_if<TagKind::Compound>();
    ASSERT_NE(compounds, nullptr);
    ASSERT_EQ(compounds->size(), 2u);
    EXPECT_EQ((*compounds)[0].values.at(0).first.bytes(), "");
    EXPECT_EQ((*compounds)[0].values.at(0).second, Int(1));
    EXPECT_EQ((*compounds)[1].values.at(0).second, to_mutf8_owned("s"));

    // With no values there is no kind to take over, and the result is a list of compounds, not the
    // Empty case.
    EXPECT_EQ(nbt_list_from_tags({}), NbtList::of<TagKind::Compound>({}));
    WriteBuf b;
    ASSERT_TRUE(write_list_payload(nbt_list_from_tags({}), b));
    // A list payload starts at the element kind, without the list's own kind byte 9: here 10 and a
    // four-byte count of zero.
    EXPECT_EQ(b, (Bytes{10, 0, 0, 0, 0}));
}

TEST(NbtValues, TagIntoCompound) {
    NbtCompound named;
    named.append("a", Int(1));
    EXPECT_EQ(nbt_tag_into_compound(NbtValue::of<TagKind::Compound>(named)), named);

    // A lone empty-named entry has the very shape of a wrapper, so this compound is wrapped once
    // more instead of passing through like the named one.
    NbtCompound unnamed;
    unnamed.append("", Int(1));
    auto wrapped = nbt_tag_into_compound(NbtValue::of<TagKind::Compound>(unnamed));
    ASSERT_EQ(wrapped.values.size(), 1u);
    EXPECT_EQ(wrapped.values[0].first.bytes(), "");
    EXPECT_EQ(*wrapped.values[0].second.get_if<TagKind::Compound>(), unnamed);

    auto from_int = nbt_tag_into_compound(Int(4));
    ASSERT_EQ(from_int.values.size(), 1u);
    EXPECT_EQ(from_int.values[0].second, Int(4));

    // The std::string is built with its length, as the NUL would otherwise end it after "A".
    EXPECT_EQ(mutf8_encode_string(std::string("A\0B", 3)),
              to_mutf8_owned(std::string_view("A\0B", 3)));
}

TEST(NbtValues, DebugText) {
    NbtCompound c;
    // Byte arrays hold unsigned bytes and print 255, whereas the Byte list below is signed and
    // prints -1.
    c.append("n", NbtValue::of<TagKind::ByteArray>({1, 255}));
    c.append("l", NbtValue::of<TagKind::List>(NbtList::of<TagKind::Byte>({-1, 2})));
    c.append("s", to_mutf8_owned("a\"b"));
    c.append("f", NbtValue::of<TagKind::Float>(1.0f));
    c.append("d", NbtValue::of<TagKind::Double>(0.25));
    c.append("e", NbtValue::of<TagKind::List>(NbtList{NbtList::Empty{}}));
    c.append("c", NbtValue::of<TagKind::Compound>({}));
    // Arrays inside a list print as bare brackets, since the list has already named the element
    // kind.
    c.append("ls", NbtValue::of<TagKind::List>(NbtList::of<TagKind::IntArray>({{1}, {}})));
    EXPECT_EQ(
        debug(c),
        "NbtCompound { values: [(m\"n\", ByteArray([1, 255])), (m\"l\", List(Byte([-1, 2]))), "
        "(m\"s\", String(m\"a\\\"b\")), (m\"f\", Float(1.0)), (m\"d\", Double(0.25)), (m\"e\", "
        "List(Empty)), "
        "(m\"c\", Compound(NbtCompound { values: [] })), (m\"ls\", List(IntArray([[1], []])))] }");
    // Names are quoted and escaped like strings; a name that is not modified
    // UTF-8 shows as the empty text it decodes to.
    NbtCompound names;
    names.append("a\"\\\x01\t", Int(1));
    names.values.emplace_back(Mutf8String::from_bytes(std::string_view("\xFF")), Int(2));
    EXPECT_EQ(debug(names),
              "NbtCompound { values: [(m\"a\\\"\\\\\\u{1}\\t\", Int(1)), (m\"\", Int(2))] }");
    EXPECT_EQ(debug(Int(3)), "Int(3)");
    EXPECT_EQ(debug(NbtList::of<TagKind::Int>({1, 2})), "Int([1, 2])");
    EXPECT_EQ(debug(std::optional<BaseNbt>{}), "None");
    EXPECT_EQ(debug(std::optional<BaseNbt>(BaseNbt{})),
              "Some(BaseNbt { name: m\"\", tag: NbtCompound { values: [] } })");

    // A large compound stays bounded when asked to.
    NbtCompound big;
    for (int i = 0; i < 10000; ++i)
        big.append("entry", NbtValue::of<TagKind::LongArray>({1, 2, 3}));
    const std::string cut = debug(big, 300);
    // The limit applies to the text before the mark, and the mark takes three bytes in UTF-8,
    // hence 300 + 3.
    EXPECT_LE(cut.size(), 300u + 3);
    EXPECT_EQ(cut.substr(cut.size() - 3), "…");
}

}  // namespace
}  // namespace nbt
