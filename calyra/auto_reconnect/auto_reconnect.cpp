/*
 * Rejoins clients after a disconnect or a failed connection, waiting longer after each failure in
 * a row. The first system turns either message into a higher failure count and a timer on the
 * client's entity; the second sends a join request once the timer is due and the old connection is
 * gone; the third clears the count when the client gets into the game. The AutoReconnectDelay
 * resource sets the waits, and without it nothing is scheduled or rejoined.
 */
#include "calyra/auto_reconnect/auto_reconnect.hpp"

#include "calyra-client/client.hpp"
#include "calyra-client/plugins/disconnect/disconnect.hpp"
#include "calyra-client/plugins/join.hpp"
#include "platform/log/log.hpp"

#include <algorithm>
#include <optional>

namespace calyra::auto_reconnect {

namespace {

constexpr std::string_view kTarget = "calyra::auto_reconnect";
using calyra_client::Account;
using calyra_client::ConnectOpts;
using calyra_client::RawConnection;
using calyra_client::client::InGameState;
using calyra_client::plugins::disconnect::DisconnectEvent;
using calyra_client::plugins::join::ConnectionFailedEvent;
using calyra_client::plugins::join::CreateConnectionTask;
using calyra_client::plugins::join::StartJoinServerEvent;
using platform::ecs::Added;
using platform::ecs::Commands;
using platform::ecs::Entity;
using platform::ecs::MessageReader;
using platform::ecs::MessageWriter;
using platform::ecs::Mut;
using platform::ecs::Opt;
using platform::ecs::Query;
using platform::ecs::Res;
using platform::ecs::With;
using platform::ecs::Without;

using Clients = Query<Opt<Mut<ReconnectFailures>>, Opt<const AutoReconnectTimer&>, With<Account>,
                      With<ConnectOpts>>;

void schedule(const AutoReconnectDelay& settings, Clients& clients, Entity e, Commands& commands) {
    auto row = clients.get(e);
    // Only a client that joined through the join messages can join again,
    // and a second report of the same end is not a second failure.
    if (!row) return;
    auto [failures, timer] = *row;
    if (timer) return;
    // A client without a failure component is at its first failure, which waits the base delay.
    std::uint32_t count = 1;
    if (failures) {
        count = failures->get().count + 1;
        failures->write().count = count;
    } else {
        commands.entity(e).insert(ReconnectFailures{count});
    }
    const auto delay = reconnect_delay(settings, count);
    QLOG_INFO(kTarget, "Client {} rejoins in {} ms", e, delay.count());
    commands.entity(e).insert(AutoReconnectTimer{std::chrono::steady_clock::now() + delay, delay});
}

void start_rejoin_on_disconnect(std::optional<Res<AutoReconnectDelay>> settings,
                                MessageReader<DisconnectEvent> ends,
                                MessageReader<ConnectionFailedEvent> failures, Clients clients,
                                Commands commands) {
    if (!settings) {
        // Marked as read so that ends reported while the settings are absent do not cause rejoins
        // if the settings are added later.
        ends.mark_all_read();
        failures.mark_all_read();
        return;
    }
    for (const DisconnectEvent& e : ends.read()) schedule(**settings, clients, e.entity, commands);
    for (const ConnectionFailedEvent& f : failures.read())
        schedule(**settings, clients, f.entity, commands);
}

// Waits out the timer, and the end of the old session: its connection is
// gone before the new one is made.
void rejoin_after_delay(std::optional<Res<AutoReconnectDelay>> settings,
                        Query<Entity, const AutoReconnectTimer&, const Account&, const ConnectOpts&,
                              Without<RawConnection>, Without<CreateConnectionTask>>
                            waiting,
                        MessageWriter<StartJoinServerEvent> joins, Commands commands) {
    // Timers already set stay on their entities and are looked at again once the settings are
    // back.
    if (!settings) return;
    const auto now = std::chrono::steady_clock::now();
    for (auto [entity, timer, account, connect] : waiting) {
        if (now < timer.reconnect_after) continue;
        QLOG_INFO(kTarget, "Client {} rejoins {}:{}", entity, connect.server_host,
                  connect.server_port);
        // Removed along with the request, so that the next run does not ask again and a later
        // failure can set a new timer; schedule ignores clients that still have one.
        commands.entity(entity).remove<AutoReconnectTimer>();
        joins.write(StartJoinServerEvent{connect, account, std::nullopt});
    }
}

// Only reaching the game ends a run of failures; a connection that drops before then still counts
// towards a longer wait.
void reset_failures_in_game(Query<Mut<ReconnectFailures>, Added<InGameState>> q) {
    for (Mut<ReconnectFailures> failures : q)
        if (failures.get().count != 0) failures->count = 0;
}

}  // namespace

// Doubles the base delay for each failure after the first, up to the cap. With a delay of 1000 ms
// and a maximum of 5000, failures 1 to 4 wait 1000, 2000, 4000 and 5000. Zero failures give the
// same wait as one.
std::chrono::milliseconds reconnect_delay(const AutoReconnectDelay& settings,
                                          std::uint32_t failures) {
    // A negative delay counts as zero, and a maximum below the delay is raised to it, so the base
    // delay is never cut short.
    auto delay = std::max(settings.delay, std::chrono::milliseconds(0));
    const auto cap = std::max(settings.max_delay, delay);
    // Comparing with half the cap before doubling keeps the product from passing the cap or
    // overflowing. The loop stops at the cap, so a huge failure count costs no extra rounds, and a
    // zero delay skips it.
    for (std::uint32_t i = 1; i < failures && delay.count() > 0 && delay < cap; ++i)
        delay = delay > cap / 2 ? cap : delay * 2;
    return delay;
}

void AutoReconnectPlugin::build(platform::ecs::App& app) {
    using platform::ecs::sys;
    namespace join = calyra_client::plugins::join;
    app.init_resource<AutoReconnectDelay>();
    app.add_message<DisconnectEvent>();
    app.add_message<ConnectionFailedEvent>();
    app.add_message<StartJoinServerEvent>();
    // Running before the join handler lets it see a request in the same update in which it was
    // written.
    app.add_systems(platform::ecs::Update,
                    platform::ecs::chain(sys<&start_rejoin_on_disconnect>, sys<&rejoin_after_delay>,
                                         sys<&reset_failures_in_game>)
                        .before(sys<&join::handle_start_join_server_event>));
}

}  // namespace calyra::auto_reconnect
