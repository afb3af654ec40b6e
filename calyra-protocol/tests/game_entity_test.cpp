// Entity packets: spawning, moving, teleporting and entity state.

#include "calyra-protocol/packets/game/entity.hpp"
#include "calyra-protocol/tests/game_decode.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace calyra_protocol::packets::game {
namespace {

using namespace test;

TEST(EntityPackets, SpawnAndMotion) {
    // The velocity has a varying length and sits before the rotations and the data value, so the
    // checks on those also show that the reader took the right number of velocity bytes.
    const auto spawn = [](const Body& velocity) {
        return Body()
            .varint(5)
            .uuid(0)
            .varint(157)
            .f64(1)
            .f64(2)
            .f64(3)
            .then(velocity)
            .u8(10)
            .u8(20)
            .u8(30)
            .varint(7);
    };
    // A velocity of zero is the single byte 0, with nothing after it.
    auto& still = record<ClientboundAddEntity>(spawn(Body().u8(0)));
    EXPECT_EQ(still.id, 5);
    EXPECT_EQ(registries::registry_id(still.entity_type), 157u);
    EXPECT_EQ(still.position, (Vec3{1, 2, 3}));
    EXPECT_TRUE(std::holds_alternative<calyra_core::PackedVec3::Zero>(still.movement.value));
    EXPECT_EQ(still.data, 7);
    // In 0x05 the bit 0x04 says that the scale continues in a varint after the six packed bytes.
    // If that 3 were not taken, x_rot would be 3 instead of 10 and data would be 30 instead of 7.
    auto& scaled = record<ClientboundAddEntity>(spawn(Body().u8(0x05).u8(1).i32(2).varint(3)));
    EXPECT_EQ(scaled.x_rot, 10);
    EXPECT_EQ(scaled.data, 7);
    // Type 157 is kept above, but 158 is out of range and becomes 0.
    EXPECT_EQ(registries::registry_id(record<ClientboundAddEntity>(Body()
                                                                       .varint(5)
                                                                       .uuid(0)
                                                                       .varint(158)
                                                                       .f64(0)
                                                                       .f64(0)
                                                                       .f64(0)
                                                                       .u8(0)
                                                                       .raw({0, 0, 0})
                                                                       .varint(0))
                                          .entity_type),
              0u);

    // Unknown actions fall back to the main hand swing, both for 6 and for 255, which takes two
    // varint bytes.
    for (auto [wire, want] :
         std::vector<std::pair<std::int64_t, AnimateAction>>{{1, AnimateAction::Hurt},
                                                             {6, AnimateAction::SwingMainHand},
                                                             {255, AnimateAction::SwingMainHand}})
        EXPECT_EQ(record<ClientboundAnimate>(Body().varint(1).varint(wire)).action, want);
    EXPECT_EQ(
        record<ClientboundPlayerLookAt>(Body().varint(2).f64(0).f64(0).f64(0).u8(0)).from_anchor,
        LookAnchor::Feet);

    // The source ids are optional and sent plus one: 0 means none and 1 means entity 0. Mixing
    // these up would name the wrong entity.
    auto& damage =
        record<ClientboundDamageEvent>(Body().varint(1).varint(2).varint(0).varint(1).u8(0));
    EXPECT_FALSE(damage.source_cause_id.has_value());
    EXPECT_EQ(damage.source_direct_id, std::optional<std::uint32_t>(0));

    Body many;
    // The count is above 65535, so it must not be cut to 16 bits. The ids stay below 100 and take
    // one byte each.
    many.varint(70000);
    for (int i = 0; i < 70000; ++i) many.varint(i % 100);
    EXPECT_EQ(record<ClientboundRemoveEntities>(many).entity_ids.size(), 70000u);
    // The count promises three ids but only two are there.
    EXPECT_EQ(failure<ClientboundRemoveEntities>(Body().varint(3).varint(1).varint(2)), kEof);

    const auto teleport = [](std::int32_t flags) {
        return Body()
            .varint(1)
            .f64(1)
            .f64(2)
            .f64(3)
            .f64(0)
            .f64(0)
            .f64(0)
            .f32(90)
            .f32(0)
            .i32(flags)
            .u8(2);
    };
    // 0xFFFFFE00 sets all bits except the low nine. Unknown bits are dropped, so no movement is
    // relative.
    auto& none = record<ClientboundTeleportEntity>(teleport(static_cast<std::int32_t>(0xFFFFFE00)));
    EXPECT_EQ(none.relative, RelativeMovements{});
    EXPECT_TRUE(none.on_ground);  // a bool byte of 2 is true
    // 0x1FF is exactly the nine known bits, one for each field.
    auto& all = record<ClientboundTeleportEntity>(teleport(0x1FF));
    EXPECT_EQ(all.relative,
              (RelativeMovements{true, true, true, true, true, true, true, true, true}));
}

TEST(EntityPackets, TeleportsApplyToPositionLookAndVelocity) {
    // The last pair is yaw 10 and pitch 120. With no relative flags the old position, velocity and
    // look are replaced and not added to.
    PositionMoveRotation change{{1, 2, 3}, {0.5, 0, 0}, {10, 120}};
    Vec3 pos{100, 100, 100}, vel{9, 9, 9};
    LookDirection look{0, 0};
    apply_position_move_rotation({}, change, pos, look, vel);
    EXPECT_EQ(pos, (Vec3{1, 2, 3}));
    EXPECT_EQ(vel, (Vec3{0.5, 0, 0}));
    EXPECT_EQ(look.y_rot, 10);
    EXPECT_EQ(look.x_rot, 90);  // pitch clamped

    RelativeMovements keep{};
    // The turn applied to the velocity is the difference between the old and the new look.
    // Relative look flags with a change of 0 leave the look at 30 and 10, so there is no turn.
    // Without them the look would go to 0 and 0 and the velocity would be rotated.
    keep.rotate_delta = keep.delta_x = keep.delta_y = keep.delta_z = true;
    keep.y_rot = keep.x_rot = true;
    PositionMoveRotation same{{0, 0, 0}, {0, 0, 0}, {0, 0}};
    Vec3 p2{}, v2{1, 2, 3};
    LookDirection l2{30, 10};
    apply_position_move_rotation(keep, same, p2, l2, v2);
    EXPECT_EQ(v2, (Vec3{1, 2, 3}));  // sine 0, cosine 1 exactly

    // Yaw goes from 0 to an absolute 90, so a velocity along x ends up along z. The comparison
    // needs a tolerance because the cosine of 90 degrees does not come out as exactly 0, and the
    // sign of z is left open.
    PositionMoveRotation turn{{0, 0, 0}, {0, 0, 0}, {90, 0}};
    Vec3 p3{}, v3{1, 0, 0};
    LookDirection l3{0, 0};
    RelativeMovements rotate{};
    rotate.rotate_delta = rotate.delta_x = rotate.delta_y = rotate.delta_z = true;
    apply_position_move_rotation(rotate, turn, p3, l3, v3);
    EXPECT_NEAR(v3.x, 0, 1e-6);
    EXPECT_NEAR(std::abs(v3.z), 1, 1e-6);
}

TEST(EntityPackets, EntityState) {
    // The items have no count; index 0xFF ends them, so here the list is empty.
    EXPECT_TRUE(record<ClientboundSetEntityData>(Body().varint(1).u8(0xFF)).packed_items.empty());
    // Index 0 is sent twice with different types. Both items are kept in the order they came, and
    // the later one does not replace the first.
    auto& twice = record<ClientboundSetEntityData>(
        Body().varint(1).u8(0).varint(0).u8(7).u8(0).varint(1).varint(300).u8(0xFF));
    ASSERT_EQ(twice.packed_items.size(), 2u);
    EXPECT_EQ(std::get<std::int8_t>(twice.packed_items[0].value.value), 7);
    EXPECT_EQ(std::get<std::int32_t>(twice.packed_items[1].value.value), 300);
    // Running out of bytes does not end the list: without the 0xFF the reader asks for another
    // index and fails.
    EXPECT_EQ(failure<ClientboundSetEntityData>(Body().varint(1).u8(0).varint(0).u8(1)), kEof);
    // Type 20 is a pose; value 99 is out of range and is stored as 0.
    auto& pose =
        record<ClientboundSetEntityData>(Body().varint(1).u8(6).varint(20).varint(99).u8(0xFF));
    EXPECT_EQ(std::get<std::int32_t>(pose.packed_items[0].value.value), 0);

    // The top bit of the slot byte says that another slot follows. 0x80 is slot 0 with more to
    // come, and 0x05 is slot 5 and the last.
    auto& equipment =
        record<ClientboundSetEquipment>(Body().varint(1).u8(0x80).varint(0).u8(0x05).varint(0));
    ASSERT_EQ(equipment.slots.size(), 2u);
    EXPECT_EQ(equipment.slots[0].first, EquipmentSlot::Mainhand);
    EXPECT_EQ(equipment.slots[1].first, EquipmentSlot::Head);
    // The slot number is 8 here and in the next check, but the error names the whole byte: 0x88 is
    // 136, with the top bit still in it.
    EXPECT_EQ(failure<ClientboundSetEquipment>(Body().varint(1).u8(0x88).varint(0)),
              "Unexpected enum variant 136");
    EXPECT_EQ(failure<ClientboundSetEquipment>(Body().varint(1).u8(0x08).varint(0)),
              "Unexpected enum variant 8");

    // Operation 7 is out of range and reads as AddValue.
    auto& attrs = record<ClientboundUpdateAttributes>(
        Body().varint(1).varint(1).varint(23).f64(20).varint(1).str("m").f64(1).varint(7));
    ASSERT_EQ(attrs.values.size(), 1u);
    EXPECT_EQ(attrs.values[0].modifiers[0].operation, AttributeOperation::AddValue);

    // Effect 45 is out of range and becomes 0. Flags 0x05 set bits 0 and 2, hence the first and
    // third field.
    auto& effect = record<ClientboundUpdateMobEffect>(
        Body().varint(1).varint(45).varint(2).varint(100).u8(0x05));
    EXPECT_EQ(registries::registry_id(effect.mob_effect), 0u);
    EXPECT_EQ(effect.data.flags, (MobEffectFlags{true, false, true, false}));
    // Only the low four bits have a field; the upper four of 0xFF are ignored.
    EXPECT_EQ(record<ClientboundUpdateMobEffect>(
                  Body().varint(1).varint(1).varint(2).varint(100).u8(0xFF))
                  .data.flags,
              (MobEffectFlags{true, true, true, true}));
}
}  // namespace
}  // namespace calyra_protocol::packets::game
