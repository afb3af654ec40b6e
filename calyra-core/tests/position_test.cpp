/*
 * Covers block positions, vectors and game modes: how they hash, how they look on the wire and how
 * they print. Wire tests compare against bytes written out by hand and then cut the input short,
 * checking that the read fails and that the cursor has consumed what was there. The packed vector
 * tests check exact encodings first and then round trips, where only an error of one quantization
 * step is allowed.
 */
#include "calyra-core/position.hpp"

#include "calyra-buf/varint.hpp"
#include "platform/log/log.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <unordered_set>
#include <vector>

using namespace calyra_core;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Block positions near one another keep apart in full and spread over a
// power-of-two table's low bits; swapped coordinates are another key.
TEST(BlockPosHash, NearbyPositionsSpreadOverTheLowBits) {
    // The loops cover 16 * 16 * 16 = 4096 positions, and the mask 4095 keeps 12 bits, so there are
    // as many slots as keys. About 2589 filled slots are expected from an even spread; the bound
    // of 2400 leaves some margin.
    std::unordered_set<std::size_t> hashes;
    std::unordered_set<std::size_t> slots;
    for (std::int32_t x = -8; x < 8; ++x)
        for (std::int32_t y = -8; y < 8; ++y)
            for (std::int32_t z = -8; z < 8; ++z) {
                const std::size_t h = BlockPosHash{}({x, y, z});
                hashes.insert(h);
                slots.insert(h & 4095);
            }
    EXPECT_EQ(hashes.size(), 4096u);
    // A well-spread hash fills about 63 % of as many slots as keys.
    EXPECT_GT(slots.size(), 2400u);
    EXPECT_NE(BlockPosHash{}({1, 2, 0}), BlockPosHash{}({2, 1, 0}));
}

TEST(BlockPosWire, PacksAndWraps) {
    calyra_buf::WriteBuf out;
    write_block_pos({1, 2, 3}, out);
    // From the top the word holds x in 26 bits, z in 26 and y in 12. Here 1 << 38 gives the byte
    // 0x40, 3 << 12 gives 0x30 and y fills the last byte with 2.
    EXPECT_EQ(out, (Bytes{0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x30, 0x02}));

    const Bytes ones(8, 0xFF);
    calyra_buf::Cursor cur(ones);
    // Each field is sign-extended when unpacked, so all bits set means -1 three times.
    EXPECT_EQ(*read_block_pos(cur), (BlockPos{-1, -1, -1}));

    struct Row {
        BlockPos in, back;
    };
    // Coordinates outside their field lose the high bits without an error: x = 2^25 returns as
    // -2^25 and y = 2048 as -2048. The fourth row holds values at the ends of the ranges, which
    // survive unchanged.
    const Row rows[] = {
        {{33554432, 0, 0}, {-33554432, 0, 0}},
        {{0, 2048, 0}, {0, -2048, 0}},
        {{0, 0, -33554433}, {0, 0, 33554431}},
        {{-33554432, -2048, 33554431}, {-33554432, -2048, 33554431}},
        {{10, 64, -3}, {10, 64, -3}},
    };
    for (const auto& r : rows) EXPECT_EQ(unpack_block_pos(pack_block_pos(r.in)), r.back);

    const Bytes seven(7, 0);
    calyra_buf::Cursor short_cur(seven);
    auto r = read_block_pos(short_cur);
    ASSERT_FALSE(r);
    EXPECT_TRUE(r.error().is<calyra_buf::buf_error::Io>());
    EXPECT_EQ(short_cur.position(), 7u);
}

TEST(BlockPosWire, GlobalPosAndTriples) {
    // A length byte and "end" come first, then the same eight position bytes as above. The name
    // has no namespace and gets the minecraft one.
    Bytes in = {0x03, 'e', 'n', 'd', 0, 0, 0, 0x40, 0, 0, 0x30, 0x02};
    calyra_buf::Cursor cur(in);
    auto g = read_global_pos(cur);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->dimension, registries::Identifier("minecraft:end"));
    EXPECT_EQ(g->pos, (BlockPos{1, 2, 3}));

    in.pop_back();
    calyra_buf::Cursor short_cur(in);
    EXPECT_FALSE(read_global_pos(short_cur));
    EXPECT_EQ(short_cur.position(), in.size());

    // Three varints of one, five and two bytes: 1, then -1 as the full 32-bit pattern, then 128.
    const Bytes triple = {0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 0x80, 0x01};
    calyra_buf::Cursor tc(triple);
    EXPECT_EQ(*read_varint_triple(tc), (BlockPos{1, -1, 128}));
    // The second varint announces another byte that never comes.
    const Bytes cut = {0x01, 0x80};
    calyra_buf::Cursor cc(cut);
    EXPECT_FALSE(read_varint_triple(cc));
    EXPECT_EQ(cc.position(), 2u);

    const Bytes ints = {0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFE, 0, 0, 1, 0};
    calyra_buf::Cursor ic(ints);
    EXPECT_EQ(*read_i32_triple_be(ic), (BlockPos{1, -2, 256}));
    const Bytes eleven(11, 0);
    calyra_buf::Cursor ec(eleven);
    EXPECT_FALSE(read_i32_triple_be(ec));
    EXPECT_EQ(ec.position(), 11u);

    const Bytes doubles = {0x3F, 0xF0, 0, 0, 0,    0,    0, 0, 0x40, 0, 0, 0,
                           0,    0,    0, 0, 0xC0, 0x08, 0, 0, 0,    0, 0, 0};
    calyra_buf::Cursor dc(doubles);
    EXPECT_EQ(*read_vec3_f64_be(dc), (Vec3{1, 2, -3}));
    const Bytes d23(doubles.begin(), doubles.end() - 1);
    calyra_buf::Cursor dc2(d23);
    EXPECT_FALSE(read_vec3_f64_be(dc2));
    EXPECT_EQ(dc2.position(), 23u);
}

Bytes written(const PackedVec3& v) {
    calyra_buf::WriteBuf out;
    write_packed_vec3(v, out);
    return out;
}

TEST(PackedVec3, EncodesTheStatedExamples) {
    // The zero vector has a form of its own, one zero byte on the wire, and a vector as small as
    // 0.00003 falls into it as well.
    EXPECT_EQ(encode_packed_vec3({0, 0, 0}), PackedVec3{PackedVec3::Zero{}});
    EXPECT_EQ(written(encode_packed_vec3({0.00003, 0, 0})), Bytes{0x00});

    const PackedVec3 one = encode_packed_vec3({1, 0, 0});
    // The low two bits of 0xF1 are the scale, 1. Each component then takes 15 bits, where 0 to
    // 32766 spans -scale to +scale: x is 32766, while y and z are 16383, the exact middle, and so
    // decode to 0.
    EXPECT_EQ(one, (PackedVec3{PackedVec3::Normal{0xF1, 0xFF, 0x7FFEFFFF}}));
    EXPECT_EQ(written(one), (Bytes{0xF1, 0xFF, 0x7F, 0xFE, 0xFF, 0xFF}));
    EXPECT_EQ(decode_packed_vec3(one), (Vec3{1, 0, 0}));

    const PackedVec3 five = encode_packed_vec3({5, 0, 0});
    // A scale of 5 does not fit in two bits. The low bits keep 5 % 4 = 1, bit 2 marks the extended
    // form, and the rest, 5 / 4 = 1, follows as a varint in the seventh byte.
    EXPECT_EQ(five, (PackedVec3{PackedVec3::Extended{0xF5, 0xFF, 0x7FFEFFFF, 1}}));
    EXPECT_EQ(written(five).size(), 7u);
    EXPECT_EQ(decode_packed_vec3(five), (Vec3{5, 0, 0}));

    const PackedVec3 fours = encode_packed_vec3({4, 4, 4});
    const auto* four = std::get_if<PackedVec3::Extended>(&fours.value);
    ASSERT_NE(four, nullptr);
    // Scale 4 leaves the low two bits at 0, so only the marker bit 2 is set there, and the 1 in d
    // carries the whole scale.
    EXPECT_EQ(four->a, 0xF4);
    EXPECT_EQ(four->d, 1u);

    // NaN encodes as 0; a huge component is clamped before the scale is chosen.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(decode_packed_vec3(encode_packed_vec3({nan, 1, nan})), (Vec3{0, 1, 0}));
    const Vec3 huge = decode_packed_vec3(encode_packed_vec3({1e12, 0, -1e12}));
    // The limit is 4 * (2^32 - 1) + 3 = 2^34 - 1, the largest scale that two bits and a 32-bit
    // varint can hold together.
    EXPECT_EQ(huge.x, 17179869183.0);
    EXPECT_EQ(huge.z, -17179869183.0);
}

TEST(PackedVec3, RoundTripsWithinOneStep) {
    const Vec3 samples[] = {
        {0.5, -0.25, 0.125}, {-3.7, 2.2, 0.01}, {123.456, -77.0, 0.0}, {1e-3, 0, 0}};
    for (const Vec3& v : samples) {
        const PackedVec3 p = encode_packed_vec3(v);
        const Bytes wire = written(p);
        calyra_buf::Cursor cur(wire);
        const auto back = read_packed_vec3(cur);
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, p);
        EXPECT_EQ(cur.position(), wire.size());
        const Vec3 d = decode_packed_vec3(*back);
        const double m = std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)});
        // The scale is the largest magnitude rounded up, at least 1, and its range of twice that
        // width is divided into 32766 steps. For -3.7 the scale is 4 and a step is about 0.00024.
        const double step = 2.0 * std::max(1.0, std::ceil(m)) / 32766.0;
        EXPECT_NEAR(d.x, v.x, step);
        EXPECT_NEAR(d.y, v.y, step);
        EXPECT_NEAR(d.z, v.z, step);
    }
}

TEST(PackedVec3, ReadFailsAtEndOfData) {
    // The first input is one byte short of the six-byte form. The second has all six, but bit 2 of
    // its first byte calls for a varint that is missing. The third has no data at all.
    for (const Bytes& in : {Bytes{0x01, 0, 0, 0, 0}, Bytes{0x04, 0, 0, 0, 0, 0}, Bytes{}}) {
        calyra_buf::Cursor cur(in);
        auto r = read_packed_vec3(cur);
        ASSERT_FALSE(r);
        EXPECT_TRUE(r.error().is<calyra_buf::buf_error::Io>());
        EXPECT_EQ(cur.position(), in.size());
    }
}

TEST(GameMode, UnknownIdsAreSurvivalAndLogged) {
    // Only log records made while this object exists are captured, so it comes before the reads.
    platform::log::ScopedCapture capture(platform::log::Level::Debug);
    struct Row {
        Bytes in;
        GameMode mode;
    };
    const Row rows[] = {
        {{0x00}, GameMode::Survival},  {{0x01}, GameMode::Creative},
        {{0x02}, GameMode::Adventure}, {{0x03}, GameMode::Spectator},
        {{0x04}, GameMode::Survival},  {{0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, GameMode::Survival}};
    for (const auto& r : rows) {
        calyra_buf::Cursor cur(r.in);
        EXPECT_EQ(*read_game_mode(cur), r.mode);
    }
    // The four known ids must log nothing; the two records come from the ids 4 and 4294967295, the
    // latter being the unsigned reading of -1.
    EXPECT_EQ(capture.records().size(), 2u);
    EXPECT_TRUE(capture.contains(platform::log::Level::Debug, "calyra_core::game_type",
                                 "Unknown game mode id 4, defaulting to survival"));
    EXPECT_TRUE(capture.contains(platform::log::Level::Debug, "calyra_core::game_type",
                                 "Unknown game mode id 4294967295, defaulting to survival"));
    // An unfinished varint is an error and does not fall back to survival as an unknown id does.
    const Bytes cut = {0x80};
    calyra_buf::Cursor cur(cut);
    EXPECT_FALSE(read_game_mode(cur));
}

TEST(Texts, DisplayAndDebugForms) {
    EXPECT_EQ(block_pos_display({10, 64, -3}), "10 64 -3");
    EXPECT_EQ(block_pos_debug({10, 64, -3}), "BlockPos { x: 10, y: 64, z: -3 }");
    EXPECT_EQ(fmt::format("{}", BlockPos{1, 2, 3}), "1 2 3");
    EXPECT_EQ(vec3_display({1, 2.5, -0.25}), "1 2.5 -0.25");
    // Numbers print with the shortest digits that identify the double, never in exponent form, and
    // negative zero keeps its sign.
    EXPECT_EQ(vec3_display({1e20, 1e-7, 0.1}), "100000000000000000000 0.0000001 0.1");
    EXPECT_EQ(vec3_display({-2.5e17, 0, -0.0}), "-250000000000000000 0 -0");
    EXPECT_EQ(vec3_display({1, 2.5, -0.25}, 2), "1.00 2.50 -0.25");
    // 2.25 is exact in binary and lies halfway between 2.2 and 2.3; the tie goes to the even
    // digit.
    EXPECT_EQ(fmt::format("{:.1}", Vec3{1, 2.25, 3}), "1.0 2.2 3.0");
    EXPECT_EQ(fmt::format("{}", Vec3{0.1, 0.2, 0.30000000000000004}),
              "0.1 0.2 0.30000000000000004");
    EXPECT_EQ(minecraft_entity_id_debug({42}), "eid(42)");
    EXPECT_EQ(minecraft_entity_id_debug({-7}), "eid(-7)");
}

}  // namespace
