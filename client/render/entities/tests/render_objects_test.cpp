/*
 * Drives the render world's entities, lids, riders, block entities, displays, players and
 * equipment through the messages that change them, then checks the state or drawn position that
 * results. Each test builds its own world from the fixture's bake. Time is handed in, never slept:
 * moves are sampled at offsets from a fixed t0, and tick_render_world turns elapsed time into 50
 * ms ticks. Its first call only starts the clock, so tests that count ticks make that call before
 * the ones they measure.
 */
#include "client/render/entities/render_objects.hpp"

#include "client-net/messages.hpp"
#include "client/render/entities/tests/entity_fixture.hpp"

#include <gtest/gtest.h>

namespace client::render {
namespace {

namespace net = client_net::net_event;
namespace look = client_net::entity_look;
using namespace std::chrono_literals;

// Every test time is an offset from this constant, so results do not depend on the real clock.
const Clock::time_point t0 = Clock::time_point{} + 1000s;

net::EntityAdded spawn(std::int32_t id, client_net::EntityLook l, double x = 0, float yaw = 0) {
    net::EntityAdded m;
    m.id = id;
    m.look = std::move(l);
    m.position.x = x;
    m.yaw = yaw;
    return m;
}

// on_ground defaults to 0, so a move leaves the entity airborne unless the caller passes 1.
net::EntityMoved move_to(std::int32_t id, double x, float yaw = 0, std::uint8_t on_ground = 0) {
    net::EntityMoved m;
    m.id = id;
    m.position.x = x;
    m.yaw = yaw;
    m.on_ground = on_ground;
    return m;
}

TEST(RenderObjects, MovesGlideOverTheirStepsAndFarMovesJump) {
    RenderObjects world = init_render_objects(test::entity_bake());
    add_entity(world, spawn(1, look::Generic{"minecraft:pig"}), t0);
    add_entity(world, spawn(2, look::Chicken{}), t0);

    // Both entities cover 64 blocks, but a step lasts 50 ms: the pig is halfway after 25 ms, while
    // the chicken's three steps put its halfway point at 75 ms.
    move_entity(world, move_to(1, 64), t0);
    EXPECT_DOUBLE_EQ(world.entities.at(1).drawn_position(t0 + 25ms)[0], 32);  // one step
    move_entity(world, move_to(2, 64), t0);
    EXPECT_NEAR(world.entities.at(2).drawn_position(t0 + 75ms)[0], 32, 1e-9);  // three steps
    // The first glide has ended at 64, so this move is 65 blocks long. That is past the distance
    // still glided, and 129 is drawn at the very moment of the move.
    move_entity(world, move_to(1, 64 + 65), t0 + 50ms);
    EXPECT_DOUBLE_EQ(world.entities.at(1).drawn_position(t0 + 50ms)[0], 129);

    // Yaw 170 to -170 turns through 180.
    add_entity(world, spawn(3, look::Generic{}, 0, 170), t0);
    move_entity(world, move_to(3, 0, -170), t0);
    // Halfway along the 20 degree short way is 180, which wrap_degrees gives as -180. A plain
    // average of the two yaws would be 0.
    EXPECT_NEAR(wrap_degrees(world.entities.at(3).drawn_yaw(t0 + 25ms)), -180, 1e-3);
    // Moves for unknown ids are dropped.
    move_entity(world, move_to(9, 5), t0);
    EXPECT_FALSE(world.entities.contains(9));
}

TEST(RenderObjects, TicksCatchUpAtMostASecond) {
    RenderObjects world = init_render_objects(test::entity_bake());
    tick_render_world(world, t0);
    EXPECT_EQ(world.tick_counter, 0u);
    // Three seconds are 60 ticks, of which 20 run. The other 40 are discarded, not owed: the call
    // 49 ms later, just short of a tick, adds none.
    tick_render_world(world, t0 + 3s);
    EXPECT_EQ(world.tick_counter, 20u);
    tick_render_world(world, t0 + 3s + 49ms);
    EXPECT_EQ(world.tick_counter, 20u);
}

TEST(RenderObjects, LidOpennessPerTick) {
    RenderObjects world = init_render_objects(test::entity_bake());
    set_container_open(world, {1, 2, 3}, 2, 1);  // another event type
    EXPECT_TRUE(world.lids.empty());
    // Event type 1 with a count of zero still creates the entry, but closed.
    set_container_open(world, {1, 2, 3}, 1, 0);
    ASSERT_TRUE(world.lids.contains({1, 2, 3}));
    EXPECT_FALSE(world.lids.at({1, 2, 3}).open);
    set_container_open(world, {1, 2, 3}, 1, 1);
    // Starts the clock without moving the lid, so the loop's first tick at 50 ms is the one that
    // reaches 0.1.
    tick_render_world(world, t0);
    const float expected[] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f, 1.0f};
    float previous = 0;
    // An open lid gains 0.1 a tick and stops at 1.0, which the eleventh value confirms. previous
    // must trail current by exactly one tick, since drawing blends between the two.
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        tick_render_world(world, t0 + (i + 1) * 50ms);
        const LidState& lid = world.lids.at({1, 2, 3});
        EXPECT_NEAR(lid.current, expected[i], 1e-5) << i;
        EXPECT_FLOAT_EQ(lid.previous, previous) << i;
        previous = lid.current;
    }
    set_container_open(world, {1, 2, 3}, 1, 0);
    tick_render_world(world, t0 + 600ms);
    EXPECT_NEAR(world.lids.at({1, 2, 3}).current, 0.9f, 1e-5);
    // The last tick was at 600 ms, so 25 of the next 50 ms have passed.
    EXPECT_NEAR(world.partial_tick(t0 + 625ms), 0.5f, 1e-5);
}

TEST(RenderObjects, ChickenWingsFlapInTheAir) {
    RenderObjects world = init_render_objects(test::entity_bake());
    add_entity(world, spawn(1, look::Chicken{}), t0);
    tick_render_world(world, t0);
    tick_render_world(world, t0 + 50ms);
    EXPECT_FLOAT_EQ(world.entities.at(1).flap_speed, 1.0f);  // +1.2, clamped
    // Landing without moving: on the ground the speed drops by 0.3 a tick, from 1.0 to 0.7.
    move_entity(world, move_to(1, 0, 0, 1), t0 + 50ms);
    tick_render_world(world, t0 + 100ms);
    EXPECT_FLOAT_EQ(world.entities.at(1).flap_speed, 0.7f);
    EXPECT_EQ(world.entities.at(1).age, 2);
}

TEST(RenderObjects, RidersTakeTheirVehiclesPlace) {
    RenderObjects world = init_render_objects(test::entity_bake());
    add_entity(world, spawn(1, look::ArmorStand{}, 5), t0);
    add_entity(world, spawn(2, look::TextDisplay{}, 9), t0);
    add_entity(world, spawn(3, look::TextDisplay{}, 20), t0);
    set_passengers(world, 1, {2, 1});  // a vehicle never rides itself
    EXPECT_EQ(world.riders.size(), 1u);
    // The pair stands for the local player, id 7 at x = 100, who is not among the world's
    // entities.
    EntityAnchor anchor{&world, std::pair{7, Vec3{100, 1.8, 0}}, t0};
    update_rider_anchors(world, t0, anchor);
    EXPECT_FALSE(world.entities.at(2).anchor);  // an armor stand carries nothing

    set_passengers(world, 7, {3});  // the local player carries the display
    // Entity 2 changes vehicle here, from 1 to 3. The chain is now 7 carries 3 carries 2, and one
    // update must resolve both levels: each display ends at x = 100 instead of its own 20 or 9.
    set_passengers(world, 3, {2});  // and the display another
    update_rider_anchors(world, t0, anchor);
    ASSERT_TRUE(world.entities.at(3).anchor);
    EXPECT_DOUBLE_EQ((*world.entities.at(3).anchor)[0], 100);
    ASSERT_TRUE(world.entities.at(2).anchor);
    EXPECT_DOUBLE_EQ((*world.entities.at(2).anchor)[0], 100);

    // The vehicle leaves: the rider stays where it was drawn.
    remove_entity(world, 3);
    // Removing 3 drops both of its links, as vehicle of 2 and as rider of 7. Entity 2 keeps x =
    // 100 as its own position and does not fall back to 9.
    EXPECT_FALSE(world.entities.at(2).anchor);
    EXPECT_DOUBLE_EQ(world.entities.at(2).drawn_position(t0 + 1s)[0], 100);
    EXPECT_TRUE(world.riders.empty());
}

TEST(RenderObjects, BlockEntitiesByChunk) {
    RenderObjects world = init_render_objects(test::entity_bake());
    client_net::BlockEntityRecord a;
    a.x = -1;
    a.y = 64;
    a.z = 17;
    a.kind = "minecraft:chest";
    put_block_entity(world, a);
    a.kind = "minecraft:trapped_chest";
    // Same position, new kind: the record is replaced, so the list keeps one entry.
    put_block_entity(world, a);
    // Chunk coordinates round down: x = -1 lies in chunk -1, where truncating -1 / 16 would give
    // 0, and z = 17 lies in chunk 1.
    const auto& list = world.block_entities.at({-1, 1});
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].kind, "minecraft:trapped_chest");
    remove_chunk_block_entities(world, -1, 1);
    EXPECT_TRUE(world.block_entities.empty());
    // The prepared shulker boxes: the red one facing up, and the plain one.
    EXPECT_EQ(world.shulker_items[14], 9u);
    EXPECT_EQ(world.shulker_items[16], 8u);
    EXPECT_FALSE(world.shulker_items[0]);
}

TEST(RenderObjects, DisplayDataCapturesTheBlendStart) {
    RenderObjects world = init_render_objects(test::entity_bake());
    look::TextDisplay text;
    text.opacity = 0xFF;  // -1 as a signed byte
    add_entity(world, spawn(1, text), t0);
    text.opacity = 127;
    text.display.transformation_interpolation_duration = 4;
    text.display.pos_rot_interpolation_duration = 90;
    set_entity_data(world, 1, text);
    const RenderEntity& e = world.entities.at(1);
    // The blend starts from the opacity held before this data arrived, -1, not from the new 127.
    // The requested 90 position steps are capped at 59.
    EXPECT_TRUE(e.display.active);
    EXPECT_EQ(e.display.start_opacity, -1);
    EXPECT_EQ(e.display.start_tick, 1);
    EXPECT_EQ(e.configured_steps, 59u);
}

TEST(RenderObjects, PlayersInterpolateBetweenTicks) {
    RenderObjects world = init_render_objects(test::entity_bake());
    net::ActorAdded a;
    a.id = 5;
    add_player(world, a);
    EXPECT_DOUBLE_EQ((*player_position_at(world, 5, t0))[0], 0);  // p = 1 before a tick
    tick_render_world(world, t0);
    net::ActorUpdated u;
    u.id = 5;
    u.position.x = 1;
    u.crouching = 1;
    update_player(world, u);
    // This tick makes 0 the previous position and 1 the current one, so 25 ms later the player is
    // drawn at 0.5.
    tick_render_world(world, t0 + 50ms);
    EXPECT_NEAR((*player_position_at(world, 5, t0 + 75ms))[0], 0.5, 1e-9);
    // At 100 ms the blend is complete; the crouching player's anchor is at height 1.5.
    EXPECT_NEAR((*player_anchor_position(world, 5, t0 + 100ms))[1], 1.5, 1e-9);
    EntityAnchor anchor{&world, std::pair{7, Vec3{}}, t0 + 100ms};
    // Id 5 is looked up among the world's players, and the unknown id 6 yields no position.
    EXPECT_NEAR((*anchor(5))[0], 1, 1e-9);  // another id than the local player's
    EXPECT_FALSE(anchor(6));
}

TEST(RenderObjects, EquipmentKeepsEightSlotsUntilItsOwnerGoes) {
    RenderObjects world = init_render_objects(test::entity_bake());
    net::ActorAdded a;
    a.id = 5;
    add_player(world, a);
    const auto item = [](std::string id) {
        client_net::ItemView v;
        v.item = std::move(id);
        return std::optional{v};
    };
    net::Equipment eq;
    eq.entity = 5;
    eq.slots = {{0, item("minecraft:iron_sword")},
                {5, item("minecraft:iron_helmet")},
                {8, item("minecraft:stick")}};  // beyond the eight slots
    set_equipment(world, eq);
    const EquipmentSlots& slots = world.equipment.at(5);
    EXPECT_EQ(slots[0]->item, "minecraft:iron_sword");
    EXPECT_EQ(slots[5]->item, "minecraft:iron_helmet");
    // A count of two shows that slot 8 was dropped and not stored under another index.
    EXPECT_EQ(
        std::count_if(slots.begin(), slots.end(), [](const auto& s) { return s.has_value(); }), 2);
    // A later message replaces only the slots it names; an empty stack clears one.
    eq.slots = {{0, std::nullopt}};
    set_equipment(world, eq);
    EXPECT_FALSE(world.equipment.at(5)[0]);
    EXPECT_TRUE(world.equipment.at(5)[5]);
    // Equipment is keyed by entity id, so it has to go with the player or it would outlive its
    // owner.
    remove_player(world, 5);
    EXPECT_FALSE(world.equipment.contains(5));
}

}  // namespace
}  // namespace client::render
