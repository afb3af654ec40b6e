/*
 * Each accessor tests one variant index, 0 for system, 1 for player and 2 for disguised, matching
 * Kind's values, and returns null when another alternative is held; the pointer stays owned by the
 * message.
 */
#include "calyra-client/plugins/client_chat/received.hpp"

namespace calyra_client::plugins::client_chat {

namespace pg = calyra_protocol::packets::game;

const pg::ClientboundSystemChat* ReceivedChat::system() const {
    const auto* p = std::get_if<0>(&packet);
    return p ? p->get() : nullptr;
}
const pg::ClientboundPlayerChat* ReceivedChat::player() const {
    const auto* p = std::get_if<1>(&packet);
    return p ? p->get() : nullptr;
}
const pg::ClientboundDisguisedChat* ReceivedChat::disguised() const {
    const auto* p = std::get_if<2>(&packet);
    return p ? p->get() : nullptr;
}

}  // namespace calyra_client::plugins::client_chat
