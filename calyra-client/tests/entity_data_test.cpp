// The entity data and profiles of the entities a client is told about:
// data applied up to the first wrong item, and the tab list's profile given
// to a player whether it spawns before or after its listing.
#include "calyra-client/game_profile_component.hpp"
#include "calyra-client/local_player.hpp"
#include "calyra-client/tests/entities_fixture.hpp"
#include "platform/log/log.hpp"

#include <gtest/gtest.h>

namespace {

using namespace entities_test;
using platform::log::Level;

TEST(Entities, EntityDataIsAppliedUpToTheFirstWrongItem) {
    Joined j;
    platform::log::ScopedCapture log(Level::Debug);
    j.packet(gp::ClientboundSetEntityData{9, {health(5)}});  // before its spawn
    EXPECT_TRUE(log.contains(Level::Debug, kGame, "entity id (eid(9)) that we don't know about"));

    j.add(9, uuid(1), {1, 64, 1});
    const Entity e = *j.of(9);
    j.packet(gp::ClientboundSetEntityData{9, {health(5), {9, {4, std::string("x")}}, health(7)}});
    EXPECT_EQ(j.w().get<calyra_entity::metadata::Health>(e)->value, 5.0f);
    EXPECT_TRUE(log.contains(Level::Warn, kGame, "Wrong type"));
    // Its first applied update is counted on the entity.
    ASSERT_TRUE(j.w().has<relative_updates::UpdatesReceived>(e));
    EXPECT_EQ(j.w().get<relative_updates::UpdatesReceived>(e)->value, 1u);

    // The client's own entity takes every update and is never counted.
    for (float v : {7.0f, 3.0f}) {
        j.packet(gp::ClientboundSetEntityData{j.own_id(), {health(v)}});
        EXPECT_EQ(j.w().get<calyra_entity::metadata::Health>(j.client())->value, v);
    }
    EXPECT_FALSE(j.w().has<relative_updates::UpdatesReceived>(j.client()));
}

gp::ClientboundPlayerInfoUpdate tab_entry(const calyra_buf::Uuid& u, std::string name) {
    gp::ClientboundPlayerInfoUpdate p;
    p.update.actions.add_player = true;
    gp::PlayerInfoEntry entry;
    entry.profile.uuid = u;
    entry.profile.name = std::move(name);
    p.update.entries.push_back(std::move(entry));
    return p;
}

TEST(Entities, PlayersGetTheTabListProfileBeforeOrAfterTheirSpawn) {
    Joined j;
    j.packet(tab_entry(uuid(1), "Ayşe"));
    j.add(40, uuid(1), {1, 64, 1}, EntityKind::Player);
    j.add(41, uuid(2), {2, 64, 2}, EntityKind::Player);
    const Entity early = *j.of(40);
    const Entity late = *j.of(41);
    ASSERT_TRUE(j.w().has<GameProfileComponent>(early));
    const auto& listed = j.w().get<local_player::TabList>(j.client())->entries.at(uuid(1)).profile;
    EXPECT_EQ(j.w().get<GameProfileComponent>(early)->profile.name, "Ayşe");
    EXPECT_EQ(j.w().get<GameProfileComponent>(early)->profile.properties, listed.properties);
    EXPECT_FALSE(j.w().has<GameProfileComponent>(late));

    j.packet(tab_entry(uuid(2), "Mehmet"));
    j.packet(tab_entry(uuid(3), "Kimse"));  // no entity has it
    j.s.read_packets();
    ASSERT_TRUE(j.w().has<GameProfileComponent>(late));
    EXPECT_EQ(j.w().get<GameProfileComponent>(late)->profile.name, "Mehmet");
}

// The corpus seed of entity packets, read from their wire form: a zombie
// added, given its health, moved, turned, teleported, synced, stopped, added
// again and removed.
}  // namespace
