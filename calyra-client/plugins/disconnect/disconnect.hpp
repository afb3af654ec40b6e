#pragma once
// The end of a client's connection, as the rest of the store sees it.

#include "calyra-chat/component.hpp"
#include "calyra-client/plugins/base.hpp"

#include <optional>

namespace calyra_client::plugins::disconnect {

// A client left its server: with the server's reason, or none when the
// connection died.
struct DisconnectEvent {
    Entity entity;
    std::optional<calyra_chat::FormattedText> reason;
};

// A copy of the connection's alive flag, refreshed every pass.
struct IsConnectionAlive {
    bool value = true;
};

class DisconnectPlugin final : public platform::ecs::Plugin {
public:
    void build(App& app) override;
};

}  // namespace calyra_client::plugins::disconnect
