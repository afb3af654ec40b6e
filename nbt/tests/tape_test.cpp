/*
 * Checks the borrowed reader, which turns network NBT bytes into a tape of 64-bit words that is
 * then walked through tags, lists and compounds. Hand-built byte sequences pin down the word
 * layout, lookups, typed getters, read errors, the depth limit and the saturating element count.
 * Generated documents are then read by both the borrowed and the owned reader, and the converted
 * tape must equal the owned tree. A tag's span, its own word plus all words below it, is what lets
 * a walk step over a whole subtree.
 */
#include "nbt/tape.hpp"

#include "nbt/read.hpp"
#include "nbt/tests/generate.hpp"
#include "nbt/write.hpp"
#include "testing/bytes.hpp"

#include <gtest/gtest.h>

namespace nbt {
namespace {

using calyra_buf::Cursor;
using Bytes = quenk_testing::ByteWriter;

// Only for input that holds a present root: the result is dereferenced twice, once for the read
// outcome and once for the optional root. Pass consumed to learn where the reader stopped.
NbtTape parse(const std::vector<std::uint8_t>& bytes, std::size_t* consumed = nullptr) {
    Cursor c(bytes);
    auto tape = read_network_nbt_borrowed(c);
    EXPECT_TRUE(tape && *tape) << (tape ? "none" : tape.error().display());
    if (consumed) *consumed = c.position();
    return std::move(**tape);
}

TEST(Tape, SmallDocumentsAndTheirWords) {
    // An End id as the root is a successful read with no document. It takes one byte, so the 7
    // after it stays unread.
    std::vector<std::uint8_t> end{0, 7};
    Cursor e(end);
    auto none = read_network_nbt_borrowed(e);
    ASSERT_TRUE(none);
    EXPECT_FALSE(*none);
    EXPECT_EQ(e.position(), 1u);

    Bytes root_int;
    root_int.u8(3).u32(0xFFFFFFFE);
    NbtTape t1 = parse(root_int.bytes);
    ASSERT_EQ(t1.words().size(), 1u);
    EXPECT_EQ(t1.root().tape_kind(), 3);
    EXPECT_EQ(t1.root().as_int(), -2);
    // Getters don't convert between kinds: an Int asked for as a Long gives nullopt, though the
    // value would fit.
    EXPECT_EQ(t1.root().as_long(), std::nullopt);

    Bytes one_empty;
    one_empty.u8(10).nbt_entry(10, "").u8(0).u8(0);
    NbtTape t2 = parse(one_empty.bytes);
    // The three words are the root, the entry's name and the inner compound. The root spans all
    // three, while the empty compound at index 2 spans just itself.
    ASSERT_EQ(t2.words().size(), 3u);
    EXPECT_EQ(t2.root().span(), 3u);
    EXPECT_EQ(t2.words()[1] >> 56, 0u);  // the name word
    EXPECT_EQ(TapeTag(t2, 2).span(), 1u);

    Bytes end_list;
    // Elements of kind End take no bytes, so a count of 7 is accepted and reading stops after
    // kind, element kind and count: 1 + 1 + 4 = 6 bytes. The resulting word is zero, so the 7 is
    // not kept in it.
    end_list.u8(9).u8(0).u32(7).u8(0xEE);
    std::size_t consumed = 0;
    NbtTape t3 = parse(end_list.bytes, &consumed);
    ASSERT_EQ(t3.words().size(), 1u);
    EXPECT_EQ(t3.words()[0], 0u);
    EXPECT_EQ(consumed, 6u);
}

TEST(Tape, LookupsAndGetters) {
    Bytes b;
    b.u8(10);
    b.nbt_entry(3, "a").u32(1);
    // This inner "a" must stay invisible to a lookup in the root, which has to step over the whole
    // compound.
    b.nbt_entry(10, "skip").nbt_entry(8, "a").nbt_str("inner").u8(0);
    b.nbt_entry(3, "a").u32(2);  // the second of the name
    // The name is written by hand as kind 8, length 3, then x and C0 80, the modified UTF-8 form
    // of a NUL. The explicit 6 keeps the zero length byte from ending the literal early.
    b.raw(std::string_view("\x08\x00\x03x\xC0\x80", 6)).nbt_str("nul");
    b.nbt_entry(8, "s").nbt_str("\xC0\x80ok");
    b.nbt_entry(9, "f").u8(5).u32(2).u32(0x3FC00000).u32(0xBF800000);
    b.nbt_entry(9, "i").u8(3).u32(1).u32(7);
    b.nbt_entry(9, "l").u8(4).u32(1).u32(0).u32(9);
    b.nbt_entry(6, "d").u32(0x40000000).u32(0);
    b.u8(0);
    NbtTape tape = parse(b.bytes);
    TapeCompound root = *tape.root().as_compound();

    // With a repeated name the first entry wins, so this gives 1 and not 2.
    EXPECT_EQ(tape_compound_get(root, "a")->as_int(), 1);
    // Lookup takes ordinary text: the key holds a real NUL byte, yet it matches the encoded name.
    EXPECT_EQ(nbt_string_value(*tape_compound_get(root, std::string_view("x\0", 2))), "nul");
    EXPECT_EQ(nbt_string_value(*tape_compound_get(root, "s")), std::string("\0ok", 3));
    EXPECT_EQ(nbt_string_value(*tape_compound_get(root, "a")), std::nullopt);
    EXPECT_FALSE(tape_compound_get(root, "missing"));
    EXPECT_EQ(tape_compound_get(root, "d")->as_double(), 2.0);

    auto f = *tape_compound_get(root, "f")->as_list();
    EXPECT_EQ(float_list_from_borrowed(f), (std::vector<float>{1.5f, -1.0f}));
    auto i = *tape_compound_get(root, "i")->as_list();
    auto l = *tape_compound_get(root, "l")->as_list();
    // An int list can stand in for an int array and a long list for a long array, but not
    // crosswise: a list of another element kind gives nullopt and is not converted.
    EXPECT_EQ(int_array_from_borrowed(15, i), (std::vector<std::int32_t>{7}));
    EXPECT_EQ(int_array_from_borrowed(15, l), std::nullopt);
    EXPECT_EQ(long_array_from_borrowed(16, l), (std::vector<std::int64_t>{9}));
    EXPECT_EQ(long_array_from_borrowed(16, i), std::nullopt);
    EXPECT_EQ(float_list_from_borrowed(i), std::nullopt);

    std::vector<std::string> names;
    for (const auto& entry : root) names.emplace_back(entry.name);
    // Iteration yields both "a" entries, unlike a lookup, and does not descend: the "a" inside
    // "skip" is not among the nine.
    EXPECT_EQ(names.size(), 9u);
    EXPECT_EQ(names[1], "skip");
    EXPECT_EQ(debug(*tape_compound_get(root, "i")), "List(Int([7]))");
}

TEST(Tape, ErrorsAndDepth) {
    struct Case {
        Bytes bytes;
        NbtReadError error;
    };
    // Builds a root with the given number of compounds nested in it, then one End byte for each
    // open compound, the root included: hence levels + 1 zeros.
    auto nested = [](std::size_t levels) {
        Bytes b;
        b.u8(10);
        for (std::size_t i = 0; i < levels; ++i) b.nbt_entry(10, "");
        b.repeat(0, levels + 1);
        return b;
    };
    Bytes eof_entry, bad_kind, bad_elem, huge_array, huge_strings;
    eof_entry.u8(10).nbt_entry(3, "x").u8(1);
    bad_kind.u8(10).nbt_entry(13, "x");
    // The element kind is checked even when the count is zero.
    bad_elem.u8(9).u8(13).u32(0);
    // The count claims far more elements than the 16 bytes that follow, so the read must end in an
    // error rather than rely on the count.
    huge_array.u8(12).u32(0xFFFFFFFF).repeat(0, 16);
    huge_strings.u8(9).u8(8).u32(0xFFFFFFFF).nbt_str("a");
    const Case cases[] = {
        {eof_entry, NbtReadError::unexpected_eof()},
        {bad_kind, NbtReadError::unknown_tag_id(13)},
        {bad_elem, NbtReadError::unknown_tag_id(13)},
        {huge_array, NbtReadError::unexpected_eof()},
        {huge_strings, NbtReadError::unexpected_eof()},
        {nested(511), NbtReadError::max_depth_exceeded()},  // the 512th open container
        {Bytes{}, NbtReadError::unexpected_eof()},
    };
    for (const auto& tc : cases) {
        Cursor c(tc.bytes.bytes);
        auto r = read_network_nbt_borrowed(c);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error(), tc.error);
    }
    Bytes ok = nested(510);  // the root and 510 below it
    Cursor c(ok.bytes);
    auto r = read_network_nbt_borrowed(c);
    ASSERT_TRUE(r && *r);
    // The root takes one word and each nested compound two, its name and itself: 1 + 2 * 510 =
    // 1021.
    EXPECT_EQ((*r)->root().span(), 1u + 2 * 510);
}

TEST(Tape, ListOfListsCountSaturatesButIterationReachesEveryElement) {
    // One more element than the word's count bits can hold.
    constexpr std::uint32_t kCount = 16777216;
    Bytes b;
    b.u8(9).u8(9).u32(kCount);
    b.bytes.reserve(b.size() + std::size_t{kCount} * 5);
    // Each element is an empty list of element kind End: one kind byte and a four-byte count, the
    // 5 bytes reserved for above.
    for (std::uint32_t i = 0; i < kCount; ++i) b.u8(0).u32(0);
    NbtTape tape = parse(b.bytes);
    TapeList list = *tape.root().as_list();
    // The count stops at 2^24 - 1, one short of the real number, so it can't serve as a loop bound
    // here. The walk below ends at the list's own index plus span instead.
    EXPECT_EQ(list.size(), 16777215u);
    std::uint32_t walked = 0;
    const std::uint32_t last = list.tag().index() + list.tag().span();
    for (std::uint32_t i = list.tag().index() + 1; i < last; i += TapeTag(tape, i).span()) ++walked;
    EXPECT_EQ(walked, kCount);

    // Without the last byte the final element's count is incomplete, and the whole read must fail.
    b.bytes.pop_back();
    Cursor cut(b.bytes);
    EXPECT_EQ(read_network_nbt_borrowed(cut).error(), NbtReadError::unexpected_eof());
}

TEST(Tape, ConvertsToWhatTheOwnedReaderReads) {
    for (std::uint64_t seed = 0; seed < 300; ++seed) {
        // The offset gives seeds 1000 to 1299.
        testing_support::DocGenerator gen(seed + 1000);
        const NbtCompound doc = gen.compound();
        calyra_buf::WriteBuf b;
        ASSERT_TRUE(write_network_nbt(doc, b));
        b.push_back(0xEE);

        Cursor owned_cursor(b);
        auto owned = read_network_nbt(owned_cursor);
        ASSERT_TRUE(owned && *owned);
        Cursor tape_cursor(b);
        auto tape = read_network_nbt_borrowed(tape_cursor);
        ASSERT_TRUE(tape && *tape);
        EXPECT_EQ(tape_compound_to_owned(*(*tape)->root().as_compound()), (*owned)->tag) << seed;
        EXPECT_EQ(tape_cursor.position(), owned_cursor.position());

        // The body form, as the registry holder feeds it.
        calyra_buf::WriteBuf body;
        // The body has no leading kind byte, just the entries and the closing End, so it needs its
        // own read function. It still gives a tape with a compound as root.
        ASSERT_TRUE(write_nbt_compound(doc, body));
        Cursor body_cursor(body);
        auto from_body = read_compound_body_borrowed(body_cursor);
        ASSERT_TRUE(from_body);
        EXPECT_EQ(tape_tag_to_owned(from_body->root()), NbtValue::of<TagKind::Compound>(doc));
        EXPECT_TRUE(body_cursor.at_end());
    }
}

}  // namespace
}  // namespace nbt
