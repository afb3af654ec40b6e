#pragma once
// What the game packet tests share: a body decoded as a packet, as the
// record of its type, or to the text of its read error.

#include "calyra-chat/display.hpp"
#include "calyra-protocol/packets/game/packet.hpp"
#include "calyra-protocol/tests/body.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace calyra_protocol::packets::game::test {

using testing::Body;

inline std::string plain(const FormattedText& t) {
    return calyra_chat::formatted_text_to_string(t);
}

inline tl::expected<GameClientboundPacket, PacketReadError> decode(std::uint32_t id,
                                                                   const Body& b) {
    Cursor c(b.bytes);
    return read_game_clientbound_packet(id, c);
}

// The record of a body that must decode as T.
template <class T>
T record(const Body& b) {
    auto r = decode(GamePacketId<T>::value, b);
    EXPECT_TRUE(r.has_value()) << (r ? "" : r.error().display());
    if (!r || !r->template is<T>()) return T{};
    return std::move(*r->template get_if<T>());
}

// The Display text of the read error's source for a body of packet T.
template <class T>
std::string failure(const Body& b) {
    auto r = decode(GamePacketId<T>::value, b);
    if (r.has_value()) return "decoded";
    const auto* p = r.error().template get_if<read_error::Parse>();
    if (p == nullptr) return r.error().display();
    EXPECT_EQ(p->packet_id, GamePacketId<T>::value);
    EXPECT_EQ(p->packet_name, kPacketNames[GamePacketId<T>::value]);
    return p->source.display();
}

inline constexpr std::string_view kEof = "failed to fill whole buffer";

}  // namespace calyra_protocol::packets::game::test
