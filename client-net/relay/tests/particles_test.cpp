// Particle views: from the level-particles packet's bytes, its decoded
// record and the entity particles of the session core.
#include "client-net/relay/particles.hpp"
#include "calyra-entity/particle/particle.hpp"
#include "calyra-inventory/components/records.hpp"
#include "calyra-inventory/patch.hpp"
#include "calyra-protocol/packets/game/misc.hpp"
#include "registries/registry.hpp"
#include "testing/bytes.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace client_net::relay {
namespace {

namespace components = calyra_inventory::components;
using Body = quenk_testing::ByteWriter;
using registries::Item;
using registries::ParticleKind;

// The registry number that the packet carries as a VarInt in front of a particle's options.
std::uint32_t kind_id(ParticleKind k) {
    return registries::registry_id(k);
}

// The fixed fields of a level-particles body with the given count, position
// (1, 2, 3), spread (0.5, 0.25, 0.125) and speed 0.75.
Body particle_head(std::int32_t count) {
    Body b;
    // The two leading bytes are override_limiter, set here, and always_show, clear. The head is 2
    // + 3 * 8 + 4 * 4 + 4 = 46 bytes long and the kind's VarInt must follow it.
    b.u8(1).u8(0).f64(1).f64(2).f64(3).f32(0.5f).f32(0.25f).f32(0.125f).f32(0.75f).i32(count);
    return b;
}

// Puts each case's kind and options behind the same head. Options that are cut short, empty or not
// read must give Bare options under the right kind name, not a failed packet.
TEST(ParticlePacket, OptionsPerKind) {
    const std::uint32_t stone = registries::registry_id(Item::Stone);
    // The view expected for two stones with no component changes; the model is the item's own
    // name.
    ItemView stone_view;
    stone_view.item = "minecraft:stone";
    stone_view.count = 2;
    stone_view.model = "minecraft:stone";
    struct Case {
        const char* what;
        Body options;
        ParticleView view;
    };
    // An item is its count, its id and then its component patch, where two zero bytes mean nothing
    // added and nothing removed. Count 0 ends the item at once. The broken patch announces one
    // added component and stops. The trail cut short has two of its three coordinates. Kind 100000
    // is not in the registry and takes the name minecraft:angry_villager.
    const Case cases[] = {
        {"dust",
         Body().varint(kind_id(ParticleKind::Dust)).i32(0xFF0000).f32(1.5f),
         {"minecraft:dust", particle_options::Dust{0xFF0000, 1.5f}}},
        {"transition",
         Body().varint(kind_id(ParticleKind::DustColorTransition)).i32(1).i32(2).f32(3),
         {"minecraft:dust_color_transition", particle_options::DustTransition{1, 2, 3}}},
        {"tinted leaves",
         Body().varint(kind_id(ParticleKind::TintedLeaves)).i32(-1),
         {"minecraft:tinted_leaves", particle_options::Tint{-1}}},
        {"flash",
         Body().varint(kind_id(ParticleKind::Flash)).i32(0x80FFFFFF),
         {"minecraft:flash", particle_options::Tint{static_cast<std::int32_t>(0x80FFFFFF)}}},
        {"block crumble",
         Body().varint(kind_id(ParticleKind::BlockCrumble)).varint(300),
         {"minecraft:block_crumble", particle_options::FromBlock{300}}},
        {"falling dust",
         Body().varint(kind_id(ParticleKind::FallingDust)).varint(1),
         {"minecraft:falling_dust", particle_options::FromBlock{1}}},
        {"item",
         Body().varint(kind_id(ParticleKind::Item)).varint(2).varint(stone).u8(0).u8(0),
         {"minecraft:item", particle_options::FromItem{stone_view}}},
        {"item count 0",
         Body().varint(kind_id(ParticleKind::Item)).varint(0),
         {"minecraft:item", particle_options::Bare{}}},
        {"item of air",
         Body().varint(kind_id(ParticleKind::Item)).varint(2).varint(0).u8(0).u8(0),
         {"minecraft:item", particle_options::Bare{}}},
        {"item with a broken patch",
         Body().varint(kind_id(ParticleKind::Item)).varint(1).varint(stone).u8(1),
         {"minecraft:item", particle_options::Bare{}}},
        {"trail",
         Body().varint(kind_id(ParticleKind::Trail)).f64(4).f64(5).f64(6).i32(0x00FF00).varint(20),
         {"minecraft:trail", particle_options::Trail{{4, 5, 6}, 0x00FF00, 20}}},
        {"trail cut short",
         Body().varint(kind_id(ParticleKind::Trail)).f64(4).f64(5),
         {"minecraft:trail", particle_options::Bare{}}},
        {"vibration, not read",
         Body().varint(kind_id(ParticleKind::Vibration)).varint(0).i64(7),
         {"minecraft:vibration", particle_options::Bare{}}},
        {"unknown kind",
         Body().varint(100000),
         {"minecraft:angry_villager", particle_options::Bare{}}},
    };
    for (const Case& c : cases) {
        // A count of 9 is plainly not a default, so the checks below show that the head was really
        // read.
        Body body = particle_head(9);
        body.raw(c.options.bytes);
        auto spawn = read_particle_packet(body.bytes);
        // ASSERT leaves the whole test, so the cases after a failing one do not run.
        ASSERT_TRUE(spawn) << c.what;
        EXPECT_EQ(spawn->particle, c.view) << c.what;
        // The fixed fields survive options that do not read.
        EXPECT_EQ(spawn->count, 9) << c.what;
        EXPECT_EQ(spawn->position.z, 3.0) << c.what;
        EXPECT_EQ(spawn->max_speed, 0.75f) << c.what;
    }
}

// A flame has no options, so the body ends with the kind and cutting its last byte already damages
// the kind itself.
TEST(ParticlePacket, FixedFields) {
    Body body = particle_head(-5);
    body.varint(kind_id(ParticleKind::Flame));
    auto spawn = read_particle_packet(body.bytes);
    ASSERT_TRUE(spawn);
    ParticleSpawn expected;
    expected.particle = {"minecraft:flame", particle_options::Bare{}};
    expected.position = {1, 2, 3};
    expected.x_dist = 0.5f;
    expected.y_dist = 0.25f;
    expected.z_dist = 0.125f;
    expected.max_speed = 0.75f;
    // The body says -5; a negative count is reported as 0.
    expected.count = 0;
    expected.override_limiter = true;
    expected.always_show = false;
    EXPECT_EQ(*spawn, expected);

    // Cut inside the count, before the kind, inside the kind's VarInt, or empty.
    const std::vector<std::uint8_t>& whole = body.bytes;
    // The count fills bytes 42 to 45 of the head, so a length of 44 leaves two of its four bytes.
    // These cuts must reject the packet, unlike cuts in the options, which only give Bare.
    for (std::size_t len : {std::size_t{0}, std::size_t{1}, std::size_t{44}, whole.size() - 1})
        EXPECT_FALSE(read_particle_packet(std::span(whole).first(len))) << len;
    Body long_kind = particle_head(1);
    // 0x80 has the continuation bit set and no byte after it, so the VarInt has no end and the
    // kind cannot be known.
    long_kind.u8(0x80);
    EXPECT_FALSE(read_particle_packet(long_kind.bytes));
}

TEST(ParticleEvent, EntityParticleValues) {
    using calyra_entity::particle::ColorParticle;
    using calyra_entity::particle::DustParticle;
    using calyra_entity::particle::ItemParticle;
    using calyra_entity::particle::Particle;

    // The same view types as from the packet's bytes, here made from the entity particle: the
    // unsigned colour becomes a signed tint with the same bits.
    auto tint =
        parse_particle_event(Particle{ParticleKind::EntityEffect, ColorParticle{{0x80FF0000}}});
    ASSERT_TRUE(tint);
    EXPECT_EQ(*tint, (ParticleView{"minecraft:entity_effect",
                                   particle_options::Tint{static_cast<std::int32_t>(0x80FF0000)}}));

    auto dust = parse_particle_event(Particle{ParticleKind::Dust, DustParticle{{0xFF0000}, 1.5f}});
    EXPECT_EQ(dust->options, ParticleOptions(particle_options::Dust{0xFF0000, 1.5f}));

    calyra_inventory::ItemStack stick(Item::Stick, 1);
    // Gives the stick a component change, so the item takes the path with a patch that is not
    // empty and must still come out as FromItem.
    stick.data().patch_mut().set(components::Damage{1});
    auto item = parse_particle_event(Particle{ParticleKind::Item, ItemParticle{std::move(stick)}});
    const auto* from_item = std::get_if<particle_options::FromItem>(&item->options);
    ASSERT_NE(from_item, nullptr);
    EXPECT_EQ((*from_item->item).item, "minecraft:stick");

    // A default ItemParticle holds an empty stack, which gives Bare options just as count 0 and
    // air do in the packet.
    auto empty_item = parse_particle_event(Particle{ParticleKind::Item, ItemParticle{}});
    EXPECT_EQ(empty_item->options, ParticleOptions(particle_options::Bare{}));

    auto plain = parse_particle_event(Particle{ParticleKind::Heart, {}});
    EXPECT_EQ(*plain, (ParticleView{"minecraft:heart", particle_options::Bare{}}));
}

// The record reaches the relay already decoded, so this goes through particle_spawn_from_packet
// and not the byte reader; both must give the same ParticleSpawn.
TEST(ParticleEvent, DecodedPacketRecord) {
    calyra_protocol::packets::game::ClientboundLevelParticles record;
    // Only always_show is set, the reverse of particle_head, so between them the tests would
    // notice the two flags being swapped.
    record.always_show = true;
    record.pos = {1, 2, 3};
    record.x_dist = 0.5f;
    record.max_speed = 2;
    record.count = 12;
    // from_id returns an optional; state 1 must come back as the plain number in FromBlock.
    record.particle = {ParticleKind::Block,
                       calyra_entity::particle::BlockParticle{*blocks::BlockState::from_id(1)}};
    auto spawn = particle_spawn_from_packet(record);
    ASSERT_TRUE(spawn);
    EXPECT_EQ(spawn->particle, (ParticleView{"minecraft:block", particle_options::FromBlock{1}}));
    EXPECT_EQ(spawn->count, 12);
    EXPECT_TRUE(spawn->always_show);
    EXPECT_FALSE(spawn->override_limiter);
    EXPECT_EQ(spawn->position.y, 2.0);
    EXPECT_EQ(spawn->x_dist, 0.5f);

    // A count that was negative on the wire.
    record.count = 0xFFFFFFFBu;
    EXPECT_EQ(particle_spawn_from_packet(record)->count, 0);
}

}  // namespace
}  // namespace client_net::relay
