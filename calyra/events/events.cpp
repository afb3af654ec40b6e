/*
 * Translates component changes, messages and triggers about a client into calls of the listener on
 * its entity. Login, spawn and attachment are seen as newly added components, chat, deaths and
 * connection ends are read as messages, and keep-alives come through an observer. Most paths go
 * through tell, which looks the listener up by entity. Calls are made directly from the systems,
 * so a slow listener holds up the update or tick it runs in.
 */
#include "calyra/events/events.hpp"

#include "calyra-client/client.hpp"
#include "calyra-client/plugins/client_chat/received.hpp"
#include "calyra-client/plugins/disconnect/disconnect.hpp"
#include "calyra-client/plugins/join.hpp"
#include "calyra-client/plugins/login.hpp"
#include "calyra-client/plugins/packet/config/events/state.hpp"
#include "calyra-client/plugins/packet/death.hpp"
#include "calyra-client/plugins/packet/game/events/state.hpp"
#include "calyra-entity/components.hpp"
#include "calyra-entity/schedules.hpp"

namespace calyra::events {

namespace {

using calyra_client::client::InGameState;
using calyra_client::plugins::client_chat::ChatReceivedEvent;
using calyra_client::plugins::disconnect::DisconnectEvent;
using calyra_client::plugins::join::ConnectionFailedEvent;
using calyra_client::plugins::packet::game::events::DeathEvent;
using calyra_client::plugins::packet::game::events::KeepAliveEvent;
using platform::ecs::Added;
using platform::ecs::Entity;
using platform::ecs::MessageReader;
using platform::ecs::On;
using platform::ecs::Query;
using platform::ecs::With;

using Listeners = Query<const LocalPlayerEvents&>;

void tell(Listeners& listeners, Entity e, const Event& event) {
    // Entities without the component are passed over, and so is an empty function, since calling
    // one would throw std::bad_function_call.
    if (auto l = listeners.get(e); l && l->listener) l->listener(event);
}

// The row already holds the new listener, so no lookup is needed. Added limits this to freshly
// attached ones; each attachment gets its own Init.
void init_listener(Query<const LocalPlayerEvents&, Added<LocalPlayerEvents>> q) {
    q.for_each([](const LocalPlayerEvents& l) {
        if (l.listener) l.listener(event::Init{});
    });
}

void login_listener(Query<Entity, Added<InGameState>> q, Listeners listeners) {
    q.for_each([&](Entity e) { tell(listeners, e, event::Login{}); });
}

void spawn_listener(Query<Entity, Added<calyra_entity::HasClientLoaded>> q, Listeners listeners) {
    q.for_each([&](Entity e) { tell(listeners, e, event::Spawn{}); });
}

void chat_listener(MessageReader<ChatReceivedEvent> chats, Listeners listeners) {
    // The message is copied into shared storage, so a listener may keep the event after the
    // message is gone, and copies of the event share that one chat.
    for (const ChatReceivedEvent& c : chats.read())
        tell(listeners, c.entity, event::Chat{std::make_shared<const ChatReceivedEvent>(c)});
}

void death_listener(MessageReader<DeathEvent> deaths, Listeners listeners) {
    for (const DeathEvent& d : deaths.read())
        tell(listeners, d.entity, event::Death{std::make_shared<const DeathEvent>(d)});
}

void disconnect_listener(MessageReader<DisconnectEvent> ends, Listeners listeners) {
    for (const DisconnectEvent& d : ends.read())
        tell(listeners, d.entity, event::Disconnect{std::make_shared<const DisconnectEvent>(d)});
}

void connection_failed_listener(MessageReader<ConnectionFailedEvent> failures,
                                Listeners listeners) {
    // The error is already held by pointer, so only the pointer is passed on.
    for (const ConnectionFailedEvent& f : failures.read())
        tell(listeners, f.entity, event::ConnectionFailed{f.error});
}

// The InGameState filter keeps ticks from clients that are still connecting or have left the play
// state.
void tick_listener(Query<const LocalPlayerEvents&, With<InGameState>> q) {
    q.for_each([](const LocalPlayerEvents& l) {
        if (l.listener) l.listener(event::Tick{});
    });
}

// Runs when the keep-alive is triggered, outside the chain below, so its place among the other
// events is not fixed.
void keep_alive_listener(On<KeepAliveEvent> keep_alive, Listeners listeners) {
    tell(listeners, keep_alive->entity, event::KeepAlive{keep_alive->id});
}

}  // namespace

void EventsPlugin::build(platform::ecs::App& app) {
    using platform::ecs::sys;
    app.add_message<ChatReceivedEvent>();
    app.add_message<DeathEvent>();
    app.add_message<DisconnectEvent>();
    app.add_message<ConnectionFailedEvent>();
    app.add_observer(sys<&keep_alive_listener>);
    // The chain fixes the order within an update: a listener attached together with the play state
    // hears Init before Login. It orders by kind, not by arrival, so waiting chats are told before
    // waiting deaths, and deaths before disconnects. Running after the two named systems lets
    // messages they write be read in the same update.
    app.add_systems(
        platform::ecs::Update,
        platform::ecs::chain(sys<&init_listener>, sys<&login_listener>, sys<&spawn_listener>,
                             sys<&chat_listener>, sys<&death_listener>, sys<&disconnect_listener>,
                             sys<&connection_failed_listener>)
            .after(sys<&calyra_client::plugins::packet::death_event_on_0_health>)
            .after(sys<&calyra_client::plugins::login::poll_auth_task>));
    app.add_systems(calyra_entity::GameTick, sys<&tick_listener>);
}

}  // namespace calyra::events
