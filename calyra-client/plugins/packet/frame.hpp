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

// The prepared state of one parameter list: its parameters' state and the
// tick of its previous run. The frame's bookkeeping works on this base, so
// each parameter list compiles only its own preparation and hand-out.
class HandlerState {
public:
    virtual ~HandlerState();
    HandlerState(const HandlerState&) = delete;
    HandlerState& operator=(const HandlerState&) = delete;

    std::uint64_t world_id() const { return world_id_; }
    platform::ecs::Tick last_run() const { return meta_.last_run; }
    const platform::ecs::SystemMeta& meta() const { return meta_; }

protected:
    explicit HandlerState(platform::ecs::World& world);

    std::uint64_t world_id_;
    platform::ecs::SystemMeta meta_;

    friend struct HandlerStateAccess;
};

// The state of one parameter list, shared by every handler that declares
// the same list, living as long as the store. It is held by pointer, so the
// store's resource box only ever moves a pointer.
struct HandlerStateBox {
    std::unique_ptr<HandlerState> state;
};
template <class... Ps>
struct CachedSystemState : HandlerStateBox {};

namespace detail {

template <class... Ps>
class PreparedHandler final : public HandlerState {
public:
    explicit PreparedHandler(platform::ecs::World& world)
        : HandlerState(world), params_(world, meta_) {}

    platform::ecs::ParamSet<Ps...>& params() { return params_; }
    platform::ecs::SystemMeta& meta_mut() { return meta_; }

private:
    platform::ecs::ParamSet<Ps...> params_;
};

// A handler's logic call, `HandlerResult (*)(void* logic, Ps&...)`, while
// it passes through the frame's bookkeeping.
using ErasedCall = void (*)();

// What the frame needs of one parameter list, as a constant table.
struct HandlerOps {
    // The list's cache in the store, made empty on first use.
    HandlerStateBox& (*cache)(platform::ecs::World&);
    std::unique_ptr<HandlerState> (*prepare)(platform::ecs::World&);
    const platform::ecs::ParamCheck* checks;
    std::size_t check_count;
    // Hands out the parameters to `call(logic, ...)` and returns its result.
    HandlerResult (*serve)(HandlerState&, platform::ecs::World&, platform::ecs::Tick this_run,
                           void* logic, ErasedCall call);
    void (*apply)(HandlerState&, platform::ecs::World&);
};

HandlerResult run_erased(platform::ecs::World& world, const HandlerOps& ops, void* logic,
                         ErasedCall call);

template <class... Ps>
struct HandlerTable {
    using Prepared = PreparedHandler<Ps...>;
    using Set = platform::ecs::ParamSet<Ps...>;
    using Call = HandlerResult (*)(void*, Ps&...);

    static std::unique_ptr<HandlerState> prepare(platform::ecs::World& world) {
        return std::make_unique<Prepared>(world);
    }
    static HandlerResult serve(HandlerState& state, platform::ecs::World& world,
                               platform::ecs::Tick this_run, void* logic, ErasedCall call) {
        auto& prepared = static_cast<Prepared&>(state);
        auto args = prepared.params().get(world, prepared.meta_mut(), this_run);
        return std::apply(
            [&](auto&... params) { return reinterpret_cast<Call>(call)(logic, params...); }, args);
    }
    static void apply(HandlerState& state, platform::ecs::World& world) {
        static_cast<Prepared&>(state).params().apply(world);
    }

    static HandlerStateBox& cache(platform::ecs::World& world) {
        using Cache = CachedSystemState<Ps...>;
        // The resource's box keeps its address while other resources come
        // and go, so the state is used in place rather than moved out and back.
        Cache* found = world.resource_mut<Cache>();
        return found ? *found : world.insert_resource(Cache{});
    }

    static constexpr HandlerOps ops{&cache, &prepare, Set::checks.data(), Set::checks.size(),
                                    &serve, &apply};
};

}  // namespace detail

// Runs `logic` with the parameters Ps of `world`, inside the frame:
// find the cached state (preparing it on first use), check that it
// belongs to this store, advance the change tick, bring its queries up to
// date, hand out the parameters, run the logic and apply the queued
// commands in order. `logic` returns nothing or a
// HandlerResult; what it wrote before a fault stays written.
template <class... Ps, class F>
HandlerResult run_handler(platform::ecs::World& world, F&& logic) {
    using Logic = std::remove_reference_t<F>;
    HandlerResult (*call)(void*, Ps&...) = [](void* l, Ps&... params) -> HandlerResult {
        Logic& f = *static_cast<Logic*>(l);
        if constexpr (std::is_void_v<std::invoke_result_t<Logic&, Ps...>>) {
            f(std::move(params)...);
            return {};
        } else {
            return f(std::move(params)...);
        }
    };
    return detail::run_erased(world, detail::HandlerTable<Ps...>::ops,
                              const_cast<void*>(static_cast<const void*>(std::addressof(logic))),
                              reinterpret_cast<detail::ErasedCall>(call));
}

}  // namespace calyra_client::plugins::packet
