/*
 * Answers the server's login requests for encryption and for custom queries. A hello packet starts
 * the key exchange on a pool thread and leaves an AuthTask on the connection entity.
 * poll_auth_task checks that task per update and, once it is done, sends the key packet and turns
 * encryption on, or ends the session on failure. Custom queries take a separate path and are
 * answered straight from their messages.
 */
#include "calyra-client/plugins/login.hpp"

#include "calyra-client/connection.hpp"
#include "calyra-client/crypto.hpp"
#include "calyra-client/plugins/packet/login/events/requests.hpp"
#include "calyra-client/plugins/packet/login/events/send.hpp"
#include "platform/log/log.hpp"
#include "platform/rt/pool.hpp"

#include <fmt/format.h>

#include <string>
#include <utility>

namespace calyra_client::plugins::login {

namespace {

constexpr std::string_view kTarget = "calyra_client::plugins::login";
using packet::login::events::ReceiveCustomQueryEvent;
using packet::login::events::ReceiveHelloEvent;
using packet::login::events::SendLoginPacketEvent;
using platform::ecs::Commands;
using platform::ecs::MessageReader;
using platform::ecs::On;
using platform::ecs::Query;
using platform::ecs::Res;
namespace sb = calyra_protocol::serverbound;

}  // namespace

void handle_receive_hello_event(On<ReceiveHelloEvent> ev, Res<platform::rt::IoTaskPool> pool,
                                Commands commands) {
    auto key = ev->packet.public_key;
    auto challenge = ev->packet.challenge;
    // The key and challenge are moved into the closure, so the job owns its data and does not
    // depend on the event, which may be gone by the time it runs.
    AuthTask task{pool->spawn_blocking([key = std::move(key), challenge = std::move(challenge)] {
        return crypto::make_key_exchange(key, challenge);
    })};
    commands.entity(ev->entity).insert(std::move(task));
}

void poll_auth_task(Query<Entity, platform::ecs::Mut<AuthTask>> tasks, Commands commands) {
    for (auto [entity, task] : tasks) {
        auto done = task.write().task.poll();
        if (!done) continue;
        // The finished task is removed on success and failure alike, so its result is not taken
        // twice.
        commands.entity(entity).remove<AuthTask>();
        // Two results are nested here: the outer one fails when the task itself did, the inner one
        // when the key exchange did. The outer has to be tested first, as the inner exists only if
        // it holds a value.
        if (!*done || !**done) {
            const std::string why = !*done ? done->error().display() : (*done)->error().display();
            QLOG_ERROR(kTarget, "Error during authentication: Encryption({})", why);
            commands.queue([entity, why](World& w) {
                end_session(w, entity, fmt::format("Şifreleme kurulamadı: {}", why));
            });
            continue;
        }
        crypto::KeyExchange k = std::move(***done);
        commands.trigger(SendLoginPacketEvent{
            entity, {sb::login::ServerboundKey{k.encrypted_secret, k.encrypted_challenge}}});
        // Only a key packet that went out switches encryption on.
        commands.queue([entity, secret = k.secret](World& w) {
            // Queued behind the key packet, which must still leave unencrypted. The connection is
            // looked up again because it may have closed by the time the command runs.
            if (auto conn = w.get_mut<RawConnection>(entity); conn && conn->get().alive())
                (*conn).write().enable_encryption(secret);
        });
    }
}

// Custom queries this client does not understand are answered with no data.
void reply_to_custom_queries(MessageReader<ReceiveCustomQueryEvent> queries, Commands commands) {
    for (const ReceiveCustomQueryEvent& q : queries.read()) {
        // A disabled query gets no answer from here.
        if (q.disabled) continue;
        commands.trigger(SendLoginPacketEvent{
            q.entity,
            {sb::login::ServerboundCustomQueryAnswer{
                static_cast<std::int32_t>(q.packet.transaction_id), std::nullopt}}});
    }
}

void LoginPlugin::build(App& app) {
    using platform::ecs::sys;
    app.add_message<ReceiveCustomQueryEvent>();
    app.add_observer(sys<&handle_receive_hello_event>);
    app.add_systems(platform::ecs::Update, sys<&poll_auth_task>);
    app.add_systems(platform::ecs::Update, sys<&reply_to_custom_queries>);
}

}  // namespace calyra_client::plugins::login
