#pragma once
// The answer to the server's encryption request.

#include "calyra-client/crypto.hpp"
#include "calyra-client/plugins/base.hpp"
#include "platform/rt/task.hpp"

#include <tl/expected.hpp>

#include <string>

namespace calyra_client::plugins::login {
// The key exchange running for a client's encryption request.
struct AuthTask {
    platform::rt::Task<tl::expected<crypto::KeyExchange, crypto::KeyExchangeError>> task;
};
// Answers the encryption request.
class LoginPlugin final : public platform::ecs::Plugin {
public:
    void build(App& app) override;
};
void poll_auth_task(platform::ecs::Query<Entity, platform::ecs::Mut<AuthTask>> tasks,
                    platform::ecs::Commands commands);
}  // namespace calyra_client::plugins::login
