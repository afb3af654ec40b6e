/*
 * Feeds hand-written byte sequences to the NBT readers and checks the decoded values, the exact
 * errors and where the cursor stops. The cursor position matters as much as the value: it shows
 * how much of the input a reader consumed before it returned or gave up. The cases cover the root
 * forms, the tag kinds, malformed or truncated input, storage use and the nesting limit. Helper
 * functions near the end build deeply nested input for the limit test.
 */
#include "nbt/read.hpp"

#include "testing/bytes.hpp"

#include <gtest/gtest.h>

namespace nbt {
namespace {

using calyra_buf::Cursor;
using Bytes = quenk_testing::ByteWriter;

TEST(NbtRead, EmptyBufferIsUnexpectedEofEverywhere) {
    // Cursors made without a buffer have no bytes to read, and each reader gets its own so that no
    // call affects the next.
    Cursor a, b, c, d;
    EXPECT_EQ(read_network_nbt(a).error(), NbtReadError::unexpected_eof());
    EXPECT_EQ(read_named_nbt_compound(b).error(), NbtReadError::unexpected_eof());
    EXPECT_EQ(read_network_nbt_tag(c).error().display(), "Unexpected end of data");
    EXPECT_EQ(read_nbt_compound(d).error().display(), "Unexpected end of data");
    // A position past the end reads the same way.
    std::vector<std::uint8_t> one{10};
    Cursor past(one, 5);
    EXPECT_EQ(read_network_nbt(past).error(), NbtReadError::unexpected_eof());
}

// The readers treat the same root differently: read_network_nbt takes a compound or End,
// read_network_nbt_tag takes a value of any kind except End, and read_nbt_compound wants a
// compound.
TEST(NbtRead, RootForms) {
    // The 0xEE after End is a marker: a position of 1 proves that nothing behind the End byte was
    // consumed.
    std::vector<std::uint8_t> end{0, 0xEE};
    Cursor c(end);
    auto none = read_network_nbt(c);
    // Two layers are checked: the read succeeded, and the optional it returned is empty.
    ASSERT_TRUE(none);
    EXPECT_FALSE(*none);
    EXPECT_EQ(c.position(), 1u);

    Cursor single(end);
    auto e = read_network_nbt_tag(single).error();
    EXPECT_EQ(e, NbtReadError::unknown_tag_id(0));
    EXPECT_EQ(e.display(), "Unknown tag id 0");
    Cursor as_compound(end);
    auto ce = read_nbt_compound(as_compound).error();
    // read_nbt_compound reports through the buffer error type, so the NBT error arrives wrapped
    // inside it.
    EXPECT_EQ(ce, calyra_buf::BufReadError(NbtReadError::unknown_tag_id(0)));
    EXPECT_EQ(ce.debug(), "Nbt { source: UnknownTagId(0) }");

    // A complete, empty String value, so the failure comes from the root kind and not from missing
    // data.
    std::vector<std::uint8_t> string_root{8, 0, 0};
    Cursor s(string_root);
    auto ie = read_network_nbt(s).error();
    EXPECT_EQ(ie.display(), "Invalid root type 8");
    EXPECT_EQ(ie.debug(), "InvalidRootType(8)");

    Bytes int_root;
    int_root.u8(3).u32(7).u8(0xEE);
    Cursor i(int_root.bytes);
    auto ie2 = read_nbt_compound(i);
    ASSERT_FALSE(ie2);
    EXPECT_EQ(ie2.error(), calyra_buf::custom_error("Expected compound tag"));
    // The kind byte and the four value bytes are consumed before the value is rejected for not
    // being a compound.
    EXPECT_EQ(i.position(), 5u);

    Bytes named;
    // A named root has its name between the kind byte and the entries. The entry value 0xFF reads
    // back as -1 because Byte is signed.
    named.u8(10).nbt_str("root").nbt_entry(1, "b").u8(0xFF).u8(0).u8(0xEE);
    Cursor n(named.bytes);
    auto base = read_named_nbt_compound(n);
    ASSERT_TRUE(base && *base);
    EXPECT_EQ((*base)->name.bytes(), "root");
    ASSERT_EQ((*base)->tag.values.size(), 1u);
    EXPECT_EQ(*(*base)->tag.values[0].second.get_if<TagKind::Byte>(), -1);
    EXPECT_EQ(n.position(), named.size() - 1);  // just after the End byte

    // A short string that ends the data is not read past (the buffer is
    // exactly its size, so the sanitizer sees any over-read).
    const std::vector<std::uint8_t> last{8, 0, 2, 'h', 'i'};
    // The declared length of 2 ends exactly at the end of the buffer.
    Cursor l(last);
    auto hi = read_network_nbt_tag(l);
    ASSERT_TRUE(hi);
    EXPECT_EQ(hi->get_if<TagKind::String>()->bytes(), "hi");
}

// Entries are written in kind order, so the value at index i must have kind i + 1.
TEST(NbtRead, EveryTagKindInACompound) {
    Bytes b;
    b.u8(10);
    b.nbt_entry(1, "byte").u8(0x80);
    b.nbt_entry(2, "short").u16(0xFFFE);
    // Values are chosen to expose sign and byte order mistakes: 0xFFFE must become -2, and
    // 0x01020304 has four different bytes.
    b.nbt_entry(3, "int").u32(0x01020304);
    b.nbt_entry(4, "long").u32(0xFFFFFFFF).u32(0xFFFFFFFF);
    // 0x3FC00000 is the IEEE 754 pattern of 1.5f; the eight bytes of the next entry are that of
    // 2.0.
    b.nbt_entry(5, "float").u32(0x3FC00000);
    b.nbt_entry(6, "double").u32(0x40000000).u32(0);
    b.nbt_entry(7, "bytes").u32(2).u8(1).u8(255);
    b.nbt_entry(8, "string").nbt_str("hi");
    b.nbt_entry(9, "list").u8(3).u32(2).u32(1).u32(2);
    b.nbt_entry(10, "compound").nbt_entry(1, "x").u8(5).u8(0);
    // The trailing 0 closes this inner compound; the root has its own End byte further down.
    b.nbt_entry(11, "ints").u32(2).u32(0xFFFFFFFF).u32(3);
    b.nbt_entry(12, "longs").u32(1).u32(0).u32(9);
    b.u8(0);
    Cursor c(b.bytes);
    auto doc = read_network_nbt(c);
    // The message asks for the error only when there is one, since the assertion can also fail on
    // an empty optional.
    ASSERT_TRUE(doc && *doc) << (doc ? "" : doc.error().display());
    const auto& v = (*doc)->tag.values;
    ASSERT_EQ(v.size(), 12u);
    for (std::size_t i = 0; i < 12; ++i)
        EXPECT_EQ(static_cast<int>(v[i].second.kind()), static_cast<int>(i + 1));
    EXPECT_EQ(*v[0].second.get_if<TagKind::Byte>(), -128);
    EXPECT_EQ(*v[1].second.get_if<TagKind::Short>(), -2);
    EXPECT_EQ(*v[2].second.get_if<TagKind::Int>(), 0x01020304);
    EXPECT_EQ(*v[3].second.get_if<TagKind::Long>(), -1);
    EXPECT_EQ(*v[4].second.get_if<TagKind::Float>(), 1.5f);
    EXPECT_EQ(*v[5].second.get_if<TagKind::Double>(), 2.0);
    EXPECT_EQ(*v[6].second.get_if<TagKind::ByteArray>(), (ByteArray{1, 255}));
    EXPECT_EQ(v[7].second.get_if<TagKind::String>()->bytes(), "hi");
    EXPECT_EQ(*v[8].second.get_if<TagKind::List>()->get_if<TagKind::Int>(),
              (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(v[9].second.get_if<TagKind::Compound>()->values.size(), 1u);
    EXPECT_EQ(*v[10].second.get_if<TagKind::IntArray>(), (IntArray{-1, 3}));
    EXPECT_EQ(*v[11].second.get_if<TagKind::LongArray>(), (LongArray{9}));
    EXPECT_TRUE(c.at_end());
}

TEST(NbtRead, ListsOfEveryElementKind) {
    Bytes b;
    // If the count of 5 were honoured, the reader would look for elements that are not there.
    b.u8(9).u8(0).u32(5);  // End lists carry a count that means nothing
    Cursor c(b.bytes);
    auto empty = read_network_nbt_tag(c);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->get_if<TagKind::List>()->kind(), TagKind::End);
    EXPECT_EQ(c.position(), 6u);  // the root kind byte, element kind and count

    Bytes nested;
    // Inner lists carry no kind byte of their own, because the outer list states it once; each
    // starts directly with its element kind and count.
    nested.u8(9).u8(9).u32(3);
    nested.u8(1).u32(0);  // an empty list of bytes, distinct from Empty
    nested.u8(8).u32(2).nbt_str("a").nbt_str("");
    // Two compounds: the first holds one Int and its End byte, the second is nothing but an End
    // byte.
    nested.u8(10).u32(2).nbt_entry(3, "i").u32(1).u8(0).u8(0);
    Cursor n(nested.bytes);
    auto lists = read_network_nbt_tag(n);
    ASSERT_TRUE(lists) << lists.error().display();
    const auto& ls = *lists->get_if<TagKind::List>()->get_if<TagKind::List>();
    ASSERT_EQ(ls.size(), 3u);
    EXPECT_EQ(ls[0], NbtList::of<TagKind::Byte>({}));
    EXPECT_EQ(ls[1].get_if<TagKind::String>()->at(0).bytes(), "a");
    EXPECT_EQ(ls[2].get_if<TagKind::Compound>()->size(), 2u);
    EXPECT_TRUE(n.at_end());

    Bytes bad_kind;
    // 13 is the first value past LongArray. The count is 0, so the kind is rejected even though no
    // element would be read.
    bad_kind.u8(9).u8(13).u32(0);
    Cursor bk(bad_kind.bytes);
    EXPECT_EQ(read_network_nbt_tag(bk).error(), NbtReadError::unknown_tag_id(13));
}

TEST(NbtRead, MalformedEntries) {
    Bytes kind13;
    kind13.u8(10).nbt_entry(13, "abc").u8(0);
    Cursor c(kind13.bytes);
    EXPECT_EQ(read_network_nbt(c).error(), NbtReadError::unknown_tag_id(13));
    // Kind byte of the root, then kind, name length and the three name bytes of the entry: 7 in
    // total. An unknown kind is thus reported after the name has been read.
    EXPECT_EQ(c.position(), 1u + 1 + 2 + 3);  // the name was consumed

    // Huge claimed counts with little data fail at once, reserving nothing.
    const std::uint8_t kinds[] = {7, 11, 12};
    for (std::uint8_t kind : kinds) {
        Bytes huge;
        huge.u8(kind).u32(0xFFFFFFFF).repeat(0, 10);
        Cursor h(huge.bytes);
        EXPECT_EQ(read_network_nbt_tag(h).error(), NbtReadError::unexpected_eof());
        EXPECT_EQ(h.position(), 5u) << int(kind);  // just after the count
    }
    // The ten zero bytes would parse as ten empty compounds, so a position of 6 shows that the
    // count is checked against the remaining data before the first element is read.
    for (std::uint8_t elem = 1; elem <= 12; ++elem) {
        Bytes list;
        list.u8(9).u8(elem).u32(0xFFFFFFFF).repeat(0, 10);
        Cursor l(list.bytes);
        EXPECT_EQ(read_network_nbt_tag(l).error(), NbtReadError::unexpected_eof()) << int(elem);
        EXPECT_EQ(l.position(), 6u) << int(elem);
    }

    Bytes dup;
    dup.u8(10).nbt_entry(1, "a").u8(1).nbt_entry(1, "a").u8(2).u8(0);
    Cursor d(dup.bytes);
    auto doc = read_network_nbt(d);
    ASSERT_TRUE(doc && *doc);
    // Entries with equal names are both kept, in input order, rather than the later one replacing
    // the earlier.
    ASSERT_EQ((*doc)->tag.values.size(), 2u);
    EXPECT_EQ(*(*doc)->tag.values[1].second.get_if<TagKind::Byte>(), 2);

    // Every cut of a valid document fails.
    Bytes full;
    full.u8(10)
        .nbt_entry(9, "l")
        .u8(10)
        .u32(1)
        .nbt_entry(8, "s")
        .nbt_str("xy")
        .u8(0)
        .nbt_entry(11, "i")
        .u32(1)
        .u32(5)
        .u8(0);
    // The cut runs from 0 to one byte short of the whole, so even a document lacking just its
    // final End byte must fail. The cursor is given the shortened length while the buffer still
    // holds the rest.
    for (std::size_t cut = 0; cut < full.size(); ++cut) {
        Cursor part(full.bytes.data(), cut);
        EXPECT_FALSE(read_network_nbt(part)) << cut;
    }
}

// Storage is sized from what earlier compounds held, but an empty compound
// never takes any, however large the compound before it was.
TEST(NbtRead, EmptyCompoundsTakeNoStorage) {
    Bytes b;
    b.u8(10).nbt_entry(9, "l").u8(10).u32(3);
    for (int i = 0; i < 300; ++i) b.nbt_entry(1, "").u8(1);
    b.u8(0);
    // The first 0 ends the inner compound and the second ends the list element that holds it.
    b.nbt_entry(10, "inner").u8(0).u8(0);  // empty, after a compound of 300 entries
    b.u8(0);                               // the third element is empty too
    b.nbt_entry(10, "c").u8(0);
    b.u8(0);
    Cursor c(b.bytes);
    auto doc = read_network_nbt(c);
    ASSERT_TRUE(doc && *doc) << (doc ? "" : doc.error().display());
    const auto& list =
        *(*doc)->tag.values[0].second.get_if<TagKind::List>()->get_if<TagKind::Compound>();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].values.size(), 300u);
    EXPECT_EQ(list[1].values.size(), 1u);
    // Capacity is compared instead of size, because a vector can be empty and still own reserved
    // memory.
    EXPECT_EQ(list[1].values[0].second.get_if<TagKind::Compound>()->values.capacity(), 0u);
    EXPECT_EQ(list[2].values.capacity(), 0u);
    EXPECT_EQ((*doc)->tag.values[1].second.get_if<TagKind::Compound>()->values.capacity(), 0u);
    EXPECT_TRUE(c.at_end());
}

// Containers nested `levels` deep below a root of the given form.
Bytes nested_compounds(bool with_root_kind, std::size_t levels) {
    Bytes b;
    if (with_root_kind) b.u8(10);
    for (std::size_t i = 0; i < levels; ++i) b.nbt_entry(10, "");
    // One End byte for each nested compound and one for the root.
    b.repeat(0, levels + 1);
    return b;
}

Bytes nested_lists(std::size_t total) {
    Bytes b;
    b.u8(9);
    // A total of 3 gives 9, then twice element kind 9 with count 1, then the innermost list with
    // kind End and count 0. The total includes the root.
    for (std::size_t i = 1; i < total; ++i) b.u8(9).u32(1);
    b.u8(0).u32(0);
    return b;
}

TEST(NbtRead, DepthLimit) {
    struct Case {
        Bytes bytes;
        bool network;
        bool ok;
    };
    // The limit is 512, but the two forms count differently. The network form leaves the root out,
    // so 512 compounds below it pass. The single-value form counts it, so 511 below it is the
    // most, and for lists the total of 512 already includes the root.
    const Case cases[] = {
        {nested_compounds(true, 512), true, true},  // the root and 512 below it
        {nested_compounds(true, 513), true, false},
        {nested_compounds(true, 511), false, true},  // the single-value root counts as depth 1
        {nested_compounds(true, 512), false, false},
        {nested_lists(512), false, true},
        {nested_lists(513), false, false},
    };
    for (const auto& tc : cases) {
        Cursor c(tc.bytes.bytes);
        if (tc.network) {
            auto r = read_network_nbt(c);
            EXPECT_EQ(r.has_value(), tc.ok);
            if (!tc.ok) {
                EXPECT_EQ(r.error(), NbtReadError::max_depth_exceeded());
            }
        } else {
            auto r = read_network_nbt_tag(c);
            EXPECT_EQ(r.has_value(), tc.ok);
            if (!tc.ok) {
                EXPECT_EQ(r.error(), NbtReadError::max_depth_exceeded());
                EXPECT_EQ(r.error().display(),
                          "Tried to read NBT tag with too high complexity, depth > 512");
            }
        }
        if (tc.ok) {
            EXPECT_TRUE(c.at_end());
        }
    }
}

TEST(NbtRead, ArrayBytes) {
    Bytes b;
    // A count of 2 with elements of 4 bytes asks for 8 bytes, which together with the count makes
    // 12.
    b.u32(2).u32(0xAABBCCDD).u32(1);
    Cursor c(b.bytes);
    auto span = read_array_bytes(c, 4);
    ASSERT_TRUE(span);
    EXPECT_EQ(span->size(), 8u);
    // The span points into the input just after the count, so the bytes are borrowed and the
    // buffer must outlive it.
    EXPECT_EQ(span->data(), b.bytes.data() + 4);
    // With 11 bytes the count can be read but the data is one byte short; with 3 bytes even the
    // count is incomplete.
    Cursor short_c(b.bytes.data(), 11);
    EXPECT_FALSE(read_array_bytes(short_c, 4));
    Cursor three(b.bytes.data(), 3);
    EXPECT_FALSE(read_array_bytes(three, 1));
}

}  // namespace
}  // namespace nbt
