#pragma once
// The frame every packet handler runs in. A handler is a plain function of
// the store, the client's entity and the decoded packet; the parameters it
// works with (queries, message writers, resources, the command queue) are
// prepared once per parameter list and kept in the store between packets,
// so a packet neither prepares query access nor looks up identifiers again.
//
//     HandlerResult handle_set_health(World& world, Entity client, const SetHealth& p) {
//         return run_handler<Query<Mut<Health>, Mut<Hunger>>>(
//             world, [&](Query<Mut<Health>, Mut<Hunger>> q) -> HandlerResult {
//                 auto row = q.get(client);
//                 if (!row) return missing_component();
//                 ...
//                 return {};
//             });
//     }

#include "platform/ecs/ecs.hpp"

#include <tl/expected.hpp>

#include <memory>
#include <string>
#include <type_traits>
#include <utility>

namespace calyra_client::plugins::packet {

// An internal fault: the handler could not run its logic, and the client's
// network session ends. Empty text means the handler gave none of its own.
struct HandlerFault {
    std::string message;
    std::string display() const {
        return message.empty() ? std::string("packet handler fault") : message;
    }
};

using HandlerResult = tl::expected<void, HandlerFault>;

// The client's entity lacked a component its handler requires.
inline tl::unexpected<HandlerFault> missing_component(std::string text = {}) {
    return tl::unexpected(HandlerFault{std::move(text)});
}

// The prepared state of one parameter list, shared by every handler that
// declares the same list, living as long as the store. It is held by
// pointer, so the store's resource box only ever moves a pointer and no
// file that runs a handler compiles a move of the prepared state.
template <class... Ps>
struct CachedSystemState {
    std::unique_ptr<platform::ecs::SystemState<Ps...>> state;
};

// Runs `logic` with the parameters Ps of `world`, inside the frame:
// find the cached state (preparing it on first use), check that it
// belongs to this store, advance the change tick, bring its queries up to
// date, hand out the parameters, run the logic and apply the queued
// commands in order. `logic` returns nothing or a
// HandlerResult; what it wrote before a fault stays written.
template <class... Ps, class F>
HandlerResult run_handler(platform::ecs::World& world, F&& logic) {
    using Cache = CachedSystemState<Ps...>;
    // The resource's box keeps its address while other resources come and
    // go, so the state is used in place rather than moved out and back.
    Cache* cache = world.resource_mut<Cache>();
    if (!cache) cache = &world.insert_resource(Cache{});
    if (!cache->state)
        cache->state = std::make_unique<platform::ecs::SystemState<Ps...>>(world, "packet handler");
    HandlerResult result;
    auto ran = cache->state->run(world, [&](Ps... params) {
        if constexpr (std::is_void_v<std::invoke_result_t<F&, Ps...>>)
            logic(std::move(params)...);
        else
            result = logic(std::move(params)...);
    });
    if (!ran) return tl::unexpected(HandlerFault{ran.error().display()});
    return result;
}

}  // namespace calyra_client::plugins::packet
