/*
 * Calls `enter_world` directly, without running a system, and checks both of its results: the
 * events told to the game side and the state left on the relay. What happens depends on the stored
 * world, the next world and whether this is a first entry; in these cases only a respawn into an
 * equal world keeps the sent columns and skips the reset. The last test covers `world_info_of`,
 * which makes such a world record from the holder's shared world.
 */
#include "client-net/relay/world_entry.hpp"
#include "calyra-world/shared_world.hpp"
#include "client-net/relay/tests/core_fixture.hpp"

#include <gtest/gtest.h>

namespace client_net::relay {
namespace {

using testing::RelayStore;

// A compact trace of what an entry told the game side.
std::vector<std::string> trace(const std::vector<NetEvent>& events) {
    // Events of other kinds leave no line, so the comparison covers only statuses, respawns and
    // world resets, in the order they were sent.
    std::vector<std::string> out;
    for (const NetEvent& e : events) {
        if (const auto* s = std::get_if<net_event::Status>(&e)) out.push_back("Status " + s->text);
        if (std::holds_alternative<net_event::Respawned>(e)) out.push_back("Respawned");
        if (const auto* w = std::get_if<net_event::WorldReset>(&e))
            out.push_back(fmt::format("WorldReset {} {}", w->min_y, w->height));
    }
    return out;
}

TEST(WorldEntry, ResetsTheGameSideUnlessARespawnKeepsTheWorld) {
    const WorldInfo overworld{"minecraft:overworld", -64, 384};
    struct Case {
        const char* name;
        std::optional<WorldInfo> stored;
        WorldInfo next;
        bool first;
        std::vector<std::string> want;
        bool columns_kept;
    };
    // Two worlds are the same only if name, lowest height and total height all agree: the
    // overworld with height 320 instead of 384 is reset like another world. A first entry resets
    // even when the stored record is equal, and a respawn without a stored record has nothing to
    // match.
    const std::vector<Case> cases{
        {"first entry into the stored world",
         overworld,
         overworld,
         true,
         {"Status Dünyaya girildi", "WorldReset -64 384"},
         false},
        {"respawn into the same world", overworld, overworld, false, {"Respawned"}, true},
        {"respawn into another world",
         overworld,
         {"minecraft:the_nether", 0, 256},
         false,
         {"Respawned", "WorldReset 0 256"},
         false},
        {"respawn into the same name with another height",
         overworld,
         {"minecraft:overworld", -64, 320},
         false,
         {"Respawned", "WorldReset -64 320"},
         false},
        {"respawn with no stored world",
         std::nullopt,
         overworld,
         false,
         {"Respawned", "WorldReset -64 384"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RelayStore store;
        Relay& relay = store.relay();
        relay.world_info = c.stored;
        // The relay is filled with leftovers that differ from the values expected after a reset,
        // such as health 3.5 against 20 and game time 99 against 0. A field that the entry forgets
        // to reset therefore fails its check.
        relay.sent_columns = {{1, 2}, {3, 4}};
        relay.placed = true;
        relay.health = 3.5f;
        relay.game_time = 99;
        relay.death_screen = false;
        relay.sent_game_mode = 1;
        relay.stats_countdown = 7;
        relay.named_values.emplace("pearl", 10);
        relay.named_values_clock = 5;
        relay.camera_target = 12;
        relay.head_yaws[3] = 90.0f;
        enter_world(relay, c.next, c.first);

        EXPECT_EQ(trace(store.events()), c.want);
        // The two columns planted above survive only with the world itself. After a reset the game
        // side has dropped them, so the relay must forget that they were sent.
        EXPECT_EQ(relay.sent_columns.size(), c.columns_kept ? 2u : 0u);
        EXPECT_EQ(relay.world_info, c.columns_kept ? c.stored : std::optional(c.next));
        // Every entry resets the per-world state; the clock runs on.
        EXPECT_FALSE(relay.placed);
        EXPECT_TRUE(relay.teleported);
        EXPECT_EQ(relay.health, 20.0f);
        EXPECT_EQ(relay.game_time, 0);
        EXPECT_TRUE(relay.named_values.empty());
        // The named values are cleared but their clock keeps its 5.
        EXPECT_EQ(relay.named_values_clock, 5u);
        EXPECT_FALSE(relay.camera_target);
        EXPECT_TRUE(relay.head_yaws.empty());
        // Only a login forgets the death screen, the game mode and the stats timer.
        EXPECT_EQ(relay.death_screen, c.first);
        EXPECT_EQ(relay.sent_game_mode, c.first ? kNoGameMode : 1);
        EXPECT_EQ(relay.stats_countdown, c.first ? 0 : 7);
    }
}

TEST(WorldEntry, AClosedRelaySendsNothingButStillResetsAndStores) {
    RelayStore store;
    Relay& relay = store.relay();
    // Being closed mutes the events only. The columns, the placement flag and the stored world
    // change as they do on an open relay.
    relay.closed = true;
    relay.sent_columns = {{0, 0}};
    relay.placed = true;
    const WorldInfo end{"minecraft:the_end", 0, 256};
    enter_world(relay, end, true);
    EXPECT_TRUE(store.events().empty());
    EXPECT_TRUE(relay.sent_columns.empty());
    EXPECT_FALSE(relay.placed);
    EXPECT_EQ(relay.world_info, end);
}

TEST(WorldEntry, WorldInfoReadsTheHeightRangeOfTheHoldersWorld) {
    calyra_client::WorldHolder holder;
    {
        // The inner block ends the write guard before `world_info_of` reads the same shared world.
        auto world = holder.shared->write();
        // The chunk store takes the height first and the lowest height second, the reverse of
        // `WorldInfo`.
        world->chunk_store = std::make_unique<calyra_world::WeakChunkStore>(384, -64);
    }
    EXPECT_EQ(world_info_of("minecraft:overworld", holder),
              (WorldInfo{"minecraft:overworld", -64, 384}));
}

}  // namespace
}  // namespace client_net::relay
