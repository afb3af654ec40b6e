/*
 * Decodes hand-written packets with the particle reader and checks the writer against it. One
 * table drives the main test: each entry is decoded, compared by kind, options and bytes consumed,
 * written out and decoded again, then cut short to see the read fail. The other tests cover a
 * block state id that does not exist, lists whose count exceeds or matches the data, and the
 * readable descriptions.
 */
#include "calyra-entity/particle/particle.hpp"

#include "calyra-buf/primitives.hpp"
#include "calyra-buf/varint.hpp"
#include "calyra-core/describe.hpp"

#include <gtest/gtest.h>

namespace calyra_entity::particle {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The position is stored before the result is returned, whether or not the read succeeded, so it
// tells how far the reader got.
calyra_buf::BufResult<Particle> read(const Bytes& bytes, std::size_t* consumed = nullptr) {
    calyra_buf::Cursor c(bytes);
    auto r = read_particle(c);
    if (consumed) *consumed = c.position();
    return r;
}

TEST(ReadParticle, KindsAndOptions) {
    struct Case {
        Bytes bytes;
        ParticleKind kind;
        Particle::Options options;
        std::size_t consumed;
    };
    // Numbers are big-endian: 0x3F 0x80 0 0 is the float 1.0, and 0 0 1 0 is the colour 256. The
    // entries that consume 1 byte carry a spare 0x01 that must stay unread. 0x7D is 125, one past
    // the last kind id.
    const Case cases[] = {
        {{0x15, 0, 0, 0, 0xFF, 0x3F, 0x80, 0, 0},
         ParticleKind::Dust,
         DustParticle{RgbColor{255}, 1.0f},
         9},
        {{0x7D, 0x01}, ParticleKind::AngryVillager, {}, 1},
        {{0x00, 0x01}, ParticleKind::AngryVillager, {}, 1},
        {{0x38, 0x01}, ParticleKind::Trail, {}, 1},
        {{0x01, 0x01}, ParticleKind::Block, BlockParticle{*blocks::BlockState::from_id(1)}, 2},
        {{0x07, 0, 0, 0, 3}, ParticleKind::Geyser, GeyserParticle{3}, 5},
        {{0x09, 0, 0, 0, 3, 0x40, 0, 0, 0},
         ParticleKind::GeyserPoof,
         GeyserBaseParticle{3, 2.0f},
         9},
        {{0x16, 0, 0, 0, 1, 0, 0, 0, 2, 0x3F, 0, 0, 0},
         ParticleKind::DustColorTransition,
         DustColorTransitionParticle{RgbColor{1}, RgbColor{2}, 0.5f},
         13},
        {{0x1C, 0, 0, 1, 0}, ParticleKind::EntityEffect, ColorParticle{RgbColor{256}}, 5},
        {{0x2D, 0x3F, 0x80, 0, 0}, ParticleKind::SculkCharge, SculkChargeParticle{1.0f}, 5},
        {{0x70, 0x05}, ParticleKind::Shriek, ShriekParticle{5}, 2},
        {{0x36, 0x00}, ParticleKind::Item, ItemParticle{}, 2},
        // Vibration: source kind 0 and 7 are blocks (8 bytes), 1 an entity.
        {{0x37, 0x00, 0, 0, 0, 0, 0, 0, 0, 0x40, 0x0A},
         ParticleKind::Vibration,
         VibrationParticle{VibrationSource{calyra_core::BlockPos{0, 64, 0}}, 10},
         11},
        {{0x37, 0x07, 0, 0, 0, 0, 0, 0, 0, 0x40, 0x0A},
         ParticleKind::Vibration,
         VibrationParticle{VibrationSource{calyra_core::BlockPos{0, 64, 0}}, 10},
         11},
        {{0x37, 0x01, 0x2A, 0x3F, 0x80, 0, 0, 0x0A},
         ParticleKind::Vibration,
         VibrationParticle{
             VibrationSource{VibrationSource::Entity{calyra_core::MinecraftEntityId{42}, 1.0f}},
             10},
         8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.bytes));
        std::size_t consumed = 0;
        auto p = read(c.bytes, &consumed);
        ASSERT_TRUE(p) << p.error().display();
        EXPECT_EQ(p->kind, c.kind);
        EXPECT_EQ(p->options, c.options) << calyra_core::description(*p);
        EXPECT_EQ(consumed, c.consumed);
        // What the writer makes of it reads back as the same particle.
        Bytes written;
        // The written bytes are not compared with the input, because different inputs can give one
        // particle: 0x7D and 0x00 both become AngryVillager, and source kinds 0 and 7 both become
        // a block.
        ASSERT_TRUE(write_particle(*p, written));
        auto again = read(written);
        ASSERT_TRUE(again) << again.error().display();
        EXPECT_EQ(*again, *p);
        // Each shorter prefix, 1 to 8 bytes for the 9-byte Dust entry, must fail and leave the
        // cursor at its end. One-byte entries skip the loop.
        for (std::size_t n = 1; n < c.consumed; ++n) {
            calyra_buf::Cursor cut(c.bytes.data(), n);
            EXPECT_FALSE(read_particle(cut)) << calyra_core::description(*p) << " cut at " << n;
            EXPECT_TRUE(cut.at_end());
        }
    }
}

TEST(ReadParticle, InvalidBlockStateFails) {
    Bytes bytes{0x01};
    // The VarInt is complete, so the failure comes from looking up the id and not from running out
    // of data.
    calyra_buf::write_varint_u32(40000, bytes);
    auto r = read(bytes);
    ASSERT_FALSE(r);
    EXPECT_TRUE(r.error().is<calyra_buf::buf_error::UnexpectedEnumVariant>());
}

TEST(ReadParticleList, ClaimedCountBeyondTheData) {
    Bytes bytes;
    calyra_buf::write_varint_u32(1000000, bytes);
    // Two particles of one byte each follow a count of a million, so the third read finds no data
    // and the whole list fails.
    bytes.insert(bytes.end(), {0x03, 0x38});
    calyra_buf::Cursor c(bytes);
    auto r = read_particle_list(c);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().display(), "failed to fill whole buffer");

    Bytes two{0x02, 0x03, 0x70, 0x01};
    calyra_buf::Cursor c2(two);
    auto ok = read_particle_list(c2);
    ASSERT_TRUE(ok);
    ASSERT_EQ(ok->size(), 2u);
    EXPECT_EQ((*ok)[1].options, Particle::Options{ShriekParticle{1}});
}

TEST(Particle, Descriptions) {
    EXPECT_EQ(calyra_core::description(*read({0x15, 0, 0, 0, 0xFF, 0x3F, 0x80, 0, 0})),
              "Dust(DustParticle { color: RgbColor { value: 255 }, scale: 1.0 })");
    EXPECT_EQ(calyra_core::description(*read({0x00})), "AngryVillager");
    // The position prints as the Entity it holds, with no VibrationSource wrapper around it.
    EXPECT_EQ(calyra_core::description(*read({0x37, 0x01, 0x2A, 0x3F, 0x80, 0, 0, 0x0A})),
              "Vibration(VibrationParticle { position: Entity { id: eid(42), y_offset: 1.0 }, "
              "ticks: 10 })");
}

}  // namespace
}  // namespace calyra_entity::particle
