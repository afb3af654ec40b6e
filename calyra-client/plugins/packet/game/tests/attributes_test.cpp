/*
 * Checks that an attribute update addressed to the client's own entity id rebuilds its attribute
 * records, and that an update for another id changes nothing. The single test sends its packets in
 * turn, so the later checks start from the state the first packet left.
 */
#include "calyra-client/plugins/packet/game/attributes.hpp"
#include "calyra-client/plugins/packet/game/tests/fixture.hpp"
#include "calyra-core/position.hpp"
#include "calyra-physics/quenk.hpp"

namespace {

using namespace handlers_test;
namespace game = calyra_client::plugins::packet::game;
namespace pg = calyra_protocol::packets::game;
using calyra_entity::AttributeRecord;
using calyra_physics::quenk::ExtraAttributes;
using registries::Attribute;
using registries::Identifier;
using Op = pg::AttributeOperation;

pg::AttributeSnapshot snapshot(Attribute a, double base,
                               std::vector<pg::AttributeModifier> m = {}) {
    return {a, base, std::move(m)};
}

TEST(UpdateAttributes, TheLocalPlayersUpdatesReplaceTheRecordsWhole) {
    Store s;
    Entity client = s.joined_client();
    ExtraAttributes extra;
    // A modifier that the packet does not mention, put there to show that an update drops it and
    // does not merge.
    extra.gravity.insert({Identifier("old"), 5.0, calyra_entity::ModifierOperation::AddValue});
    s.world.insert(client, calyra_core::MinecraftEntityId{7}, calyra_entity::default_attributes(),
                   extra);

    const pg::ClientboundUpdateAttributes update{
        7,
        {snapshot(Attribute::Gravity, 0.1, {{Identifier("a"), 1.0, Op::AddValue}}),
         // A later modifier of the same id takes the earlier one's place.
         snapshot(Attribute::JumpStrength, 0.42,
                  {{Identifier("j"), 5.0, Op::AddValue},
                   {Identifier("k"), 1.0, Op::AddValue},
                   {Identifier("j"), -1.0, Op::AddMultipliedTotal}}),
         snapshot(Attribute::MovementSpeed, 0.2),
         // Kept by neither record.
         snapshot(Attribute::CameraDistance, 9.0)}};
    ASSERT_TRUE(game::handle_update_attributes(s.world, client, update));

    const auto& got = *s.world.get<ExtraAttributes>(client);
    EXPECT_EQ(got.gravity.base, 0.1);
    ASSERT_EQ(got.gravity.modifiers.size(), 1u);  // "old" is gone with the record
    // The base of 0.1 plus the added 1.0.
    EXPECT_EQ(got.gravity.value(), 1.1);
    // Three modifiers became two: the second "j" took over the first one's position as well as its
    // id. The value is (0.42 + 1.0) * (1 - 1.0), exactly 0, which it would not be had the earlier
    // "j" won.
    ASSERT_EQ(got.jump_strength.modifiers.size(), 2u);
    EXPECT_EQ(got.jump_strength.modifiers[0].id, Identifier("j"));
    EXPECT_EQ(got.jump_strength.modifiers[0].amount, -1.0);
    EXPECT_EQ(got.jump_strength.value(), 0.0);
    // The packet does not name this attribute, so its record stays as it was inserted.
    EXPECT_EQ(got.friction_modifier, AttributeRecord(1.0));
    // One packet feeds two components: movement speed lands in Attributes, gravity and jump
    // strength in ExtraAttributes.
    EXPECT_EQ(s.world.get<calyra_entity::Attributes>(client)->movement_speed, AttributeRecord(0.2));

    // Another entity's update, or one before the client has its id, changes nothing.
    const ExtraAttributes before = got;
    const pg::ClientboundUpdateAttributes other{8, {snapshot(Attribute::Gravity, 3.0)}};
    ASSERT_TRUE(game::handle_update_attributes(s.world, client, other));
    // `got` refers into the store and would follow a change, so the comparison needs the copy
    // taken beforehand.
    EXPECT_EQ(*s.world.get<ExtraAttributes>(client), before);
    // No MinecraftEntityId is inserted for this client. The handler still reports success, so a
    // missing id is not a fault.
    Entity unnamed = s.joined_client();
    s.world.insert(unnamed, ExtraAttributes{});
    ASSERT_TRUE(game::handle_update_attributes(s.world, unnamed, other));
    EXPECT_EQ(*s.world.get<ExtraAttributes>(unnamed), ExtraAttributes{});
}

}  // namespace
