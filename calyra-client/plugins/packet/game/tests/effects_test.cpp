/*
 * Exercises the mob effect handlers with a test gate in place of the real one, on two entities
 * that the client's id index knows. A packet's entity id is looked up in that index, the gate then
 * decides, and the entity observers carry out the change, which the tests read from ActiveEffects
 * and Attributes. The last test removes one precondition at a time to show that the handlers
 * fault.
 */
#include "calyra-client/plugins/packet/game/effects.hpp"
#include "calyra-client/plugins/packet/game/tests/fixture.hpp"
#include "platform/log/log.hpp"

namespace {

using namespace handlers_test;
namespace game = calyra_client::plugins::packet::game;
namespace pg = calyra_protocol::packets::game;
using calyra_entity::ActiveEffects;
using calyra_entity::plugin::indexing::EntityIdIndex;
using platform::ecs::Commands;
using platform::ecs::Has;
using platform::ecs::Mut;
using platform::ecs::Query;
using registries::MobEffect;

// A stand-in for the partial world's question: the client counts what it
// applied, and refuses entities marked Refused.
struct Applied {
    // Goes up once for each packet the gate lets through, so 0 means that nothing was applied.
    int count = 0;
};
struct Refused {};

// The handlers take their gate as a type: Params lists the queries it needs, and should_apply
// receives them by reference. Its answer has three values: nullopt says the client lacks the
// gate's own state and makes the handler fault, false skips the packet without a fault, and true
// applies it.
struct TestGate {
    using Params = std::tuple<Query<Mut<Applied>>, Query<Has<Refused>>>;
    static std::optional<bool> should_apply(Commands&, Entity client, Entity target,
                                            Query<Mut<Applied>>& applied,
                                            Query<Has<Refused>>& refused) {
        auto count = applied.get(client);
        if (!count) return std::nullopt;
        // Two separate tests: whether the target has a row at all, and whether that row says
        // Refused. The return comes before the increment, so a refusal is not counted.
        if (auto r = refused.get(target); r && *r) return false;
        ++(*count)->count;
        return true;
    }
};

struct Fixture {
    Store s;
    Entity client;
    Entity zombie;
    Entity refused;

    Fixture() {
        // The handlers leave the change of ActiveEffects to these observers, so they have to be in
        // place before the first packet.
        calyra_entity::plugin::detail::add_effect_observers(s.app);
        client = s.joined_client();
        s.world.insert(client, Applied{}, EntityIdIndex{});
        zombie = s.world.spawn(ActiveEffects{}, calyra_entity::Attributes{});
        refused = s.world.spawn(ActiveEffects{}, calyra_entity::Attributes{}, Refused{});
        auto& index = s.world.get_mut<EntityIdIndex>(client)->write();
        // Id 7 leads to the zombie and id 8 to the refused entity; 99 is left out on purpose for
        // the unknown case.
        calyra_entity::plugin::indexing::entity_id_index_insert(index, {7}, zombie);
        calyra_entity::plugin::indexing::entity_id_index_insert(index, {8}, refused);
    }
    // Refers into the store, so a check after another packet calls it again.
    const ActiveEffects& effects(Entity e) const { return *s.world.get<ActiveEffects>(e); }
};

TEST(MobEffects, AddedUpdatedAndRemovedThroughTheEntityObservers) {
    Fixture f;
    // Speed II for 200 ticks with particles and icon, as the wire has it.
    auto add = decode<pg::ClientboundUpdateMobEffect>(
        Body().varint(7).varint(0).varint(1).varint(200).u8(0x06));
    ASSERT_TRUE(game::handle_update_mob_effect<TestGate>(f.s.world, f.client, add));
    const auto& speed = f.effects(f.zombie).effects.at(MobEffect::Speed);
    // The amplifier counts from zero, so 1 is level II. The flag byte 0x06 is binary 0110: read
    // from the lowest bit, that is false, true, true, false.
    EXPECT_EQ(speed, (calyra_entity::MobEffectData{1, 200, {false, true, true, false}}));
    // The effect has to reach the attribute as well; only the rise is checked, not its exact size.
    const double fast = f.s.world.get<calyra_entity::Attributes>(f.zombie)->movement_speed.value();
    EXPECT_GT(fast, 0.1);

    // A weaker and shorter effect of the same kind still replaces the running one.
    add.data.amplifier = 0;
    add.data.duration = 40;
    ASSERT_TRUE(game::handle_update_mob_effect<TestGate>(f.s.world, f.client, add));
    EXPECT_EQ(f.effects(f.zombie).effects.at(MobEffect::Speed).duration, 40);

    ASSERT_TRUE(
        game::handle_remove_mob_effect<TestGate>(f.s.world, f.client, {7, MobEffect::Speed}));
    EXPECT_TRUE(f.effects(f.zombie).effects.empty());
    // The add, the change and the removal each passed the gate once.
    EXPECT_EQ(f.s.world.get<Applied>(f.client)->count, 3);
}

TEST(MobEffects, RefusedOrUnknownEntitiesAreLeftAlone) {
    Fixture f;
    platform::log::ScopedCapture log(platform::log::Level::Debug);
    pg::ClientboundUpdateMobEffect add{8, MobEffect::Haste, {}};
    // A refusal is a success for the handler; only the missing effect shows it.
    ASSERT_TRUE(game::handle_update_mob_effect<TestGate>(f.s.world, f.client, add));
    EXPECT_TRUE(f.effects(f.refused).effects.empty());

    add.entity_id = 99;
    ASSERT_TRUE(game::handle_update_mob_effect<TestGate>(f.s.world, f.client, add));
    ASSERT_TRUE(
        game::handle_remove_mob_effect<TestGate>(f.s.world, f.client, {99, MobEffect::Haste}));
    const std::string_view target = "calyra_client::plugins::packet::game";
    EXPECT_TRUE(log.contains(platform::log::Level::Debug, target,
                             "Got update mob effect packet for unknown entity id 99"));
    EXPECT_TRUE(log.contains(platform::log::Level::Debug, target,
                             "Got remove mob effect packet for unknown entity id 99"));
    // Refused and unknown targets alike leave the counter at 0.
    EXPECT_EQ(f.s.world.get<Applied>(f.client)->count, 0);
}

TEST(MobEffects, AClientWithoutItsIndexOrGateStateFaults) {
    Fixture f;
    // Has the gate's counter but no EntityIdIndex, so the fault comes from the id lookup.
    Entity bare = f.s.world.spawn(Applied{});
    EXPECT_FALSE(game::handle_update_mob_effect<TestGate>(f.s.world, bare, {7, {}, {}}));
    // The reverse case: the index is there and id 7 is known, but without the counter should_apply
    // answers nullopt.
    f.s.world.remove<Applied>(f.client);
    EXPECT_FALSE(game::handle_remove_mob_effect<TestGate>(f.s.world, f.client, {7, {}}));
    EXPECT_EQ(f.effects(f.zombie).effects.size(), 0u);
}

}  // namespace
