/*
 * Exercises Identifier from several sides: how text splits into namespace and path, how two
 * spellings compare, what is fed to the hash, and what goes over the wire. One theme runs through
 * the tests: an identifier without a namespace keeps its short stored text, yet prints, compares
 * and hashes as if minecraft had been written. The hash tests rebuild the expected value with
 * SipHasher13, and the hasher is checked on its own against a known vector.
 */
#include "registries/identifier.hpp"
#include "registries/siphash.hpp"

#include "calyra-buf/varint.hpp"

#include <gtest/gtest.h>

#include <vector>

using registries::Identifier;

namespace {

struct Case {
    std::string_view input;
    std::string_view stored;
    // Index of the separating colon within the stored text, where 0 means no namespace. For "::x"
    // the stored text is ":x" with index 0, so the colon that is left belongs to the path.
    std::size_t colon;
    std::string_view ns;
    std::string_view path;
    std::string_view printed;
};

TEST(Identifier, ParsesAsGiven) {
    const Case cases[] = {
        {"minecraft:stone", "minecraft:stone", 9, "minecraft", "stone", "minecraft:stone"},
        {"stone", "stone", 0, "minecraft", "stone", "minecraft:stone"},
        {":stone", "stone", 0, "minecraft", "stone", "minecraft:stone"},
        // Only the leading colon goes; the second stays in the path.
        {":a:b", "a:b", 0, "minecraft", "a:b", "minecraft:a:b"},
        {"ns:a:b", "ns:a:b", 2, "ns", "a:b", "ns:a:b"},
        {"::x", ":x", 0, "minecraft", ":x", "minecraft::x"},
        {"ns:", "ns:", 2, "ns", "", "ns:"},
        {"", "", 0, "minecraft", "", "minecraft:"},
        {"Foo:Bar Baz", "Foo:Bar Baz", 3, "Foo", "Bar Baz", "Foo:Bar Baz"},
    };
    for (const auto& c : cases) {
        const Identifier id(c.input);
        SCOPED_TRACE(c.input);
        EXPECT_EQ(id.text(), c.stored);
        EXPECT_EQ(id.colon_index(), c.colon);
        EXPECT_EQ(id.ns(), c.ns);
        EXPECT_EQ(id.path(), c.path);
        EXPECT_EQ(id.to_string(), c.printed);
        EXPECT_EQ(fmt::format("{}", id), c.printed);
        // The size must count the implied namespace too: "stone" prints as 10 + 5 = 15 bytes
        // although only 5 are stored.
        EXPECT_EQ(id.printed_size(), c.printed.size());
    }
}

TEST(Identifier, EqualityAndHashAgree) {
    // The first stores "minecraft:stone" and the other two store "stone", so comparing the stored
    // texts alone would call them different.
    const Identifier a("minecraft:stone"), b("stone"), c(":stone");
    const Identifier upper("Minecraft:stone"), upper_path("STONE"), other("other:stone");
    // All ordered pairs are compared, each identifier with itself included, so equality is checked
    // in both directions.
    for (const auto* x : {&a, &b, &c})
        for (const auto* y : {&a, &b, &c}) {
            EXPECT_EQ(*x, *y);
            EXPECT_EQ(registries::hash_identifier(1, 2, *x), registries::hash_identifier(1, 2, *y));
        }
    for (const auto* x : {&upper, &upper_path, &other}) {
        EXPECT_NE(a, *x);
        // Unequal values may share a hash in general; with the fixed keys 1 and 2 the result is
        // the same on each run.
        EXPECT_NE(registries::hash_identifier(1, 2, a), registries::hash_identifier(1, 2, *x));
    }
    // The hash depends on the keys.
    EXPECT_NE(registries::hash_identifier(1, 2, a), registries::hash_identifier(2, 1, a));
}

TEST(Identifier, HashIsSipHash13OfTheDescribedStream) {
    registries::SipHasher13 h(7, 9);
    h.write("other");
    // 0xFF occurs in no valid UTF-8, so it marks where a part ends: "ab" then "c" cannot give the
    // same stream as "a" then "bc".
    h.write_u8(0xFF);
    h.write("thing");
    h.write_u8(0xFF);
    EXPECT_EQ(registries::hash_identifier(7, 9, Identifier("other:thing")), h.finish());

    // The default namespace is left out of the stream even when it is spelled out. That lets
    // "stone" and "minecraft:stone" share a hash.
    registries::SipHasher13 m(7, 9);
    m.write("stone");
    m.write_u8(0xFF);
    EXPECT_EQ(registries::hash_identifier(7, 9, Identifier("minecraft:stone")), m.finish());
}

TEST(SipHash, ReferenceVectorAndStreaming) {
    // The example of the SipHash paper: key 00..0f, message 00..0e.
    std::vector<std::uint8_t> msg(15);
    for (int i = 0; i < 15; ++i) msg[i] = static_cast<std::uint8_t>(i);
    // The key bytes 00..07 and 08..0f, each read as a little-endian word.
    const std::uint64_t k0 = 0x0706050403020100ULL, k1 = 0x0f0e0d0c0b0a0908ULL;
    registries::SipHasher24 whole(k0, k1);
    // Fifteen bytes make one full word and seven pending bytes, which finish() joins with the
    // length 15 in the top byte.
    whole.write(msg);
    EXPECT_EQ(whole.finish(), 0xa129ca6149be45e5ULL);

    // Writing in pieces gives the same hash as writing at once.
    for (std::size_t split = 0; split <= msg.size(); ++split) {
        // Split 3, for example, leaves three bytes pending, so the second write takes five to
        // complete the word and keeps seven. Splits 0 and 15 cover an empty write.
        registries::SipHasher13 a(k0, k1), b(k0, k1);
        a.write(msg);
        b.write(std::span(msg).first(split));
        b.write(std::span(msg).subspan(split));
        EXPECT_EQ(a.finish(), b.finish());
    }
}

}  // namespace

namespace {

calyra_buf::Cursor cursor_of(const std::vector<std::uint8_t>& bytes) {
    return calyra_buf::Cursor(bytes);
}

TEST(IdentifierWire, ReadsAndWritesThePrintedForm) {
    // 0x05 is the length of the text. The trailing 0x42 belongs to whatever follows and must stay
    // unread, hence position 1 + 5 = 6.
    const std::vector<std::uint8_t> in = {0x05, 's', 't', 'o', 'n', 'e', 0x42};
    auto cur = cursor_of(in);
    auto id = registries::read_identifier(cur);
    ASSERT_TRUE(id);
    EXPECT_FALSE(id->has_namespace());
    EXPECT_EQ(id->text(), "stone");
    EXPECT_EQ(cur.position(), 6u);

    calyra_buf::WriteBuf out;
    ASSERT_TRUE(registries::write_identifier(*id, out));
    // The length is 15, not 5, because the namespace is written out even though the identifier was
    // read without one.
    std::vector<std::uint8_t> expected = {0x0F};
    for (char ch : std::string_view("minecraft:stone"))
        expected.push_back(static_cast<std::uint8_t>(ch));
    EXPECT_EQ(out, expected);
}

TEST(IdentifierWire, ReadErrorsPassOn) {
    // The prefix promises five bytes and only two follow.
    const std::vector<std::uint8_t> short_text = {0x05, 's', 't'};
    auto cur = cursor_of(short_text);
    auto r = registries::read_identifier(cur);
    ASSERT_FALSE(r);
    EXPECT_TRUE(r.error().is<calyra_buf::buf_error::UnexpectedEof>());

    // 0xC3 opens a two-byte sequence, and 0x28 is not a continuation byte.
    const std::vector<std::uint8_t> bad_utf8 = {0x02, 0xC3, 0x28};
    auto cur2 = cursor_of(bad_utf8);
    auto r2 = registries::read_identifier(cur2);
    ASSERT_FALSE(r2);
    EXPECT_TRUE(r2.error().is<calyra_buf::buf_error::InvalidUtf8>());

    // Running out before the length is a different error from running out inside the text.
    const std::vector<std::uint8_t> empty;
    auto cur3 = cursor_of(empty);
    auto r3 = registries::read_identifier(cur3);
    ASSERT_FALSE(r3);
    EXPECT_TRUE(r3.error().is<calyra_buf::buf_error::Io>());
}

TEST(IdentifierWire, RefusesAPrintedFormOverTheLimit) {
    // 32757 path bytes print as exactly 32767 with "minecraft:" in front.
    const Identifier fits(std::string(32757, 'a'));
    const Identifier too_long(std::string(32758, 'a'));
    // The buffer starts with one byte so that the test can tell appending from overwriting.
    calyra_buf::WriteBuf out(1, 0x99);
    ASSERT_TRUE(registries::write_identifier(fits, out));
    // One byte was there before, and a VarInt of 32767 takes three bytes because two hold only up
    // to 16383.
    EXPECT_EQ(out.size(), 1 + 3 + 32767u);

    out.assign(1, 0x99);
    auto r = registries::write_identifier(too_long, out);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().length, 32768u);
    EXPECT_EQ(r.error().max, 32767u);
    // A refused write leaves the buffer as it was, with no length prefix left behind.
    EXPECT_EQ(out, calyra_buf::WriteBuf(1, 0x99));

    // An identifier read from the wire may be longer than it can be written.
    std::vector<std::uint8_t> wire;
    // GCC 12 takes the first insert into an empty vector for a write past its end.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#endif
    calyra_buf::write_varint_u32(40000, wire);
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
    wire.insert(wire.end(), 40000, 'b');
    auto cur = cursor_of(wire);
    auto long_id = registries::read_identifier(cur);
    ASSERT_TRUE(long_id);
    calyra_buf::WriteBuf back;
    EXPECT_FALSE(registries::write_identifier(*long_id, back));
    EXPECT_TRUE(back.empty());
}

}  // namespace
