#pragma once
// The readers of the play packets that change the HUD, by subject: each
// reads the packet's body and gives the event it makes, or none. The
// dispatch by packet id is decode_play_packet's.

#include "client-net/proxy/hud_event.hpp"
#include "client-net/proxy/readers.hpp"

#include "calyra-protocol/packets/game/packet_union.hpp"

#include <optional>
#include <span>

namespace client_net::proxy {

struct ProxyInspector;

using HudRead = BufResult<std::optional<HudEvent>>;

// An event that a reader gives, made in place.
template <class Event>
HudRead hud_read(Event&& event) {
    return HudRead(tl::in_place, std::in_place, std::forward<Event>(event));
}

// A packet refused for what it holds (decode.cpp).
calyra_buf::BufReadError refused(std::string_view what);

// The packet `id` read by the protocol library's own reader, compiled there
// once; a failure is its field reader's error (decode.cpp).
BufResult<calyra_protocol::packets::game::GameClientboundPacket> read_game_packet(std::uint32_t id,
                                                                                  Cursor& c);
// The record of packet type R, read so.
template <class R>
BufResult<calyra_protocol::packets::game::GameClientboundPacket> read_game_record(Cursor& c) {
    return read_game_packet(calyra_protocol::packets::game::GameClientboundPacket::id_of<R>(), c);
}

// The boss bars (boss_bar.cpp).
HudRead read_boss_event(Cursor& c);

// Teams and the scoreboard (scoreboard.cpp).
HudRead read_team(Cursor& c);
HudRead read_objective(Cursor& c);
HudRead read_set_score(Cursor& c);
HudRead read_reset_score(Cursor& c);
HudRead read_display_objective(Cursor& c);

// The player list (player_info.cpp).
HudRead read_player_info_update(ProxyInspector& inspector, std::span<const std::uint8_t> payload);
HudRead read_player_info_remove(Cursor& c);

// Chat lines (chat.cpp).
HudRead read_disguised_chat(const ProxyInspector& inspector, Cursor& c);
HudRead read_player_chat(const ProxyInspector& inspector, Cursor& c);
HudRead read_system_chat(Cursor& c);

}  // namespace client_net::proxy
