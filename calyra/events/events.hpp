#pragma once
// A client's life as one stream of events for a listener: the login, the
// spawn, chat, ticks, keep-alives, death, the end of the connection and a
// failed connect. The listener is a function on the client's entity; it
// runs on the store's thread, inside the system that saw the event.

#include "calyra-client/connection_error.hpp"
#include "calyra-client/plugins/client_chat/received.hpp"
#include "calyra-client/plugins/disconnect/disconnect.hpp"
#include "calyra-client/plugins/packet/death.hpp"
#include "platform/ecs/ecs.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>

namespace calyra::events {

namespace event {
// The listener was attached to the client.
struct Init {};
// The client entered the play state.
struct Login {};
// The client is placed in its world and may move.
struct Spawn {};
struct Chat {
    std::shared_ptr<const calyra_client::plugins::client_chat::ChatReceivedEvent> chat;
};
// A game tick ran while the client was in the play state.
struct Tick {};
struct KeepAlive {
    std::int64_t id = 0;
};
struct Death {
    std::shared_ptr<const calyra_client::plugins::packet::game::events::DeathEvent> death;
};
struct Disconnect {
    std::shared_ptr<const calyra_client::plugins::disconnect::DisconnectEvent> disconnect;
};
struct ConnectionFailed {
    std::shared_ptr<const calyra_client::ConnectionError> error;
};
}  // namespace event

using Event =
    std::variant<event::Init, event::Login, event::Spawn, event::Chat, event::Tick,
                 event::KeepAlive, event::Death, event::Disconnect, event::ConnectionFailed>;

// The listener of a client entity.
struct LocalPlayerEvents {
    std::function<void(const Event&)> listener;
};

class EventsPlugin final : public platform::ecs::Plugin {
public:
    void build(platform::ecs::App& app) override;
    std::string name() const override { return "calyra::events::EventsPlugin"; }
};

}  // namespace calyra::events
