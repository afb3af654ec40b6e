#pragma once
// Answers the server's pings.

#include "calyra-client/plugins/base.hpp"

namespace calyra_client::plugins::pong {
class PongPlugin final : public platform::ecs::Plugin {
public:
    void build(App& app) override;
};
}  // namespace calyra_client::plugins::pong
