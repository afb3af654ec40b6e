#pragma once
// The login stage's marker and its end.

#include "platform/ecs/entity.hpp"

namespace calyra_client::plugins::packet::login {

struct InLoginState {};

// Triggered once the login is over and the client is configuring, so what
// the client owes the server at that point (its brand, its settings) leaves
// at once: the configuration can end within the same read of the socket,
// before any system of the pass would see the stage change.
struct LeftLoginEvent {
    platform::ecs::Entity entity;
};

}  // namespace calyra_client::plugins::packet::login
