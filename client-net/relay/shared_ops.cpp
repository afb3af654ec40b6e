#include "client-net/relay/shared_ops.hpp"

namespace client_net::relay {

void record_server_brand(Relay&, std::string_view, std::span<const std::uint8_t>) {}

calyra_protocol::serverbound::ServerboundCustomPayload screen_metrics_payload(std::uint16_t,
                                                                              std::uint16_t,
                                                                              std::uint8_t) {
    return {};
}

void drop_held_item(Relay&, platform::ecs::Commands&, platform::ecs::Entity, PendingEvents&) {}

std::optional<SkinRecord> skin_record_from_text_profile(const proxy::NbtTree&,
                                                        const std::optional<SkinFetcher>&) {
    return std::nullopt;
}

}  // namespace client_net::relay
