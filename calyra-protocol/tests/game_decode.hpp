#pragma once
// What the game packet tests share: a body decoded as a packet, as the
// record of its type, or to the text of its read error.

#include "calyra-chat/display.hpp"
#include "calyra-protocol/packets/game/packet_union.hpp"
#include "testing/bytes.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace calyra_protocol::packets::game::test {

using Body = quenk_testing::ByteWriter;

inline std::string plain(const FormattedText& t) {
    return calyra_chat::formatted_text_to_string(t);
}

inline tl::expected<GameClientboundPacket, PacketReadError> decode(std::uint32_t id,
                                                                   const Body& b) {
    Cursor c(b.bytes);
    return read_game_clientbound_packet(id, c);
}

// Keeps a decoded packet until the test program ends. A packet's record
// stays where it is when the packet moves, so the record can be handed out
// by reference: a test then never copies, moves or destroys a record
// itself, and those are compiled once, in the union's table.
inline GameClientboundPacket& keep(GameClientboundPacket packet) {
    static std::vector<GameClientboundPacket> kept;
    return kept.emplace_back(std::move(packet));
}

// The record of a body that must decode as T (its default when it does not).
template <class T>
T& record(const Body& b) {
    constexpr std::uint32_t id = GameClientboundPacket::id_of<T>();
    auto r = decode(id, b);
    EXPECT_TRUE(r.has_value()) << (r ? "" : r.error().display());
    GameClientboundPacket& kept = keep(
        r && r->template is<T>() ? std::move(*r) : std::move(*GameClientboundPacket::make(id)));
    return *kept.template get_if<T>();
}

// The Display text of the read error's source for a body of packet T.
template <class T>
std::string failure(const Body& b) {
    auto r = decode(GameClientboundPacket::id_of<T>(), b);
    if (r.has_value()) return "decoded";
    const auto* p = r.error().template get_if<read_error::Parse>();
    if (p == nullptr) return r.error().display();
    EXPECT_EQ(p->packet_id, GameClientboundPacket::id_of<T>());
    EXPECT_EQ(p->packet_name, kPacketNames[GameClientboundPacket::id_of<T>()]);
    return p->source.display();
}

inline constexpr std::string_view kEof = "failed to fill whole buffer";

}  // namespace calyra_protocol::packets::game::test
