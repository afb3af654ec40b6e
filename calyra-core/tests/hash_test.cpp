/*
 * Pins the CRC-32C routines and the component hashes built on them to fixed values. A component
 * hash is the checksum of a byte stream that the component functions feed into a hasher, so many
 * tests spell that stream out by hand and compare its crc32c with the hasher's result. Lists and
 * maps go through SeqHasher and MapHasher, which write into the outer hasher and must be finished
 * before its value is taken. The last test shows that NBT values hash to the same numbers as the
 * plain values they hold.
 */
#include "calyra-core/component_hash.hpp"
#include "calyra-core/crc32c.hpp"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

using namespace calyra_core;

namespace {

TEST(Crc32c, CheckValueAndStreaming) {
    // 0xE3069283 is the published check value of CRC-32C for these nine digits.
    EXPECT_EQ(crc32c("123456789"), 0xE3069283u);
    EXPECT_EQ(crc32c(""), 0u);

    std::vector<std::uint8_t> data(1000);
    // The byte counter wraps from 255 to 0, so the 1000 bytes run through the full range several
    // times.
    std::iota(data.begin(), data.end(), std::uint8_t{7});
    const std::uint32_t whole = crc32c_update_table(0, data);
    // The checksum of the first part is the starting value for the second. Splits 0 and 1000 leave
    // one part empty, and 7, 8 and 9 fall on both sides of an eight-byte word.
    for (std::size_t split : {0, 1, 7, 8, 9, 500, 999, 1000}) {
        const std::span<const std::uint8_t> all(data);
        EXPECT_EQ(crc32c_update_table(crc32c_update_table(0, all.first(split)), all.subspan(split)),
                  whole);
        EXPECT_EQ(crc32c_update(crc32c_update(0, all.first(split)), all.subspan(split)), whole);
    }
    if (crc32c_hardware_available()) {
        for (std::size_t n = 0; n <= 64; ++n) {
            // Skipping three bytes moves the start off a word boundary, and lengths 0 to 64 give
            // each possible tail after whole eight-byte words. The nonzero starting value shows
            // that both routines treat an earlier checksum alike.
            const auto part = std::span<const std::uint8_t>(data).subspan(3, n);
            EXPECT_EQ(crc32c_update_hardware(0x12345678, part),
                      crc32c_update_table(0x12345678, part))
                << n;
        }
    }
}

std::uint32_t hash_int(std::int32_t v) {
    return component_hash_of([&](ComponentHasher& h) { component_hash_int(h, v); });
}

TEST(ComponentHash, PrimitiveExamples) {
    ComponentHasher empty;
    // An absent optional still feeds something of its own, so its callback is never needed here; a
    // present one, further down, adds no wrapper around the value.
    component_hash_option(empty, std::optional<int>{}, [](ComponentHasher&, int) {});
    EXPECT_EQ(empty.finish(), 0xA016D052u);
    EXPECT_EQ(hash_int(1), 0x5D50D71Cu);
    EXPECT_EQ(hash_int(0), 0x80157DA4u);
    EXPECT_EQ(component_hash_of([](ComponentHasher& h) { component_hash_bool(h, true); }),
              0xC336CEC2u);
    EXPECT_EQ(component_hash_of([](ComponentHasher& h) { component_hash_bool(h, false); }),
              0x315D4DC1u);
    EXPECT_EQ(component_hash_of([](ComponentHasher& h) { component_hash_str(h, "abc"); }),
              0x1BB9D8C1u);
    EXPECT_EQ(component_hash_of([](ComponentHasher& h) { component_hash_str(h, ""); }),
              0x6050C314u);
    // The stream of "abc" as the table spells it.
    const std::uint8_t abc[] = {0x0C, 0x03, 0, 0, 0, 0x61, 0, 0x62, 0, 0x63, 0};
    EXPECT_EQ(crc32c(abc), 0x1BB9D8C1u);

    // Present optional: the value's own stream.
    ComponentHasher some;
    component_hash_option(some, std::optional<int>{1},
                          [](ComponentHasher& h, int v) { component_hash_int(h, v); });
    EXPECT_EQ(some.finish(), 0x5D50D71Cu);

    // Floats hash as bit patterns: 0.0 and -0.0 differ.
    EXPECT_NE(component_hash_of([](ComponentHasher& h) { component_hash_float(h, 0.0f); }),
              component_hash_of([](ComponentHasher& h) { component_hash_float(h, -0.0f); }));
}

TEST(ComponentHash, StringsCountUtf16Units) {
    // U+1F600 is two code units: D83D DE00.
    const std::uint8_t stream[] = {0x0C, 0x03, 0, 0, 0, 'a', 0, 0x3D, 0xD8, 0x00, 0xDE};
    EXPECT_EQ(
        component_hash_of([](ComponentHasher& h) { component_hash_str(h, "a\xF0\x9F\x98\x80"); }),
        crc32c(stream));
    // U+00E9 takes two bytes in UTF-8 but is one UTF-16 unit, so the length is 1.
    const std::uint8_t e_acute[] = {0x0C, 0x01, 0, 0, 0, 0xE9, 0x00};
    EXPECT_EQ(component_hash_of([](ComponentHasher& h) { component_hash_str(h, "\xC3\xA9"); }),
              crc32c(e_acute));
}

TEST(ComponentHash, ListsMapsAndPositions) {
    auto list_of = [](std::vector<std::int32_t> values) {
        return component_hash_of([&](ComponentHasher& h) {
            // The element count is given up front, and finish has to run before component_hash_of
            // takes the checksum.
            SeqHasher seq(h, std::nullopt, values.size());
            for (auto v : values) seq.element_int(v);
            seq.finish();
        });
    };
    EXPECT_EQ(list_of({}), 0x8A1A0212u);
    EXPECT_EQ(list_of({1}), 0xC465E4F9u);

    EXPECT_EQ(component_hash_of([](ComponentHasher& h) { MapHasher().finish(h); }), 0xC574B4C8u);
    EXPECT_EQ(component_hash_of([](ComponentHasher& h) {
                  MapHasher m;
                  m.field("abc", [](ComponentHasher& v) { component_hash_int(v, 1); });
                  m.finish(h);
              }),
              0xFAA8C6A5u);

    // Order of fields does not matter; an absent optional field does.
    auto record = [](bool reversed, bool with_absent) {
        return component_hash_of([&](ComponentHasher& h) {
            MapHasher m;
            auto a = [&] { m.field("a", [](ComponentHasher& v) { component_hash_int(v, 1); }); };
            auto b = [&] { m.field("b", [](ComponentHasher& v) { component_hash_str(v, "x"); }); };
            auto c = [&] { m.field("c", [](ComponentHasher& v) { component_hash_long(v, -5); }); };
            if (reversed)
                c(), b(), a();
            else
                a(), b(), c();
            if (with_absent)
                m.field("d", [](ComponentHasher& v) {
                    component_hash_option(v, std::optional<int>{}, [](ComponentHasher&, int) {});
                });
            m.finish(h);
        });
    };
    EXPECT_EQ(record(false, false), record(true, false));
    EXPECT_NE(record(false, false), record(false, true));

    EXPECT_EQ(component_hash_of([](ComponentHasher& h) {
                  component_hash_block_pos(h, {1, 2, 3});
              }),
              0x5306D838u);
    // Block positions are not hashed as a list of ints: the three coordinates go in raw, as
    // little-endian 32-bit numbers between the tags 0x10 and 0x11.
    const std::uint8_t pos_stream[] = {0x10, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 0x11};
    EXPECT_EQ(crc32c(pos_stream), 0x5306D838u);

    // Identifiers hash as their full text.
    EXPECT_EQ(
        component_hash_of([](ComponentHasher& h) {
            component_hash_identifier(h, registries::Identifier("stone"));
        }),
        component_hash_of([](ComponentHasher& h) { component_hash_str(h, "minecraft:stone"); }));

    // A global position is the record of "dimension" and "pos".
    const GlobalPos gp{registries::Identifier("the_end"), {1, 2, 3}};
    // The fields are added here with "pos" first, which is harmless because field order does not
    // affect the result.
    const std::uint32_t expected = component_hash_of([&](ComponentHasher& h) {
        MapHasher m;
        m.field("pos", [](ComponentHasher& v) { component_hash_block_pos(v, {1, 2, 3}); });
        m.field("dimension",
                [](ComponentHasher& v) { component_hash_str(v, "minecraft:the_end"); });
        m.finish(h);
    });
    EXPECT_EQ(component_hash_of([&](ComponentHasher& h) { component_hash_global_pos(h, gp); }),
              expected);

    // A long array feeds 18, the raw longs, 19.
    const std::uint8_t long_stream[] = {18, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 19};
    EXPECT_EQ(component_hash_of([](ComponentHasher& h) {
                  SeqHasher seq(h, "calyra:long_array", 1);
                  seq.element_long(-1);
                  seq.finish();
              }),
              crc32c(long_stream));
}

}  // namespace

#include "nbt/value.hpp"

namespace {

TEST(ComponentHash, NbtValues) {
    using nbt::NbtValue;
    using nbt::TagKind;
    auto hash = [](const NbtValue& v) {
        return component_hash_of([&](ComponentHasher& h) { component_hash_nbt_value(h, v); });
    };
    EXPECT_EQ(hash(NbtValue::of<TagKind::Int>(1)), 0x5D50D71Cu);
    // This one-entry compound gives the hash of the bare Int 1, while the one below with the key
    // "abc" hashes as a map with one field.
    nbt::NbtCompound lone;
    lone.append("", NbtValue::of<TagKind::Int>(1));
    EXPECT_EQ(hash(NbtValue::of<TagKind::Compound>(lone)), 0x5D50D71Cu);
    // An int array and a list of ints with the same elements share one hash, so the NBT container
    // kind is not part of the stream.
    EXPECT_EQ(hash(NbtValue::of<TagKind::IntArray>({1})), 0xC465E4F9u);
    EXPECT_EQ(hash(NbtValue::of<TagKind::List>(nbt::NbtList::of<TagKind::Int>({1}))), 0xC465E4F9u);
    // A list without an element type hashes like the empty int list in the test above.
    EXPECT_EQ(hash(NbtValue::of<TagKind::List>(nbt::NbtList{nbt::NbtList::Empty{}})), 0x8A1A0212u);
    EXPECT_EQ(hash(nbt::to_mutf8_owned("abc")), 0x1BB9D8C1u);
    nbt::NbtCompound one;
    one.append("abc", NbtValue::of<TagKind::Int>(1));
    EXPECT_EQ(hash(NbtValue::of<TagKind::Compound>(one)), 0xFAA8C6A5u);
    EXPECT_EQ(hash(NbtValue::of<TagKind::Compound>({})), 0xC574B4C8u);
    // Entry order does not matter.
    nbt::NbtCompound ab, ba;
    ab.append("a", NbtValue::of<TagKind::Byte>(1));
    ab.append("b", nbt::to_mutf8_owned("x"));
    ba.append("b", nbt::to_mutf8_owned("x"));
    ba.append("a", NbtValue::of<TagKind::Byte>(1));
    EXPECT_EQ(hash(NbtValue::of<TagKind::Compound>(ab)), hash(NbtValue::of<TagKind::Compound>(ba)));
    // A byte array is a list of byte hashes.
    const std::uint32_t b7 =
        component_hash_of([](ComponentHasher& h) { component_hash_byte(h, -1); });
    std::vector<std::uint8_t> stream = {4};
    // Each element's 32-bit hash enters the list stream as four bytes, lowest first, between the
    // tags 4 and 5.
    for (int i = 0; i < 4; ++i) stream.push_back(static_cast<std::uint8_t>(b7 >> (8 * i)));
    stream.push_back(5);
    EXPECT_EQ(hash(NbtValue::of<TagKind::ByteArray>({0xFF})), crc32c(stream));
}

}  // namespace
