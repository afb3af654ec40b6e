#pragma once
// Triggered events and observers. An observer is a system whose first
// parameter is On<E>; it runs when an E is triggered (at once for
// World::trigger, when the command is applied for Commands::trigger), and its
// own commands are applied right after it, before anything else happens.
// Observers added with add_observer see every E; observers added with
// observe(entity, ...) see only the E triggered for that entity.

#include "platform/ecs/system.hpp"

#include <memory>
#include <optional>

namespace platform::ecs {

template <class E>
class On {
public:
    On(E* event, std::optional<Entity> target) : event_(event), target_(target) {}
    E& event() const { return *event_; }
    E* operator->() const { return event_; }
    E& operator*() const { return *event_; }
    // The entity the event was triggered for, if any.
    std::optional<Entity> target() const { return target_; }

private:
    E* event_;
    std::optional<Entity> target_;
};

namespace detail {
template <class T>
struct on_event;
template <class E>
struct on_event<On<E>> {
    using type = E;
};

// Reports once that an observer is skipped for a parameter it cannot have.
void report_observer_skipped(SystemMeta& meta, const ParamError& err);

template <class F, class Args>
struct ObserverTable;
template <class F, class OnArg, class... As>
struct ObserverTable<F, std::tuple<OnArg, As...>> {
    using Event = typename on_event<std::remove_cvref_t<OnArg>>::type;
    using Block = SystemBlock<F, As...>;

    static bool call(void* b, World& w, SystemMeta& m, Tick this_run, void* event,
                     std::optional<Entity> target) {
        auto& block = *static_cast<Block*>(b);
        On<Event> on(static_cast<Event*>(event), target);
        block.params->call(block.fn, w, m, this_run, on);
        return true;
    }
    static constexpr SystemOps ops = Block::table(&call);
};

// The observer of `block` (made by new, owned from here on, destroyed
// through ops.destroy), registered for events of `event`.
Entity add_erased_observer(World& world, const SystemOps& ops, void* block, std::string name,
                           TypeKey event, std::string_view event_name,
                           std::optional<Entity> watched);

template <class F>
Entity add_observer_fn(World& world, F fn, std::string name, std::optional<Entity> watched) {
    using Table = ObserverTable<F, typename fn_traits<F>::args>;
    using Event = typename Table::Event;
    return add_erased_observer(world, Table::ops, new typename Table::Block{std::move(fn), {}},
                               std::move(name), type_key<Event>(), type_name<Event>(), watched);
}

template <auto F>
Entity add_observer_desc(World& world, SystemFn<F>, std::optional<Entity> watched) {
    return add_observer_fn(world, F, std::string(SystemFn<F>::name()), watched);
}
template <class F>
Entity add_observer_desc(World& world, const NamedSystem<F>& d, std::optional<Entity> watched) {
    return add_observer_fn(world, d.function, d.name, watched);
}
}  // namespace detail

template <class D>
Entity World::add_observer(D descriptor) {
    return detail::add_observer_desc(*this, descriptor, std::nullopt);
}

template <class D>
Entity World::observe(Entity target, D descriptor) {
    return detail::add_observer_desc(*this, descriptor, target);
}

template <class D>
void Commands::add_observer(D descriptor) {
    queue([d = std::move(descriptor)](World& w) { w.add_observer(d); });
}

template <class D>
EntityCommands& EntityCommands::observe(D descriptor) {
    queue([d = std::move(descriptor)](World& w, Entity e) { w.observe(e, d); });
    return *this;
}

}  // namespace platform::ecs
