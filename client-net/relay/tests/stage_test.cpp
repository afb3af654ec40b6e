/*
 * Checks how the stage relay applies a chosen view distance and announces login and configuration.
 * The distance flows from the relay into the player's client information and chunk grid, and out
 * as a packet when the player is in game; if the grid shrinks, sent columns that fall outside are
 * reported as removed. The tests change relay fields or swap the player's state components between
 * updates, then read the events, packets and components.
 */
#include "client-net/relay/stage.hpp"
#include "client-net/relay/tests/core_fixture.hpp"

#include <gtest/gtest.h>

namespace client_net::relay {
namespace {

using testing::only;
using testing::RelayStore;
using ConfigPacketEvent = calyra_client::plugins::packet::config::events::ReceiveConfigPacketEvent;
namespace sb = calyra_protocol::serverbound;

// The constructor's distance is the one the relay wants, while `spawn_player` takes the one the
// player still has. A test creates pending work by making the two differ.
struct StageStore : RelayStore {
    explicit StageStore(std::uint8_t view_distance) : RelayStore(view_distance) {
        app.add_message<ConfigPacketEvent>();
        app.add_systems(platform::ecs::Update, relay_system<&relay_stage>());
    }
    // A local player whose settings still say `distance`.
    platform::ecs::Entity spawn_player(std::uint8_t distance, bool in_game) {
        sb::ClientInformation information;
        information.view_distance = distance;
        calyra_client::WorldHolder holder;
        // The grid is sized from the same distance as the settings, so the player starts
        // consistent and a later difference comes from the relay.
        holder.partial =
            calyra_world::new_view_chunk_grid(calyra_client::view_radius_for(distance));
        const platform::ecs::Entity e =
            world().spawn(calyra_entity::LocalEntity{}, std::move(information), std::move(holder));
        // Without this component the player counts as not yet in game, and a new distance then
        // changes the settings and the grid but sends no packet.
        if (in_game) world().insert(e, calyra_client::client::InGameState{});
        return e;
    }
    const calyra_world::ViewChunkGrid& grid(platform::ecs::Entity e) {
        return world().get<calyra_client::WorldHolder>(e)->partial;
    }
    // Keeps the order in which the statuses were sent, which the stage tests compare.
    std::vector<std::string> statuses() {
        std::vector<std::string> out;
        for (const auto& s : only<net_event::Status>(events())) out.push_back(s.text);
        return out;
    }
    std::vector<std::uint8_t> sent_view_distances() {
        std::vector<std::uint8_t> out;
        for (const auto& sent : packets())
            if (const auto* info = sent.packet.get_if<sb::game::ServerboundClientInformation>())
                out.push_back(info->client_information.view_distance);
        return out;
    }
};

TEST(RelayStage, AChosenViewDistanceReachesTheSettingsTheGridAndInGameTheServer) {
    for (bool in_game : {true, false}) {
        SCOPED_TRACE(in_game ? "in game" : "configuring");
        StageStore store(12);
        const platform::ecs::Entity player = store.spawn_player(8, in_game);
        // The second update finds settings and relay already equal at 12. The list of exactly one
        // sent distance below shows that it sends nothing again.
        store.app.update();
        store.app.update();
        EXPECT_EQ(store.world().get<sb::ClientInformation>(player)->view_distance, 12);
        // The radius is three more than the distance here: 12 gives 15.
        EXPECT_EQ(store.grid(player).radius, 15u);
        EXPECT_EQ(store.sent_view_distances(),
                  in_game ? std::vector<std::uint8_t>{12} : std::vector<std::uint8_t>{});
    }
}

TEST(RelayStage, ViewDistancesBelowThreeShareOneGrid) {
    StageStore store(1);
    const platform::ecs::Entity player = store.spawn_player(2, true);
    // The address of the slots is taken before the update. Distances 2 and 1 both need radius 5,
    // so an unchanged address shows that the grid was kept and not rebuilt, even though the new
    // setting is still stored and sent.
    const auto* slots = store.grid(player).slots.data();
    store.app.update();
    EXPECT_EQ(store.world().get<sb::ClientInformation>(player)->view_distance, 1);
    EXPECT_EQ(store.grid(player).radius, 5u);
    EXPECT_EQ(store.grid(player).slots.data(), slots);
    EXPECT_EQ(store.sent_view_distances(), std::vector<std::uint8_t>{1});
}

TEST(RelayStage, ALowerViewDistanceRemovesTheSentColumnsOutsideTheSmallerGrid) {
    StageStore store(12);
    const platform::ecs::Entity player = store.spawn_player(12, true);
    // Player and relay agree on 12 here, so the removals below can come only from the later change
    // to 4.
    store.app.update();
    auto holder = store.world().get_mut<calyra_client::WorldHolder>(player);
    auto& partial = (*holder)->partial;
    // A centre away from the origin makes the test fail if distances are measured from {0, 0}.
    // With radius 7 the kept range is x from -6 to 8 and z from -7 to 7, so {8, 0}, {1, -7} and
    // {-6, 7} sit just on the edge, while {9, 0} and {1, -8} are one step outside.
    partial.center = {1, 0};
    const std::vector<ColumnPos> columns{{1, 0}, {8, 0}, {9, 0}, {1, -7}, {1, -8}, {-6, 7}};
    for (auto [x, z] : columns) {
        calyra_world::view_grid_set(partial, {x, z},
                                    std::make_shared<calyra_world::Locked<calyra_world::Chunk>>());
        // The grid and the set of sent columns are separate records: a column must be in this set
        // for its removal to be announced.
        store.relay().sent_columns.insert({x, z});
    }
    // Received this pass, not yet sent: it stays in the grid.
    calyra_world::view_grid_set(partial, {2, 2},
                                std::make_shared<calyra_world::Locked<calyra_world::Chunk>>());

    store.relay().view_distance = 4;
    store.app.update();
    std::vector<ColumnPos> removed;
    for (const auto& r : only<net_event::ChunkColumnRemoved>(store.events()))
        removed.push_back({r.x, r.z});
    // The removals come in the ascending order of the set, so {1, -8} precedes {9, 0} although it
    // was added later.
    EXPECT_EQ(removed, (std::vector<ColumnPos>{{1, -8}, {9, 0}}));
    EXPECT_EQ(store.relay().sent_columns, (std::set<ColumnPos>{{-6, 7}, {1, -7}, {1, 0}, {8, 0}}));
    const auto& grid = store.grid(player);
    EXPECT_EQ(grid.radius, 7u);
    // Lowering the distance must carry the surviving columns over to the smaller grid, including
    // {2, 2}, which is held there but was never marked as sent.
    for (const ColumnPos& kept : std::vector<ColumnPos>{{1, 0}, {8, 0}, {1, -7}, {-6, 7}, {2, 2}})
        EXPECT_TRUE(calyra_world::view_grid_get(grid, {kept.first, kept.second}))
            << kept.first << "," << kept.second;

    // Raising it again removes nothing.
    store.relay().view_distance = 10;
    store.app.update();
    EXPECT_TRUE(only<net_event::ChunkColumnRemoved>(store.events()).empty());
    // Six columns were marked as sent and two removed. Growing the grid leaves the other four
    // marked.
    EXPECT_EQ(store.relay().sent_columns.size(), 4u);
}

TEST(RelayStage, StagesAreAnnouncedOnceLoginFirstAndTheConfigurationBrandIsKept) {
    StageStore store(8);
    // The player carries both states at once, so both statuses fall due in the same pass and the
    // order has to come from the relay. The second update shows that neither is repeated.
    store.world().spawn(calyra_entity::LocalEntity{},
                        calyra_client::plugins::packet::login::InLoginState{},
                        calyra_client::client::InConfigState{});
    namespace pc = calyra_protocol::packets::config;
    // The leading 5 is the length prefix of "Paper".
    auto brand = std::make_shared<pc::ConfigClientboundPacket>(
        pc::ConfigClientboundPacket{pc::ClientboundCustomPayload{
            registries::Identifier("minecraft:brand"), {5, 'P', 'a', 'p', 'e', 'r'}}});
    // The event names a placeholder entity instead of the player, and the brand is kept all the
    // same.
    store.world().write_message(ConfigPacketEvent{platform::ecs::placeholder_entity, brand});
    store.app.update();
    store.app.update();
    EXPECT_EQ(store.statuses(), (std::vector<std::string>{std::string(login_stage_text),
                                                          std::string(config_stage_text)}));
    EXPECT_EQ(store.relay().server_brand, "Paper");
}

TEST(RelayStage, AConfigurationPassedWithinOnePassIsStillAnnounced) {
    StageStore store(8);
    const platform::ecs::Entity player = store.world().spawn(
        calyra_entity::LocalEntity{}, calyra_client::plugins::packet::login::InLoginState{});
    store.app.update();
    // The player goes from login straight to in game between two updates, so no pass ever sees
    // `InConfigState`. The relay must announce the configuration from the change alone, and the
    // third update must not announce it again.
    store.world().remove<calyra_client::plugins::packet::login::InLoginState>(player);
    store.world().insert(player, calyra_client::client::InGameState{});
    store.app.update();
    store.app.update();
    EXPECT_EQ(store.statuses(), (std::vector<std::string>{std::string(login_stage_text),
                                                          std::string(config_stage_text)}));
}

}  // namespace
}  // namespace client_net::relay
