/*
 * Two observers keep and return the cookies a server leaves with a client. Storing puts the
 * payload in the client's ServerCookies map; a request looks it up there and answers with the
 * packet type of the protocol state the client is in. Both form the key through map_key, so they
 * must keep using the same form for a stored cookie to be found.
 */
#include "calyra-client/plugins/cookies.hpp"

#include "calyra-client/client.hpp"
#include "calyra-client/plugins/packet/config/events/send.hpp"
#include "calyra-client/plugins/packet/game/events/send.hpp"
#include "calyra-client/plugins/packet/login.hpp"
#include "calyra-client/plugins/packet/login/events/send.hpp"
#include "platform/log/log.hpp"

#include <optional>

namespace calyra_client::plugins::cookies {

namespace {

constexpr std::string_view kTarget = "calyra_client::plugins::cookies";
namespace sb = calyra_protocol::serverbound;

// Keys are kept in their printed form, which is the same for every
// spelling of one identifier ("a" and "minecraft:a").
std::string map_key(const registries::Identifier& key) {
    return key.to_string();
}

}  // namespace

void handle_store_cookie(platform::ecs::On<StoreCookieEvent> event,
                         platform::ecs::Query<platform::ecs::Mut<client::ServerCookies>> q) {
    auto cookies = q.get(event->entity);
    if (!cookies) {
        QLOG_WARN(kTarget, "got StoreCookieEvent for a client without ServerCookies");
        return;
    }
    // Storing under a key already present replaces the earlier payload.
    cookies->write().map[map_key(event->key)] = event->payload;
}

void handle_request_cookie(
    platform::ecs::On<RequestCookieEvent> event,
    platform::ecs::Query<
        platform::ecs::Opt<const client::ServerCookies&>, platform::ecs::Has<client::InGameState>,
        platform::ecs::Has<client::InConfigState>, platform::ecs::Has<packet::login::InLoginState>>
        q,
    platform::ecs::Commands commands) {
    auto row = q.get(event->entity);
    if (!row) return;
    auto [cookies, in_game, in_config, in_login] = *row;
    // Stays unset when the client has no ServerCookies or the key is unknown, and the request is
    // still answered, without a payload. A cookie stored with zero bytes differs from that: it is
    // answered with a payload that is present but empty.
    std::optional<std::vector<std::uint8_t>> payload;
    if (cookies) {
        const auto found = cookies->map.find(map_key(event->key));
        if (found != cookies->map.end()) payload = found->second;
    }
    const platform::ecs::Entity client = event->entity;
    // Each state has its own response type, and the first marker found decides: a client that
    // bears both the game and the config marker answers as in game.
    if (in_game) {
        packet::game::events::trigger_send(
            commands, client, sb::game::ServerboundCookieResponse{event->key, std::move(payload)});
    } else if (in_config) {
        commands.trigger(packet::config::events::SendConfigPacketEvent{
            client, {sb::config::ServerboundCookieResponse{event->key, std::move(payload)}}});
    } else if (in_login) {
        commands.trigger(packet::login::events::SendLoginPacketEvent{
            client, {sb::login::ServerboundCookieResponse{event->key, std::move(payload)}}});
    } else {
        // With none of the three markers there is no packet type to choose, so the request gets no
        // answer.
        QLOG_WARN(kTarget, "got RequestCookieEvent while in an unknown state");
    }
}

void CookiesPlugin::build(platform::ecs::App& app) {
    using platform::ecs::sys;
    app.add_observer(sys<&handle_store_cookie>);
    app.add_observer(sys<&handle_request_cookie>);
}

}  // namespace calyra_client::plugins::cookies
