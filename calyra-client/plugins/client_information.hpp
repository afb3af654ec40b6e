#pragma once
// The client's settings, sent as each login ends.

#include "calyra-client/plugins/base.hpp"

namespace calyra_client::plugins::client_information {
// Sends the client's settings as each login ends.
class ClientInformationPlugin final : public platform::ecs::Plugin {
public:
    void build(App& app) override;
};
}  // namespace calyra_client::plugins::client_information
