/*
 * Builds the relay, carries it inside a plugin until the app takes it, and provides the helpers
 * through which its systems send events. The plugin keeps the relay in a mutex-guarded slot, so
 * the hand-over functions must run before build empties it. Events pass through send_or_close,
 * where a failed send closes the relay for good.
 */
#include "client-net/relay/relay.hpp"

#include "client-net/text/replace.hpp"

#include <chrono>

namespace client_net::relay {

// proxy_follows_stream reads the member proxy_queue, so that member must be declared ahead of it.
// It starts true exactly when a proxy queue was given.
Relay::Relay(NetEnds ends, std::uint8_t distance, ConsoleChannels console_channels,
             std::optional<Receiver<proxy::ProxyMessage>> proxy)
    : to_game(std::move(ends.to_game)),
      command_receiver(std::move(ends.commands)),
      shared_input(std::move(ends.input)),
      console(std::move(console_channels)),
      proxy_queue(std::move(proxy)),
      proxy_follows_stream(proxy_queue.has_value()),
      view_distance(distance) {}

Relay::Relay(Relay&&) noexcept = default;
// A replacement of the whole value: member by member, the assignment would
// compile every member's own move assignment a second time beside the moves.
Relay& Relay::operator=(Relay&& other) noexcept {
    return replace_by_move(*this, other);
}
Relay::~Relay() = default;

RelayPlugin::RelayPlugin(Relay relay) : slot_(std::make_shared<Slot>()) {
    slot_->relay.emplace(std::move(relay));
}

// Turns false once build has taken the relay into the world.
bool RelayPlugin::holds_relay() const {
    std::lock_guard lock(slot_->mutex);
    return slot_->relay.has_value();
}

RelayPlugin make_relay(NetEnds ends, std::uint8_t view_distance, ConsoleChannels console,
                       std::optional<Receiver<proxy::ProxyMessage>> proxy_queue) {
    return RelayPlugin(
        Relay(std::move(ends), view_distance, std::move(console), std::move(proxy_queue)));
}

// If the slot is already empty, the fetcher is dropped and the plugin returned unchanged.
RelayPlugin hand_over_put(RelayPlugin plugin, SkinFetcher skins) {
    std::lock_guard lock(plugin.slot_->mutex);
    if (plugin.slot_->relay) plugin.slot_->relay->skin_fetcher = std::move(skins);
    return plugin;
}

RelayPlugin hand_over_relay(RelayPlugin plugin, SessionPayloadSender tokens) {
    std::lock_guard lock(plugin.slot_->mutex);
    if (plugin.slot_->relay) plugin.slot_->relay->session_token_sender = std::move(tokens);
    return plugin;
}

// A world without a relay resource also counts as finished, which covers a build that found the
// slot empty.
bool relay_exit_requested(const platform::ecs::World& world) {
    const Relay* relay = world.resource<Relay>();
    return relay == nullptr || relay->closed;
}

void send_or_close(Relay& relay, NetEvent event) {
    if (relay.closed) return;
    // send_to_game returns true when the event could not be delivered; later events are then
    // dropped at the check above.
    if (send_to_game(relay.to_game, std::move(event))) relay.closed = true;
}

namespace {

void send_chat_line(Relay& relay, std::string text, bool for_hud) {
    // A console printer that has gone only loses its copy.
    (void)relay.console.out.send(text);
    send_or_close(relay, net_event::ChatLine{std::move(text), for_hud});
}

}  // namespace

void send_chat_notice(Relay& relay, std::string text) {
    send_chat_line(relay, std::move(text), true);
}

// While the proxy follows the stream, the line is sent with the HUD flag off; the console still
// gets its copy.
void send_server_chat_line(Relay& relay, std::string text) {
    send_chat_line(relay, std::move(text), !relay.proxy_follows_stream);
}

// Keeps the queued order. If the relay closes partway, the rest are discarded, and the list ends
// up empty either way.
void flush_pending_events(Relay& relay, PendingEvents& pending) {
    for (NetEvent& e : pending) send_or_close(relay, std::move(e));
    pending.clear();
}

EventTime event_time_now() {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since);
    // Only the part below one second remains, so it fits 32 bits: 12.5 seconds becomes 12 and
    // 500000000.
    const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(since - seconds);
    return {static_cast<std::uint64_t>(seconds.count()), static_cast<std::uint32_t>(nanos.count())};
}

// Stores an end time, not a duration: 20 ticks at clock 100 gives 120. Setting a name again
// replaces its end, and 0 ticks removes it.
void set_or_remove_named_value(Relay& relay, std::string name, std::uint32_t ticks) {
    if (ticks == 0) {
        if (auto it = relay.named_values.find(name); it != relay.named_values.end())
            relay.named_values.erase(it);
        return;
    }
    const std::uint64_t end = relay.named_values_clock + static_cast<std::uint64_t>(ticks);
    if (auto it = relay.named_values.find(name); it != relay.named_values.end())
        it->second = end;
    else
        relay.named_values.emplace(std::move(name), end);
}

}  // namespace client_net::relay
