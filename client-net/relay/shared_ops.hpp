#pragma once
// Operations several relay systems share.

#include "calyra-protocol/serverbound/records.hpp"
#include "client-net/relay/relay.hpp"
#include "client-net/text/nbt_ref.hpp"
#include "registries/identifier.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace client_net::relay {

// The server's channel for the client's action keys and GUI metrics.
inline constexpr std::string_view action_channel = "drovstrike:action";
inline constexpr std::uint8_t gui_metrics_action = 7;

// Keeps the server's brand when the payload is one; anything else is ignored.
void record_server_brand(Relay& relay, std::string_view channel,
                         std::span<const std::uint8_t> data);
void record_server_brand(Relay& relay, const registries::Identifier& channel,
                         std::span<const std::uint8_t> data);
calyra_protocol::serverbound::ServerboundCustomPayload screen_metrics_payload(
    std::uint16_t gui_width, std::uint16_t gui_height, std::uint8_t gui_scale);
void drop_held_item(Relay& relay, platform::ecs::Commands& commands, platform::ecs::Entity player,
                    PendingEvents& pending);
std::optional<SkinRecord> skin_record_from_text_profile(NbtRef profile,
                                                        const std::optional<SkinFetcher>& skins);

}  // namespace client_net::relay
