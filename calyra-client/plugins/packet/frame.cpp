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
    // The resource's box keeps its address while other resources come and
    // go, so the state is used in place rather than moved out and back.
    platform::ecs::TypeKey key = ops.cache_key();
    auto* box = world.resource_box(key);
    HandlerStateBox* cache = nullptr;
    if (box) {
        box->ticks.changed = world.change_tick();
        cache = static_cast<HandlerStateBox*>(box->value());
    } else {
        HandlerStateBox empty;
        cache = static_cast<HandlerStateBox*>(
            world.insert_resource_erased(key, *ops.cache_ops, &empty));
    }
    if (!cache->state) cache->state = ops.prepare(world);
    HandlerState& state = *cache->state;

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
