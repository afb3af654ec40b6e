#pragma once
// The store: entities, their components in archetype tables, resources (one
// value per type), message queues, observers and schedules. One thread owns a
// World; nothing in it is synchronised.

#include "platform/ecs/change.hpp"
#include "platform/ecs/entity.hpp"
#include "platform/ecs/message.hpp"
#include "platform/ecs/storage.hpp"
#include "platform/ecs/type.hpp"
#include "platform/log/log.hpp"

#include <tl/expected.hpp>

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform::ecs {

class World;
class Schedules;
class Schedule;

inline constexpr std::string_view log_target = "platform::ecs";
inline constexpr std::string_view commands_log_target = "platform::ecs::commands";

// ---------------------------------------------------------------- bundles
// A bundle is a struct that hands over several components at once: it has a
// member `into_components() &&` returning a std::tuple of components (or of
// further bundles). Any other type is a single component.
template <class B>
concept Bundle = requires(B&& b) {
    std::move(b).into_components();
};

namespace detail {
template <class T>
auto flatten(T&& value) {
    using V = std::remove_cvref_t<T>;
    if constexpr (Bundle<V>) {
        return std::apply(
            [](auto&&... parts) { return std::tuple_cat(flatten(std::move(parts))...); },
            std::move(value).into_components());
    } else {
        return std::tuple<V>(std::forward<T>(value));
    }
}
template <class... Ts>
using flat_tuple = decltype(std::tuple_cat(flatten(std::declval<Ts>())...));

template <class T, class... Ts>
constexpr bool unique_types() {
    if constexpr (sizeof...(Ts) == 0)
        return true;
    else
        return (!std::is_same_v<T, Ts> && ...) && unique_types<Ts...>();
}
template <class Tuple>
struct tuple_unique;
template <>
struct tuple_unique<std::tuple<>> : std::true_type {};
template <class... Ts>
struct tuple_unique<std::tuple<Ts...>> : std::bool_constant<unique_types<Ts...>()> {};
}  // namespace detail

// ---------------------------------------------------------------- observers
// The type-erased side of an observer, held by the world's observer registry.
class ObserverRunner {
public:
    virtual ~ObserverRunner() = default;
    virtual void run(World& world, void* event, std::optional<Entity> target) = 0;
    virtual std::string_view name() const = 0;
    bool running = false;
};

// Component of every observer entity, for finding and describing observers.
struct ObserverInfo {
    std::string system_name;
    std::string_view event_name;
    std::optional<Entity> watched;
};

// ---------------------------------------------------------------- errors
struct ScheduleError {
    enum class Kind { NotFound, Cycle, AlreadyRunning } kind;
    std::string schedule;
    std::vector<std::string> cycle;  // the systems of the cycle, in order
    std::string display() const;
};

struct ScheduleLabel {
    std::string_view name;
    friend bool operator==(ScheduleLabel a, ScheduleLabel b) { return a.name == b.name; }
};

// ---------------------------------------------------------------- world
class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // A number that tells worlds apart for the lifetime of the process.
    std::uint64_t id() const { return id_; }

    // ---- components
    template <class T>
    ComponentId register_component() {
        static_assert(!std::is_reference_v<T> && !std::is_const_v<T>);
        return register_component(type_key<T>(), &ComponentInfo::of<T>);
    }
    // The id of the type behind `key`, registered from `make` the first time.
    ComponentId register_component(TypeKey key, ComponentInfo (*make)(ComponentId));
    template <class T>
    std::optional<ComponentId> component_id() const {
        TypeKey key = type_key<T>();
        if (key < component_by_key_.size() && component_by_key_[key] != no_component)
            return component_by_key_[key];
        return std::nullopt;
    }
    const ComponentInfo& component_info(ComponentId id) const { return component_infos_[id]; }
    std::size_t component_count() const { return component_infos_.size(); }

    // ---- entities
    template <class... Bs>
    Entity spawn(Bs&&... bundles) {
        Entity e = spawn_empty();
        if constexpr (sizeof...(Bs) > 0) insert(e, std::forward<Bs>(bundles)...);
        return e;
    }
    Entity spawn_empty();
    // An id that is valid at once and placed in the store at the next flush
    // (any structural change or command application). Commands use it.
    Entity reserve_entity();
    bool contains(Entity e) const;
    std::size_t entity_count() const { return alive_count_; }
    // False when the entity does not exist.
    bool despawn(Entity e);

    // Inserts components and bundles; a component the entity already has is
    // replaced (marked changed, its added tick kept). False when the entity
    // does not exist.
    template <class... Bs>
    bool insert(Entity e, Bs&&... bundles) {
        using Flat = detail::flat_tuple<Bs...>;
        static_assert(detail::tuple_unique<Flat>::value,
                      "a component type appears twice in one insert");
        return insert_flat(e, std::tuple_cat(detail::flatten(std::forward<Bs>(bundles))...));
    }
    // Removes the listed components (bundles name their components) that the
    // entity has. False when the entity does not exist.
    template <class... Bs>
    bool remove(Entity e) {
        return remove_flat<detail::flat_tuple<Bs...>>(e);
    }
    template <class T>
    std::optional<T> take(Entity e) {
        flush_entities();
        T* value = get_raw<T>(e);
        if (!value) return std::nullopt;
        std::optional<T> out(std::move(*value));
        remove<T>(e);
        return out;
    }

    template <class T>
    const T* get(Entity e) const {
        return const_cast<World*>(this)->get_raw<T>(e);
    }
    template <class T>
    bool has(Entity e) const {
        return get<T>(e) != nullptr;
    }
    // Write access marked at the world's current tick.
    template <class T>
    std::optional<Mut<T>> get_mut(Entity e) {
        auto id = component_id<T>();
        auto loc = location(e);
        if (!id || !loc) return std::nullopt;
        Column* col = archetypes_[loc->archetype]->column(*id);
        if (!col) return std::nullopt;
        return Mut<T>(static_cast<T*>(col->at(loc->row)), col->added() + loc->row,
                      col->changed() + loc->row, RunTicks{change_tick_ - 1, change_tick_});
    }
    template <class T>
    std::optional<ComponentTicks> component_ticks(Entity e) const {
        auto id = component_id<T>();
        auto loc = location(e);
        if (!id || !loc) return std::nullopt;
        Column* col = archetypes_[loc->archetype]->column(*id);
        if (!col) return std::nullopt;
        return ComponentTicks{col->added()[loc->row], col->changed()[loc->row]};
    }
    // Names of the entity's components, for diagnostics.
    std::vector<std::string_view> component_names(Entity e) const;

    // ---- resources
    template <class T>
    T& insert_resource(T value) {
        auto& slot = resource_slot(type_key<T>());
        if (slot) {
            auto* typed = static_cast<TypedResource<T>*>(slot.get());
            typed->value = std::move(value);
            typed->ticks.changed = change_tick_;
            return typed->value;
        }
        auto typed = std::make_unique<TypedResource<T>>(std::move(value));
        typed->ticks = {change_tick_, change_tick_};
        typed->name = type_name<T>();
        T& ref = typed->value;
        slot = std::move(typed);
        return ref;
    }
    // Inserts a default value unless the resource exists.
    template <class T>
    T& init_resource() {
        if (T* existing = resource_mut_unmarked<T>()) return *existing;
        return insert_resource<T>(T{});
    }
    template <class T>
    bool contains_resource() const {
        return resource_box(type_key<T>()) != nullptr;
    }
    template <class T>
    const T* resource() const {
        auto* box = resource_box(type_key<T>());
        return box ? &static_cast<const TypedResource<T>*>(box)->value : nullptr;
    }
    // Write access; marks the resource changed.
    template <class T>
    T* resource_mut() {
        auto* box = resource_box(type_key<T>());
        if (!box) return nullptr;
        box->ticks.changed = change_tick_;
        return &static_cast<TypedResource<T>*>(box)->value;
    }
    template <class T>
    std::optional<T> remove_resource() {
        auto& slot = resource_slot(type_key<T>());
        if (!slot) return std::nullopt;
        std::optional<T> out(std::move(static_cast<TypedResource<T>*>(slot.get())->value));
        slot.reset();
        return out;
    }

    // ---- messages
    // Registers a message type: creates its queue and its per-pass update
    // unless the queue exists already (then nothing changes).
    template <class T>
    void add_message() {
        if (contains_resource<Messages<T>>()) return;
        insert_resource(Messages<T>{});
        message_updates_.push_back({type_name<T>(), [](World& w) {
                                        if (auto* m = w.resource_mut_unmarked<Messages<T>>())
                                            m->update();
                                    }});
    }
    // Appends a message; without a registered queue it logs a warning and
    // drops the message.
    template <class T>
    std::optional<MessageId> write_message(T message) {
        auto* queue = resource_mut<Messages<T>>();
        if (!queue) {
            QLOG_WARN(log_target, "Message type {} is not registered; the message is dropped",
                      type_name<T>());
            return std::nullopt;
        }
        return queue->write(std::move(message));
    }
    // Advances every registered queue by one pass.
    void update_messages();
    std::size_t message_update_count() const { return message_updates_.size(); }

    // ---- observers and triggered events
    // Runs every observer of E, now; each observer's commands are applied
    // right after it.
    template <class E>
    void trigger(E event) {
        trigger_erased(type_key<E>(), &event, std::nullopt);
    }
    // Runs the observers of E that watch all entities and those that watch
    // this entity.
    template <class E>
    void trigger_for(Entity target, E event) {
        trigger_erased(type_key<E>(), &event, target);
    }
    // The observer entity, registered for events of `event` (see observer.hpp).
    Entity add_observer_erased(TypeKey event, std::string_view event_name,
                               std::shared_ptr<ObserverRunner> runner,
                               std::optional<Entity> watched);
    std::size_t observer_count(TypeKey event) const;
    // Adds an observer (a system whose first parameter is On<E>) for events of
    // E, spawned as an entity of the store; see observer.hpp.
    template <class D>
    Entity add_observer(D descriptor);
    // Adds an observer that runs only for events triggered for `target`; it
    // is despawned with the target.
    template <class D>
    Entity observe(Entity target, D descriptor);
    template <class E>
    std::size_t observer_count() const {
        return observer_count(type_key<E>());
    }

    // ---- change ticks
    Tick change_tick() const { return change_tick_; }
    // Advances the tick; returns the tick before the increment, which is the
    // tick of the run that asked.
    Tick increment_change_tick() { return change_tick_++; }
    // End-of-pass bookkeeping: rotates the removed-component buffers and
    // advances the change tick.
    void clear_trackers();

    // ---- schedules
    Schedules& schedules() { return *schedules_; }
    tl::expected<void, ScheduleError> try_run_schedule(ScheduleLabel label);
    // Runs a schedule; a failure (unknown schedule, ordering cycle) is logged.
    void run_schedule(ScheduleLabel label);

    // ---- internals for queries, commands and systems
    struct Location {
        ArchetypeId archetype;
        std::uint32_t row;
    };
    std::optional<Location> location(Entity e) const;
    std::size_t archetype_count() const { return archetypes_.size(); }
    Archetype& archetype(ArchetypeId id) { return *archetypes_[id]; }
    // Places reserved entities in the store.
    void flush_entities();

    // Removal records of one component, kept for two passes.
    struct RemovedLog {
        bool tracked = false;
        std::uint64_t next_id = 0;
        std::vector<std::pair<std::uint64_t, Entity>> previous, current;
    };
    RemovedLog& removed_log(ComponentId id);

    // Runs a type-erased command function with the world; commands.hpp uses it.
    struct ResourceBox {
        virtual ~ResourceBox() = default;
        ComponentTicks ticks;
        std::string_view name;
    };
    ResourceBox* resource_box(TypeKey key) const {
        return key < resources_.size() ? resources_[key].get() : nullptr;
    }
    // The resource with its ticks, for system parameters.
    template <class T>
    std::pair<T*, ComponentTicks*> resource_entry() {
        auto* box = resource_box(type_key<T>());
        if (!box) return {nullptr, nullptr};
        return {&static_cast<TypedResource<T>*>(box)->value, &box->ticks};
    }
    template <class T>
    T* resource_mut_unmarked() {
        auto* box = resource_box(type_key<T>());
        return box ? &static_cast<TypedResource<T>*>(box)->value : nullptr;
    }

private:
    static constexpr ComponentId no_component = 0xFFFFFFFFu;

    template <class T>
    struct TypedResource : ResourceBox {
        explicit TypedResource(T v) : value(std::move(v)) {}
        T value;
    };

    struct EntityMeta {
        std::uint32_t generation = 0;
        bool alive = false;
        ArchetypeId archetype = no_archetype;
        std::uint32_t row = 0;
    };

    ComponentId add_component_info(ComponentInfo info);
    std::unique_ptr<ResourceBox>& resource_slot(TypeKey key) {
        if (key >= resources_.size()) resources_.resize(key + 1);
        return resources_[key];
    }
    ArchetypeId archetype_for(std::vector<ComponentId> components);
    ArchetypeId archetype_with(ArchetypeId from, ComponentId add);
    ArchetypeId archetype_without(ArchetypeId from, ComponentId remove);
    // Moves an entity's row from its archetype to dst: shared columns move,
    // columns missing in dst are dropped (and logged as removals). Returns the
    // new row. Columns of dst that the source lacks get no slot here.
    std::uint32_t move_entity(Entity e, ArchetypeId dst);
    void note_removed(ComponentId id, Entity e);
    void trigger_erased(TypeKey event, void* payload, std::optional<Entity> target);
    void forget_observers_of(Entity e);

    template <class T>
    T* get_raw(Entity e) {
        auto id = component_id<T>();
        auto loc = location(e);
        if (!id || !loc) return nullptr;
        Column* col = archetypes_[loc->archetype]->column(*id);
        return col ? static_cast<T*>(col->at(loc->row)) : nullptr;
    }

    // Each insert is one call over the components' type-erased moves, so an
    // insert of a large bundle does not expand into per-component code in
    // every file that spawns it.
    template <class... Cs>
    bool insert_flat(Entity e, std::tuple<Cs...>&& values) {
        flush_entities();
        if (!contains(e)) return false;
        const ComponentId ids[sizeof...(Cs) + 1] = {register_component<Cs>()...};
        std::apply(
            [&](Cs&... parts) {
                void* const sources[sizeof...(Cs) + 1] = {static_cast<void*>(&parts)...};
                insert_erased(e, ids, sources, sizeof...(Cs));
            },
            values);
        return true;
    }
    // Moves `count` components (ids[i] from sources[i]) into a live entity,
    // replacing those it has.
    void insert_erased(Entity e, const ComponentId* ids, void* const* sources, std::size_t count);

    template <class Tuple>
    bool remove_flat(Entity e) {
        flush_entities();
        if (!contains(e)) return false;
        ArchetypeId src = entities_[e.index].archetype;
        ArchetypeId dst = src;
        [&]<class... Cs>(std::tuple<Cs...>*) {
            ((dst =
                  [&] {
                      auto id = component_id<Cs>();
                      return id ? archetype_without(dst, *id) : dst;
                  }()),
             ...);
        }(static_cast<Tuple*>(nullptr));
        if (dst != src) move_entity(e, dst);
        return true;
    }

    std::uint64_t id_;
    Tick change_tick_ = 1;

    std::deque<ComponentInfo> component_infos_;
    std::vector<ComponentId> component_by_key_;

    std::vector<std::unique_ptr<Archetype>> archetypes_;
    std::map<std::vector<ComponentId>, ArchetypeId> archetype_by_set_;

    std::vector<EntityMeta> entities_;
    std::vector<std::uint32_t> free_;
    std::vector<std::uint32_t> pending_;
    std::size_t alive_count_ = 0;

    std::vector<std::unique_ptr<ResourceBox>> resources_;
    std::vector<std::pair<std::string_view, void (*)(World&)>> message_updates_;
    std::vector<RemovedLog> removed_;

    struct ObserverEntry {
        Entity observer;
        std::optional<Entity> watched;
        std::shared_ptr<ObserverRunner> runner;
    };
    std::unordered_map<TypeKey, std::vector<ObserverEntry>> observers_;
    std::size_t watching_observers_ = 0;
    std::optional<ComponentId> observer_info_id_;

    std::unique_ptr<Schedules> schedules_;
};

}  // namespace platform::ecs
