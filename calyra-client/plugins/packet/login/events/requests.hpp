#pragma once
// The login requests of the server that other plugins answer.

#include "calyra-client/plugins/base.hpp"
#include "calyra-protocol/packets/login/packets.hpp"

namespace calyra_client::plugins::packet::login::events {
// The server asked for encryption.
struct ReceiveHelloEvent {
    Entity entity;
    calyra_protocol::packets::login::ClientboundHello packet;
};
// A login custom query; left unanswered once `disabled` is set.
struct ReceiveCustomQueryEvent {
    Entity entity;
    calyra_protocol::packets::login::ClientboundCustomQuery packet;
    bool disabled = false;
};
}  // namespace calyra_client::plugins::packet::login::events
