/*
 * NBT values written by hand are read with proxy_read_nbt, and either the resulting tree or the
 * error is checked. The tag is handed over separately, so the bytes start with the value itself,
 * without a tag or root name. Limits on depth and length are tested from both sides, since too
 * strict a limit would refuse valid packets.
 */
#include "client-net/proxy/nbt_tree.hpp"
#include "client-net/tests/bytes.hpp"

#include <gtest/gtest.h>

namespace {

using namespace client_net::proxy;
using client_net::NbtTree;
using client_net::testing::Bytes;
using client_net::testing::Writer;

tl::expected<NbtTree, NbtError> read(const Bytes& b, std::uint8_t tag) {
    calyra_buf::Cursor c(b);
    return proxy_read_nbt(c, tag, 0);
}

Bytes nested_compounds(int levels) {
    // `levels` compounds inside the outer one's value, each under name "a".
    Writer w;
    // Each round opens one compound: tag 10 and the name "a".
    for (int i = 0; i < levels; ++i) w.u8(10).nbt_str("a");
    // One end byte more than there were openings, because the outer compound's tag is passed to
    // read() and not written here. Two levels need three zeros.
    for (int i = 0; i <= levels; ++i) w.u8(0);
    return w.b;
}

TEST(ProxyNbt, EveryErrorHasItsText) {
    struct Case {
        const char* what;
        std::uint8_t tag;
        Bytes bytes;
        std::string_view text;
    };
    // With three bytes left, a claim of 64 merely runs out of data, while 65 is already refused by
    // its count. The lead byte F0 is an error because modified UTF-8 has no four-byte sequences.
    const Case cases[] = {
        {"int cut short", 3, {0, 0, 1}, "NBT kesik"},
        {"string past the end", 8, Writer().be(10, 2).raw({'a', 'b', 'c', 'd'}).b,
         "NBT metni kesik"},
        {"lead byte F0", 8, Writer().be(1, 2).raw({0xF0}).b, "NBT metninde bozuk karakter"},
        {"sequence cut by the string end", 8, Writer().be(1, 2).raw({0xC3}).b,
         "NBT metninde bozuk karakter"},
        {"negative array length", 7, Writer().be(0x80000000u, 4).b, "NBT'de eksi uzunluk"},
        {"65 bytes claimed, 3 left", 7, Writer().i32(65).raw({1, 2, 3}).b,
         "NBT'de olanaksız uzunluk"},
        {"64 bytes claimed, 3 left", 7, Writer().i32(64).raw({1, 2, 3}).b, "NBT kesik"},
        {"typed-less list of one", 9, Writer().u8(0).i32(1).b, "NBT listesinin türü yok"},
        {"tag 13", 13, {}, "NBT'de bilinmeyen tür"},
        {"unknown tag in a compound", 10, Writer().u8(13).nbt_str("x").b, "NBT'de bilinmeyen tür"},
        {"513 levels", 10, nested_compounds(513), "NBT çok derin"},
        {"compound without end", 10, Writer().u8(1).nbt_str("b").u8(5).b, "NBT kesik"},
    };
    for (const Case& c : cases) {
        auto r = read(c.bytes, c.tag);
        // error() may be asked for only when there is no value, hence ASSERT and not EXPECT.
        ASSERT_FALSE(r) << c.what;
        EXPECT_EQ(nbt_error_text(r.error()), c.text) << c.what;
    }
}

TEST(ProxyNbt, LimitsLetTheLargestValidInputsThrough) {
    // The counterpart of the 513 levels above: 512 is the deepest nesting that is accepted.
    EXPECT_TRUE(read(nested_compounds(512), 10));
    // Element type 0 is valid only while the list is empty; with a count of one it is an error.
    auto empty_list = read(Writer().u8(0).i32(0).b, 9);
    ASSERT_TRUE(empty_list);
    EXPECT_TRUE(empty_list->list()->empty());
    // 100 claimed with 20 left passes the length check (8 x 20), then runs out.
    auto r = read(Writer().i32(100).zeros(20).b, 11);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), NbtError::truncated);
}

TEST(ProxyNbt, ModifiedUtf8BecomesUtf8) {
    struct Case {
        Bytes bytes;
        std::string want;
    };
    // C0 80 is the zero character, and its expected string needs an explicit length because a
    // plain literal would end there. A lone surrogate becomes U+FFFD. A pair is joined: ED A0 BD
    // is D83D, ED B8 80 is DE00, together U+1F600, four bytes in UTF-8.
    const Case cases[] = {
        {{0xC0, 0x80}, std::string("\0", 1)},
        {{0xED, 0xA0, 0x80}, "\xEF\xBF\xBD"},
        {{0xED, 0xA0, 0xBD, 0xED, 0xB8, 0x80}, "\xF0\x9F\x98\x80"},
        {{'o', 'k'}, "ok"},
        {{0xC3, 0xBC}, "\xC3\xBC"},
    };
    for (const Case& c : cases) {
        // The length prefix counts encoded bytes, not characters.
        auto r = read(Writer().be(c.bytes.size(), 2).bytes(c.bytes).b, 8);
        ASSERT_TRUE(r);
        EXPECT_EQ(*r->string(), c.want);
    }
}

TEST(ProxyNbt, ReadsEveryKindInWireOrder) {
    Writer w;
    w.u8(1).nbt_str("b").u8(0xFF);
    w.u8(2).nbt_str("s").be(0x8000, 2);
    w.u8(4).nbt_str("l").be(5, 8);
    w.u8(6).nbt_str("d").be(0x3FF0000000000000ull, 8);
    // Type and count stand once in front; the two ints follow bare.
    w.u8(9).nbt_str("li").u8(3).i32(2).i32(7).i32(-1);
    w.u8(12).nbt_str("la").i32(1).be(9, 8);
    w.u8(7).nbt_str("ba").i32(2).u8(0xFF).u8(1);
    w.u8(1).nbt_str("b").u8(2);
    w.u8(0);
    auto r = read(w.b, 10);
    ASSERT_TRUE(r);
    const auto& e = *r->compound();
    // Eight entries from seven different names, because the second "b" is kept.
    ASSERT_EQ(e.size(), 8u);
    EXPECT_EQ(*e[0].value.as<std::int8_t>(), -1);
    EXPECT_EQ(*e[1].value.as<std::int16_t>(), -32768);
    EXPECT_EQ(*e[2].value.as<std::int64_t>(), 5);
    EXPECT_EQ(*e[3].value.as<double>(), 1.0);
    EXPECT_EQ(e[4].value.list()->size(), 2u);
    EXPECT_EQ(e[5].value.as<std::vector<std::int64_t>>()->front(), 9);
    EXPECT_EQ(*e[6].value.as<std::vector<std::int8_t>>(), (std::vector<std::int8_t>{-1, 1}));
    // A repeated name is a second entry; lookup takes the first.
    EXPECT_EQ(*r->get("b")->as<std::int8_t>(), -1);
    EXPECT_EQ(e[7].value.kind(), NbtTree::Kind::Byte);
}

}  // namespace
