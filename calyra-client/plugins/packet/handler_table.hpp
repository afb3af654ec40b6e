#pragma once
// The handler tables of the three states: packet kind to handler function.
// A handler is `HandlerResult handle_x(World&, Entity client, const P&)` for
// its packet type P; `on<&handle_x>()` makes the table entry, and a kind
// without an entry is only logged.

#include "calyra-chat/component.hpp"
#include "calyra-client/dispatch.hpp"
#include "calyra-client/plugins/base.hpp"
#include "calyra-client/plugins/packet/frame.hpp"
#include "calyra-client/plugins/packet/plugin.hpp"
#include "calyra-protocol/packets/game/packet_union.hpp"
#include "platform/log/log.hpp"
#include "registries/identifier.hpp"

#include <fmt/format.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace calyra_client::plugins::packet {

namespace login_packets = calyra_protocol::packets::login;
namespace config_packets = calyra_protocol::packets::config;
namespace game_packets = calyra_protocol::packets::game;

template <class Packet>
using Handler = HandlerResult (*)(World&, Entity, const Packet&);

template <class Packet>
struct HandlerEntry {
    std::uint32_t id;
    Handler<Packet> handler;
};

namespace detail {

template <class F>
struct handler_packet;
template <class P>
struct handler_packet<HandlerResult (*)(World&, Entity, const P&)> {
    using type = P;
};

}  // namespace detail

template <class Packet, auto F>
constexpr HandlerEntry<Packet> on() {
    using P = typename detail::handler_packet<decltype(F)>::type;
    return {Packet::template id_of<P>(),
            [](World& w, Entity e, const Packet& p) { return F(w, e, *p.template get_if<P>()); }};
}

template <class Packet, std::size_t N>
std::array<Handler<Packet>, N> handler_table(std::initializer_list<HandlerEntry<Packet>> entries) {
    std::array<Handler<Packet>, N> table{};
    for (const auto& e : entries) table[e.id] = e.handler;
    return table;
}

// Shared by the states that carry the same packet.
HandlerResult send_disconnect_event(World& world, Entity client,
                                    const calyra_chat::FormattedText& reason);
HandlerResult send_resource_pack_event(
    World& world, Entity client,
    const calyra_protocol::packets::common::ClientboundResourcePackPush& p);

// Writes the row's line when its level is on, then runs the handler if the
// row routes to one and the table has it; a fault ends the session.
template <class Packet, class... Args>
void dispatch_row(World& world, Entity client, const Packet& packet, const dispatch::Row& row,
                  Handler<Packet> handler, std::string_view target, const Args&... args) {
    if (!row.line.empty() && platform::log::enabled(row.level, target))
        platform::log::emit(row.level, target, fmt::format(fmt::runtime(row.line), args...));
    if (row.route != dispatch::Route::Handled || handler == nullptr) return;
    if (auto r = handler(world, client, packet); !r)
        end_session(world, client, r.error().display());
}

}  // namespace calyra_client::plugins::packet
