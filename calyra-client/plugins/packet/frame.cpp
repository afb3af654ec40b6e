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

namespace {

bool params_present(const platform::ecs::World& world, const platform::ecs::ParamCheck* checks,
                    std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        if (!world.resource_box(checks[i].key())) return false;
    return true;
}

}  // namespace

HandlerResult run_erased(platform::ecs::World& world, const HandlerOps& ops, void* logic,
                         ErasedCall call) {
    HandlerStateBox& cache = ops.cache(world);
    if (!cache.state) cache.state = ops.prepare(world);
    HandlerState& state = *cache.state;

    if (world.id() != state.world_id() || !params_present(world, ops.checks, ops.check_count))
        return tl::unexpected(
            HandlerFault{platform::ecs::detail::refuse_state_run(
                             world, state.world_id(), state.meta(), ops.checks, ops.check_count)
                             .display()});
    world.flush_entities();
    platform::ecs::Tick this_run = world.increment_change_tick();
    HandlerResult result = ops.serve(state, world, this_run, logic, call);
    HandlerStateAccess::meta(state).last_run = this_run;
    ops.apply(state, world);
    return result;
}

}  // namespace detail
}  // namespace calyra_client::plugins::packet
