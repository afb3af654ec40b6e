/*
 * Sends the game side periodic statistics and, when the connection fails or ends, one last
 * Disconnected event. Both systems share the Relay resource: report_stats keeps its countdown
 * there, and relay_end sets its closed flag. Both send through send_or_close.
 */
#include "client-net/relay/stats.hpp"

#include "calyra-chat/display.hpp"
#include "client-net/text/helpers.hpp"
#include "client-net/texts.hpp"

#include <fmt/format.h>

#include <limits>

namespace client_net::relay {

namespace {
// Runs of report_stats between two reports: one a second at 20 ticks.
constexpr std::int32_t kStatsInterval = 19;
}  // namespace

void report_stats(platform::ecs::ResMut<Relay> relay, StatsPlayers players) {
    auto player = players.single();
    // Without exactly one matching player the countdown stands still, so the interval resumes
    // where it stopped.
    if (!player) return;
    if (relay->stats_countdown != 0) {
        --relay->stats_countdown;
        return;
    }
    // After a report the next 19 runs count down to 0, and the 20th reports again.
    relay->stats_countdown = kStatsInterval;
    const auto& [tab_list, uuid] = *player;
    net_event::Stats stats;
    if (auto entry = tab_list.entries.find(uuid.uuid); entry != tab_list.entries.end()) {
        // A negative latency is still copied but clears has_ping; without a tab list entry both
        // fields keep their defaults.
        stats.ping = entry->second.latency;
        stats.has_ping = entry->second.latency >= 0 ? 1 : 0;
    }
    stats.server_brand = relay->server_brand;
    const std::size_t count = tab_list.entries.size();
    stats.player_count = count > std::numeric_limits<std::uint32_t>::max()
                             ? std::numeric_limits<std::uint32_t>::max()
                             : static_cast<std::uint32_t>(count);
    send_or_close(*relay, std::move(stats));
}

void relay_end(
    platform::ecs::ResMut<Relay> relay,
    platform::ecs::MessageReader<calyra_client::plugins::join::ConnectionFailedEvent> failures,
    platform::ecs::MessageReader<calyra_client::plugins::disconnect::DisconnectEvent> disconnects) {
    std::optional<std::string> text;
    for (const auto& failure : failures.read())
        text = fmt::format(texts::connect_failed,
                           failure.error ? failure.error->cause() : std::string());
    // Read after the failures, so a disconnect with a reason replaces a failure's text. One whose
    // reason is missing, or empty once its codes are stripped, falls back to server_closed only if
    // no text was found before it.
    for (const auto& disconnect : disconnects.read()) {
        std::string reason;
        if (disconnect.reason)
            reason = text::strip_section_codes(
                calyra_chat::formatted_text_to_string(*disconnect.reason));
        if (!reason.empty())
            text = std::move(reason);
        else if (!text)
            text = std::string(texts::server_closed);
    }
    if (!text) return;
    send_or_close(*relay, net_event::Disconnected{std::move(*text)});
    relay->closed = true;
}

template platform::ecs::SystemConfigs relay_system<&report_stats>();
template platform::ecs::SystemConfigs relay_system<&relay_end>();

}  // namespace client_net::relay
