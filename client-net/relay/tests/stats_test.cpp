/*
 * Covers two relay systems: a periodic stats report and the end of the session. Each fixture adds
 * one of them to the store; the tests then spawn players with tab lists, or write failure and
 * disconnect messages, run updates and read the resulting events. State between runs lives on the
 * relay: a countdown spaces the reports, and a closed flag stops further events once the end has
 * been told.
 */
#include "client-net/relay/stats.hpp"
#include "client-net/relay/tests/core_fixture.hpp"

#include <gtest/gtest.h>

namespace client_net::relay {
namespace {

using calyra_client::local_player::TabList;
using calyra_client::local_player::TabListEntry;
using testing::only;
using testing::RelayStore;

// The local player and its own tab list entry share this id, which is how the report tells its
// ping from that of others.
const calyra_buf::Uuid kSelf = calyra_buf::Uuid::from_halves(1, 2);

struct StatsStore : RelayStore {
    StatsStore() { app.add_systems(platform::ecs::Update, relay_system<&report_stats>()); }
    // The player is spawned in game with `kSelf` as its UUID. Whether a ping can be found depends
    // on the given tab list holding an entry under that id.
    platform::ecs::Entity spawn_player(TabList tab_list) {
        return world().spawn(calyra_entity::LocalEntity{}, calyra_client::client::InGameState{},
                             calyra_core::MinecraftEntityId{1}, calyra_entity::EntityUuid{kSelf},
                             std::move(tab_list));
    }
};

TabList tab_list(std::initializer_list<std::pair<calyra_buf::Uuid, std::int32_t>> players) {
    TabList out;
    for (auto [uuid, latency] : players) {
        TabListEntry entry;
        entry.uuid = uuid;
        entry.latency = latency;
        out.entries.emplace(uuid, entry);
    }
    return out;
}

TEST(ReportStats, OneReportEveryTwentyRunsWithTheLocalPlayersPing) {
    StatsStore store;
    store.relay().server_brand = "Paper";
    store.spawn_player(tab_list({{kSelf, 42}, {calyra_buf::Uuid::from_halves(3, 4), 7}}));
    // Run 40 is the last of the 41, so an interval even one run longer would leave only two
    // reports.
    for (int run = 0; run < 41; ++run) store.app.update();
    const auto stats = only<net_event::Stats>(store.events());
    ASSERT_EQ(stats.size(), 3u);  // runs 0, 20 and 40
    EXPECT_EQ(stats[0].server_brand, "Paper");
    EXPECT_EQ(stats[0].has_ping, 1u);
    // The other listed player has latency 7, so 42 shows that the entry was picked by id.
    EXPECT_EQ(stats[0].ping, 42);
    EXPECT_EQ(stats[0].player_count, 2u);
}

TEST(ReportStats, NoPingWithoutAnEntryOrWithANegativeLatency) {
    // The two values stand for different causes. With -1 the player's own entry exists but its
    // latency is negative; with 0 the only entry belongs to another id. A latency of zero on the
    // own entry is not what is tested.
    for (std::int32_t latency : {-1, 0}) {
        StatsStore store;
        const calyra_buf::Uuid listed = latency < 0 ? kSelf : calyra_buf::Uuid::from_halves(9, 9);
        store.spawn_player(tab_list({{listed, latency}}));
        store.app.update();
        const auto stats = only<net_event::Stats>(store.events());
        ASSERT_EQ(stats.size(), 1u);
        EXPECT_EQ(stats[0].has_ping, 0u);
        // A missing ping does not hold back the report or the player count.
        EXPECT_EQ(stats[0].player_count, 1u);
        EXPECT_FALSE(stats[0].server_brand);
    }
}

TEST(ReportStats, TwoLocalPlayersStopTheReportAndItsCountdown) {
    StatsStore store;
    store.relay().stats_countdown = 5;
    store.spawn_player({});
    store.spawn_player({});
    store.app.update();
    EXPECT_TRUE(store.events().empty());
    // The countdown still at 5 shows that the run stopped before counting, not merely that no
    // report was due.
    EXPECT_EQ(store.relay().stats_countdown, 5);
}

using calyra_client::plugins::disconnect::DisconnectEvent;
using calyra_client::plugins::join::ConnectionFailedEvent;

// A session can end through a failed connection or a disconnect, so both message types are
// registered for the one system that reads them.
struct EndStore : RelayStore {
    EndStore() {
        app.add_message<ConnectionFailedEvent>();
        app.add_message<DisconnectEvent>();
        app.add_systems(platform::ecs::Update, relay_system<&relay_end>());
    }
    // No value sends a disconnect without a reason, while an empty string sends a reason whose
    // text is empty. The relay must treat both as having nothing to show.
    void disconnect(std::optional<std::string> raw) {
        std::optional<calyra_chat::FormattedText> reason;
        if (raw) {
            calyra_chat::TextComponent text;
            text.text = std::move(*raw);
            reason = calyra_chat::FormattedText(std::move(text));
        }
        world().write_message(
            DisconnectEvent{platform::ecs::placeholder_entity, std::move(reason)});
    }
    void fail(calyra_client::ConnectionError error) {
        world().write_message(ConnectionFailedEvent{
            platform::ecs::placeholder_entity,
            std::make_shared<const calyra_client::ConnectionError>(std::move(error))});
    }
};

TEST(RelayEnd, OneDisconnectedWithTheBestTextThenTheRelayCloses) {
    struct Case {
        const char* name;
        std::vector<calyra_client::ConnectionError> failures;
        std::vector<std::optional<std::string>> reasons;
        std::string want;
    };
    // The text is chosen in three steps: the last reason with visible text, else the last failure,
    // else a general sentence that the server closed the connection. With "Birinci", "İkinci" and
    // no reason in turn, the empty last one is passed over and "İkinci" wins. A timeout with an
    // empty reason falls back to the timeout text. "Connection refused" is the standard library's
    // own message for that error code, so its wording depends on the platform.
    const std::vector<Case> cases{
        {"a reason after a colour code",
         {},
         {"\xC2\xA7"
          "cSunucu kapanıyor"},
         "Sunucu kapanıyor"},
        {"a reason of codes only",
         {},
         {"\xC2\xA7"
          "c\xC2\xA7l"},
         "Sunucu bağlantıyı kapattı."},
        {"no reason", {}, {std::nullopt}, "Sunucu bağlantıyı kapattı."},
        {"the last failure",
         {calyra_client::ConnectionError::host_too_long(),
          calyra_client::ConnectionError::connect(
              std::make_error_code(std::errc::connection_refused))},
         {},
         "Sunucuya bağlanılamadı: Connection refused"},
        {"a failure and an empty reason",
         {calyra_client::ConnectionError::timed_out()},
         {std::string()},
         "Sunucuya bağlanılamadı: zaman aşımı"},
        {"a reason over a failure",
         {calyra_client::ConnectionError::timed_out()},
         {"Atıldın"},
         "Atıldın"},
        {"the last reason with text", {}, {"Birinci", "İkinci", std::nullopt}, "İkinci"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EndStore store;
        // An update without any end message must leave the relay open.
        store.app.update();
        EXPECT_FALSE(store.relay().closed);
        // All messages of a case are written before one update, so the relay has to weigh them
        // together and still send a single `Disconnected`.
        for (const auto& f : c.failures) store.fail(f);
        for (const auto& r : c.reasons) store.disconnect(r);
        store.app.update();
        const auto ends = only<net_event::Disconnected>(store.events());
        ASSERT_EQ(ends.size(), 1u);
        EXPECT_EQ(ends[0].text, c.want);
        EXPECT_TRUE(store.relay().closed);
        // Closed for good: a later end sends nothing.
        store.disconnect("tekrar");
        store.app.update();
        EXPECT_TRUE(store.events().empty());
    }
}

}  // namespace
}  // namespace client_net::relay
