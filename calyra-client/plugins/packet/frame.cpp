/*
 * Holds the untemplated part of the handler frame, which reaches a parameter list's cached state
 * only through the HandlerOps table, so this sequence is compiled once for all lists.
 */
#include "calyra-client/plugins/packet/frame.hpp"

namespace calyra_client::plugins::packet {

HandlerState::HandlerState(platform::ecs::World& world) : world_id_(world.id()) {
    meta_.name = "packet handler";
}

HandlerState::~HandlerState() = default;

struct HandlerStateAccess {
    static platform::ecs::SystemMeta& meta(HandlerState& state) { return state.meta_; }
};

namespace detail {

HandlerResult run_erased(platform::ecs::World& world, const HandlerOps& ops, void* logic,
                         ErasedCall call) {
    HandlerStateBox& cache = ops.cache(world);
    if (!cache.state) cache.state = ops.prepare(world);
    HandlerState& state = *cache.state;

    auto this_run = platform::ecs::detail::begin_state_run(world, state.world_id(), state.meta(),
                                                           ops.checks, ops.check_count);
    // On this early return the logic is not called, no commands apply and last_run keeps its old
    // tick.
    if (!this_run) return tl::unexpected(HandlerFault{this_run.error().display()});
    HandlerResult result = ops.serve(state, world, *this_run, logic, call);
    HandlerStateAccess::meta(state).last_run = *this_run;
    // Runs even when the logic returned a fault, so commands queued before it still take effect.
    ops.apply(state, world);
    return result;
}

}  // namespace detail
}  // namespace calyra_client::plugins::packet
