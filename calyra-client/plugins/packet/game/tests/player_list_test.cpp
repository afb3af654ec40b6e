/*
 * Drives the player-list handlers on a fresh store per test and checks their result in three
 * places: the client's own TabList, the store-wide TabListResource and the queued add, update and
 * remove messages. Entries are matched by UUID; an add stores the whole entry, while other updates
 * touch only flagged fields of players already listed. After an update the store-wide copy equals
 * the receiving client's list, so with several clients the last one handled wins. Small builders
 * at the top make packets whose UUIDs, names and values can be told apart.
 */
#include "calyra-client/plugins/packet/game/player_list.hpp"
#include "calyra-client/plugins/packet/game/tests/fixture.hpp"
#include "platform/log/log.hpp"

namespace {

using namespace handlers_test;
namespace game = calyra_client::plugins::packet::game;
namespace events = calyra_client::plugins::packet::game::events;
namespace pg = calyra_protocol::packets::game;
using calyra_client::local_player::TabList;
using calyra_client::local_player::TabListResource;
using calyra_core::GameMode;
using platform::log::Level;

// Puts the number in the last byte and zeros elsewhere, so different numbers give different keys
// and uuid(2) prints as a UUID ending in 02, which the log check relies on.
calyra_buf::Uuid uuid(std::uint8_t n) {
    calyra_buf::Uuid u;
    u.bytes.fill(0);
    u.bytes[15] = n;
    return u;
}

// Fills the entry whatever the update's flags will be, so a test can put values in fields that the
// handler is expected to ignore. Name and UUID both follow from n: 1 gives "oyuncu1".
pg::PlayerInfoEntry entry(std::uint8_t n, GameMode mode, std::int32_t latency,
                          std::optional<std::string> display = std::nullopt) {
    pg::PlayerInfoEntry e;
    e.profile.uuid = uuid(n);
    e.profile.name = "oyuncu" + std::to_string(n);
    e.game_mode = mode;
    e.latency = latency;
    if (display) e.display_name.emplace(calyra_chat::new_text_component(*display));
    return e;
}

pg::ClientboundPlayerInfoUpdate update(pg::ActionEnumSet actions,
                                       std::vector<pg::PlayerInfoEntry> entries) {
    return {{actions, std::move(entries)}};
}

// Sets just the add flag. The mode, latency and display name of an added entry are therefore taken
// over with their own flags clear.
pg::ActionEnumSet add() {
    pg::ActionEnumSet a;
    a.add_player = true;
    return a;
}

// The client must have a TabList, since the pointer is dereferenced unchecked. The result refers
// to the component itself, not to a copy.
const TabList& tab_list(const World& w, Entity e) {
    return *w.get<TabList>(e);
}

TEST(PlayerList, AddTakesEveryFieldWhateverTheUpdateFlagsAndSharesProperties) {
    Store s;
    Entity client = s.joined_client();
    // add_player and update_latency, one entry: UUID, name, no properties, latency 42.
    auto p = decode<pg::ClientboundPlayerInfoUpdate>(
        Body().u8(0x11).varint(1).uuid(0).str("abc").varint(0).varint(42));
    // Has to stop the test on failure, because the next lines index the first entry.
    ASSERT_EQ(p.update.entries.size(), 1u);
    p.update.entries[0].game_mode = GameMode::Creative;  // as if sent, with its flag clear
    ASSERT_TRUE(game::handle_player_info_update(s.world, client, p));

    const auto& stored = tab_list(s.world, client).entries;
    ASSERT_EQ(stored.size(), 1u);
    const auto& [key, e] = *stored.begin();
    EXPECT_EQ(key, p.update.entries[0].profile.uuid);
    EXPECT_EQ(e.uuid, key);
    EXPECT_EQ(e.profile.name, "abc");
    EXPECT_EQ(e.game_mode, GameMode::Creative);
    EXPECT_EQ(e.latency, 42);
    EXPECT_EQ(e.profile.properties, p.update.entries[0].profile.properties);

    const auto added = messages<events::AddPlayerEvent>(s.world);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].entity, client);
    // The message carries the entry as it was stored, so a reader of the event need not look the
    // player up again.
    EXPECT_EQ(added[0].info, e);
    EXPECT_EQ(s.world.resource<TabListResource>()->entries, stored);
}

// Starts from a player with mode Survival, latency 10 and a display name, then sends three updates
// with one purpose each. The first two carry Spectator and 99 in unflagged fields, which would
// surface in the result if the handler copied them.
TEST(PlayerList, UpdatesChangeOnlyFlaggedFieldsOfKnownPlayers) {
    Store s;
    Entity client = s.joined_client();
    ASSERT_TRUE(game::handle_player_info_update(
        s.world, client, update(add(), {entry(1, GameMode::Survival, 10, "Bir")})));

    pg::ActionEnumSet names;
    names.update_display_name = true;
    pg::ActionEnumSet listed;
    listed.update_listed = true;
    pg::ActionEnumSet mode_and_latency;
    mode_and_latency.update_game_mode = true;
    mode_and_latency.update_latency = true;

    // A display-name update without a name clears it; listed changes nothing
    // kept but still reports the player; an unknown UUID is skipped.
    platform::log::ScopedCapture log(Level::Debug);
    ASSERT_TRUE(game::handle_player_info_update(
        s.world, client, update(names, {entry(1, GameMode::Spectator, 99)})));
    ASSERT_TRUE(game::handle_player_info_update(
        s.world, client, update(listed, {entry(1, GameMode::Spectator, 99)})));
    // The unknown player comes first on purpose: skipping it must not end the loop before player 1
    // is updated.
    ASSERT_TRUE(game::handle_player_info_update(
        s.world, client,
        update(mode_and_latency,
               {entry(2, GameMode::Creative, 5), entry(1, GameMode::Adventure, 7)})));

    const auto& e = tab_list(s.world, client).entries.at(uuid(1));
    EXPECT_EQ(e.display_name, std::nullopt);
    EXPECT_EQ(e.game_mode, GameMode::Adventure);
    EXPECT_EQ(e.latency, 7);
    EXPECT_EQ(e.profile.name, "oyuncu1");
    // An update without the add flag must not create a row for a player the list lacks.
    EXPECT_FALSE(tab_list(s.world, client).entries.contains(uuid(2)));

    const auto updates = messages<events::UpdatePlayerEvent>(s.world);
    // Three messages for four entries: the display-name, listed and mode updates of player 1 each
    // report once, and the unknown player reports nothing.
    ASSERT_EQ(updates.size(), 3u);
    EXPECT_EQ(updates[0].info.display_name, std::nullopt);
    // Equal contents show that the listed update left the entry as the display-name update had
    // made it.
    EXPECT_EQ(updates[1].info, updates[0].info);
    EXPECT_EQ(updates[2].info, e);
    EXPECT_TRUE(log.contains(Level::Debug, "calyra_client::plugins::packet::game",
                             "Ignoring PlayerInfoUpdate for unknown player "
                             "00000000-0000-0000-0000-000000000002"));
    EXPECT_EQ(messages<events::AddPlayerEvent>(s.world).size(), 1u);
}

// The second add omits the display name, so the old "Eski" has to disappear. Merging into the
// existing row would keep it.
TEST(PlayerList, AddingAKnownPlayerReplacesItAsAnAdd) {
    Store s;
    Entity client = s.joined_client();
    ASSERT_TRUE(game::handle_player_info_update(
        s.world, client, update(add(), {entry(1, GameMode::Survival, 10, "Eski")})));
    ASSERT_TRUE(game::handle_player_info_update(s.world, client,
                                                update(add(), {entry(1, GameMode::Creative, 20)})));
    const auto& e = tab_list(s.world, client).entries.at(uuid(1));
    EXPECT_EQ(e.latency, 20);
    EXPECT_EQ(e.display_name, std::nullopt);
    // Replacing a known player counts as a second add, so readers of the add message must expect a
    // UUID they have already seen.
    EXPECT_EQ(messages<events::AddPlayerEvent>(s.world).size(), 2u);
    EXPECT_TRUE(messages<events::UpdatePlayerEvent>(s.world).empty());
}

TEST(PlayerList, RemovalsReportEachKnownPlayerOnce) {
    Store s;
    Entity client = s.joined_client();
    ASSERT_TRUE(game::handle_player_info_update(
        s.world, client,
        update(add(), {entry(1, GameMode::Survival, 0), entry(2, GameMode::Survival, 0)})));
    // Names player 1 twice and a player that was never added. The second mention finds the row
    // already gone, so it is as unknown as player 9.
    ASSERT_TRUE(game::handle_player_info_remove(s.world, client, {{uuid(1), uuid(1), uuid(9)}}));
    const auto removed = messages<events::RemovePlayerEvent>(s.world);
    ASSERT_EQ(removed.size(), 1u);
    // The message holds the removed entry itself, name included, because the list can no longer
    // supply it.
    EXPECT_EQ(removed[0].info.uuid, uuid(1));
    EXPECT_EQ(removed[0].info.profile.name, "oyuncu1");
    EXPECT_EQ(tab_list(s.world, client).entries.size(), 1u);
    EXPECT_EQ(s.world.resource<TabListResource>()->entries.size(), 1u);
}

TEST(PlayerList, TheStoreWideCopyFollowsTheLatestUpdateOfAnyClient) {
    Store s;
    Entity a = s.joined_client();
    Entity b = s.joined_client();
    ASSERT_TRUE(game::handle_player_info_update(s.world, a,
                                                update(add(), {entry(1, GameMode::Survival, 0)})));
    ASSERT_TRUE(game::handle_player_info_update(
        s.world, b,
        update(add(), {entry(2, GameMode::Survival, 0), entry(3, GameMode::Survival, 0)})));
    // The copy now equals the second client's list, players 2 and 3. It is replaced, not merged,
    // or player 1 from the first client would still be in it.
    EXPECT_EQ(s.world.resource<TabListResource>()->entries, tab_list(s.world, b).entries);
    EXPECT_FALSE(tab_list(s.world, b).entries.contains(uuid(1)));  // each client its own list

    // An update without entries still copies the receiver's list over.
    ASSERT_TRUE(game::handle_player_info_update(s.world, a, update({}, {})));
    EXPECT_EQ(s.world.resource<TabListResource>()->entries, tab_list(s.world, a).entries);

    // A removal by either client takes the UUIDs out of the copy, known to it or not.
    ASSERT_TRUE(game::handle_player_info_update(s.world, b, update({}, {})));
    // At this point the copy holds players 2 and 3 from client b, while client a lists only player
    // 1. Removing 2 through a therefore erases it from the copy without a match in a's own list.
    ASSERT_TRUE(game::handle_player_info_remove(s.world, a, {{uuid(2)}}));
    EXPECT_FALSE(s.world.resource<TabListResource>()->entries.contains(uuid(2)));
    EXPECT_TRUE(tab_list(s.world, b).entries.contains(uuid(2)));
    // A removal message needs a match in the receiving client's own list; a match in the
    // store-wide copy is not enough.
    EXPECT_TRUE(messages<events::RemovePlayerEvent>(s.world).empty());
}

// Both packets are empty, so the failure comes from the missing component and not from an entry
// that could not be applied.
TEST(PlayerList, AClientWithoutATabListFaults) {
    Store s;
    Entity bare = s.world.spawn();
    EXPECT_FALSE(game::handle_player_info_update(s.world, bare, update(add(), {})));
    EXPECT_FALSE(game::handle_player_info_remove(s.world, bare, {}));
}

}  // namespace
