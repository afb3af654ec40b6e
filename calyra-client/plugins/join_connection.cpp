// The outcome of a client's connection task: the connection, in the login
// state, with the hello that starts the login; or the failure, told once.

#include "calyra-client/plugins/join.hpp"
#include "calyra-client/plugins/packet/login.hpp"
#include "calyra-client/plugins/packet/login/events/send.hpp"
#include "platform/log/log.hpp"
#include "platform/rt/pool.hpp"

#include <memory>
#include <utility>

namespace calyra_client::plugins::join {

namespace {

constexpr std::string_view kTarget = "calyra_client::plugins::join";
namespace sb = calyra_protocol::serverbound;
using platform::ecs::Commands;
using platform::ecs::MessageWriter;
using platform::ecs::Mut;
using platform::ecs::Query;
using platform::ecs::Res;

// A cancelled task keeps its own error kind; other task failures carry the task's message along.
ConnectionError connect_task_error(const platform::rt::TaskError& e) {
    return e.kind == platform::rt::TaskError::Kind::Cancelled
               ? ConnectionError::task_cancelled()
               : ConnectionError::task_failed(e.message);
}

}  // namespace

void poll_create_connection_task(Query<Entity, Mut<CreateConnectionTask>, const Account&> tasks,
                                 MessageWriter<ConnectionFailedEvent> failed,
                                 Res<platform::rt::IoTaskPool> pool, Commands commands) {
    for (auto [entity, task, account] : tasks) {
        auto done = task.write().task.poll();
        // A task still running gives no result and stays on the entity for the next pass.
        if (!done) continue;
        // Removed before the outcome is looked at, so success and failure alike leave no finished
        // task to be polled again.
        commands.entity(entity).remove<CreateConnectionTask>();
        // There are two layers of failure: the task itself, then the connection it tried to make.
        // A refused connection is a task that finished well with an error inside, so the outer
        // layer must be tested before the inner one is read.
        if (!*done || !**done) {
            auto error = std::make_shared<const ConnectionError>(
                !*done ? connect_task_error(done->error()) : (*done)->error());
            QLOG_WARN(kTarget, "failed to create connection: {}", error->display());
            failed.write(ConnectionFailedEvent{entity, std::move(error)});
            // Later failures are reported on the next pass.
            return;
        }
        // The three dereferences pass the poll result, the task's result and the connection's
        // result, all checked above.
        RawConnection conn(std::move(***done), ConnectionState::Login, *pool);
        // The connection and login state are queued before the hello is triggered, so that the
        // send finds a connection on the entity.
        commands.entity(entity).insert(std::move(conn), WorldHolder{},
                                       packet::login::InLoginState{});
        commands.trigger(packet::login::events::SendLoginPacketEvent{
            entity, {sb::login::ServerboundHello{account.name, account.uuid}}});
    }
}

}  // namespace calyra_client::plugins::join
