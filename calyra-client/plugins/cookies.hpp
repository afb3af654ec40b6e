#pragma once
// The cookies a server parks on the client, and the answers to its
// requests for them.

#include "platform/ecs/app.hpp"
#include "platform/ecs/commands.hpp"
#include "platform/ecs/entity.hpp"
#include "platform/ecs/observer.hpp"
#include "platform/ecs/query.hpp"
#include "registries/identifier.hpp"

#include <cstdint>
#include <vector>

namespace calyra_client::client {
struct ServerCookies;
struct InConfigState;
struct InGameState;
}  // namespace calyra_client::client
namespace calyra_client::plugins::packet::login {
struct InLoginState;
}  // namespace calyra_client::plugins::packet::login

namespace calyra_client::plugins::cookies {

struct StoreCookieEvent {
    platform::ecs::Entity entity;
    registries::Identifier key;
    std::vector<std::uint8_t> payload;
};
struct RequestCookieEvent {
    platform::ecs::Entity entity;
    registries::Identifier key;
};

void handle_store_cookie(platform::ecs::On<StoreCookieEvent> event,
                         platform::ecs::Query<platform::ecs::Mut<client::ServerCookies>> q);
// Answers in the state the client is in now, with the stored payload or
// none: a request is never left unanswered while the client has a state.
void handle_request_cookie(
    platform::ecs::On<RequestCookieEvent> event,
    platform::ecs::Query<
        platform::ecs::Opt<const client::ServerCookies&>, platform::ecs::Has<client::InGameState>,
        platform::ecs::Has<client::InConfigState>, platform::ecs::Has<packet::login::InLoginState>>
        q,
    platform::ecs::Commands commands);

class CookiesPlugin final : public platform::ecs::Plugin {
public:
    void build(platform::ecs::App& app) override;
};

}  // namespace calyra_client::plugins::cookies
