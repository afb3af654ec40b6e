#include "client-net/proxy/inspector.hpp"

#include "calyra-buf/wire.hpp"
#include "calyra-protocol/packets/game/chat.hpp"

namespace client_net::proxy {

std::optional<std::vector<std::uint8_t>> rewrite_play_packet(
    std::uint32_t id, std::span<const std::uint8_t> payload) {
    switch (id) {
        case 9: {
            // The removal of the bar with UUID 0: the session core keeps no
            // bars, the HUD has them from the proxy.
            namespace game = calyra_protocol::packets::game;
            const game::ClientboundBossEvent removal{
                {}, game::BossEventOperation{game::BossEventOperation::Remove{}}};
            std::vector<std::uint8_t> out;
            if (!calyra_buf::wire::Record<game::ClientboundBossEvent>::write(removal, out))
                return std::nullopt;
            return out;
        }
        // The tab list's header and footer as two empty string tags, the
        // shortest text there is (the text writer writes compounds).
        case 122:
            return std::vector<std::uint8_t>{0x08, 0x00, 0x00, 0x08, 0x00, 0x00};
        case 70: {
            if (payload.size() <= 1 || (payload[0] & 0x20) == 0) return std::nullopt;
            auto walk = walk_player_info_update(payload, nullptr);
            if (!walk) return std::nullopt;
            std::vector<std::uint8_t> out;
            out.reserve(payload.size());
            std::size_t copied = 0;
            for (const auto& [start, end] : walk->named_display_names) {
                out.insert(out.end(), payload.begin() + static_cast<std::ptrdiff_t>(copied),
                           payload.begin() + static_cast<std::ptrdiff_t>(start));
                out.push_back(0);
                copied = end;
            }
            out.insert(out.end(), payload.begin() + static_cast<std::ptrdiff_t>(copied),
                       payload.end());
            return out;
        }
        default:
            return std::nullopt;
    }
}

}  // namespace client_net::proxy
