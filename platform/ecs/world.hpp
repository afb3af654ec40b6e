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
// A bundle's own tuple serves as its flattened form when it holds plain
// component values, so only bundles of bundles are packed anew.
template <class Tuple>
inline constexpr bool plain_components = false;
template <class... Ps>
inline constexpr bool plain_components<std::tuple<Ps...>> =
    ((!Bundle<Ps> && std::is_same_v<Ps, std::remove_cvref_t<Ps>>)&&...);

template <class T>
auto flatten(T&& value) {
    using V = std::remove_cvref_t<T>;
    if constexpr (Bundle<V>) {
        using Parts = decltype(std::move(value).into_components());
        if constexpr (plain_components<Parts>)
            return std::move(value).into_components();
        else
            return std::apply(
                [](auto&&... parts) { return std::tuple_cat(flatten(std::move(parts))...); },
                std::move(value).into_components());
    } else {
        return std::tuple<V>(std::forward<T>(value));
    }
}

// The component types that a list of bundles and components hands over, as a
// type list: naming them makes no tuple of all of them.
template <class... Ts>
struct type_list {};
template <class... Lists>
struct concat;
template <>
struct concat<> {
    using type = type_list<>;
};
template <class... As>
struct concat<type_list<As...>> {
    using type = type_list<As...>;
};
template <class... As, class... Bs, class... Rest>
struct concat<type_list<As...>, type_list<Bs...>, Rest...>
    : concat<type_list<As..., Bs...>, Rest...> {};

template <class T>
struct flat_types {
    using type = type_list<T>;
};
template <Bundle B>
struct flat_types<B> {
    template <class Tuple>
    struct of;
    template <class... Ps>
    struct of<std::tuple<Ps...>> {
        using type = typename concat<typename flat_types<std::remove_cvref_t<Ps>>::type...>::type;
    };
    using type = typename of<decltype(std::declval<B&&>().into_components())>::type;
};
template <class... Ts>
using flat_list = typename concat<typename flat_types<std::remove_cvref_t<Ts>>::type...>::type;

template <class T, class... Ts>
constexpr bool unique_types() {
    if constexpr (sizeof...(Ts) == 0)
        return true;
    else
        return (!std::is_same_v<T, Ts> && ...) && unique_types<Ts...>();
}
template <class List>
struct list_unique;
template <>
struct list_unique<type_list<>> : std::true_type {};
template <class... Ts>
struct list_unique<type_list<Ts...>> : std::bool_constant<unique_types<Ts...>()> {};

template <class T>
void make_value(void* at) {
    ::new (at) T();
}
template <class T>
void update_queue(void* queue) {
    static_cast<Messages<T>*>(queue)->update();
}

template <class Tuple>
inline constexpr std::size_t tuple_count = std::tuple_size_v<std::remove_cvref_t<Tuple>>;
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
        static_assert(detail::list_unique<detail::flat_list<Bs...>>::value,
                      "a component type appears twice in one insert");
        return insert_flat(e, detail::flatten(std::forward<Bs>(bundles))...);
    }
    // Removes the listed components (bundles name their components) that the
    // entity has. False when the entity does not exist.
    template <class... Bs>
    bool remove(Entity e) {
        return remove_flat<detail::flat_list<Bs...>>(e);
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
    // Replaces the value of an existing resource in place (marked changed,
    // its added tick kept).
    template <class T>
    T& insert_resource(T value) {
        return *static_cast<T*>(insert_resource_erased(type_key<T>(), value_ops<T>, &value));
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
        return box ? static_cast<const T*>(box->value()) : nullptr;
    }
    // Write access; marks the resource changed.
    template <class T>
    T* resource_mut() {
        auto* box = resource_box(type_key<T>());
        if (!box) return nullptr;
        box->ticks.changed = change_tick_;
        return static_cast<T*>(box->value());
    }
    template <class T>
    std::optional<T> remove_resource() {
        auto* box = resource_box(type_key<T>());
        if (!box) return std::nullopt;
        std::optional<T> out(std::move(*static_cast<T*>(box->value())));
        drop_resource(type_key<T>());
        return out;
    }

    // ---- messages
    // Registers a message type: creates its queue and its per-pass update
    // unless the queue exists already (then nothing changes).
    template <class T>
    void add_message() {
        add_message_erased(type_key<Messages<T>>(), value_ops<Messages<T>>,
                           &detail::make_value<Messages<T>>, type_name<T>(),
                           &detail::update_queue<T>);
    }
    // The queue `key` (its ops and how to make an empty one) and its
    // per-pass update, unless the queue exists already.
    void add_message_erased(TypeKey key, const ValueOps& ops, void (*make)(void* at),
                            std::string_view name, void (*update)(void* queue));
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
    // Inserts values that the caller owns and gives up (a queued insert's
    // own copies): plain components are moved out of them in place, only
    // bundles are flattened first.
    template <class... Vs>
    bool insert_owned(Entity e, Vs&... values) {
        return insert_flat(e, owned_part(values)...);
    }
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

    // One resource: its value, kept at one address until it is removed,
    // and its ticks.
    class ResourceBox {
    public:
        ResourceBox(const ValueOps& ops, void* source);
        // A value made in place by `make`.
        ResourceBox(const ValueOps& ops, void (*make)(void* at));
        ResourceBox(const ResourceBox&) = delete;
        ResourceBox& operator=(const ResourceBox&) = delete;
        ~ResourceBox();
        void* value() const { return value_; }
        const ValueOps& ops() const { return *ops_; }

        ComponentTicks ticks;
        std::string_view name;

    private:
        const ValueOps* ops_;
        void* value_;
    };
    ResourceBox* resource_box(TypeKey key) const {
        return key < resources_.size() ? resources_[key].get() : nullptr;
    }
    // The resource with its ticks, for system parameters.
    template <class T>
    std::pair<T*, ComponentTicks*> resource_entry() {
        auto* box = resource_box(type_key<T>());
        if (!box) return {nullptr, nullptr};
        return {static_cast<T*>(box->value()), &box->ticks};
    }
    template <class T>
    T* resource_mut_unmarked() {
        auto* box = resource_box(type_key<T>());
        return box ? static_cast<T*>(box->value()) : nullptr;
    }
    // Moves the value at `source` in as the resource `key`, replacing the
    // value of an existing one; returns the stored value.
    void* insert_resource_erased(TypeKey key, const ValueOps& ops, void* source);

private:
    static constexpr ComponentId no_component = 0xFFFFFFFFu;

    struct EntityMeta {
        std::uint32_t generation = 0;
        bool alive = false;
        ArchetypeId archetype = no_archetype;
        std::uint32_t row = 0;
    };

    ComponentId add_component_info(ComponentInfo info);
    void drop_resource(TypeKey key);
    // Stores a new resource box, its ticks set to now; returns its value.
    void* place_resource(TypeKey key, std::unique_ptr<ResourceBox> box);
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
    // every file that spawns it. Each bundle is flattened on its own: the
    // flattened form of a bundle type is the same in every insert that hands
    // it over, where one tuple of all the parts would be a new type for each
    // set of extra components.
    template <class... Tuples>
    bool insert_flat(Entity e, Tuples&&... parts) {
        flush_entities();
        if (!contains(e)) return false;
        constexpr std::size_t count = (detail::tuple_count<Tuples> + ... + 0);
        ComponentId ids[count + 1] = {};
        void* sources[count + 1] = {};
        std::size_t at = 0;
        (erase_parts(parts, ids, sources, at), ...);
        insert_erased(e, ids, sources, count);
        return true;
    }
    template <class... Cs>
    void erase_parts(std::tuple<Cs...>& values, ComponentId* ids, void** sources, std::size_t& at) {
        std::apply(
            [&](Cs&... part) {
                ((ids[at] = register_component<std::remove_reference_t<Cs>>(),
                  sources[at] = static_cast<void*>(&part), ++at),
                 ...);
            },
            values);
    }
    template <class V>
    static auto owned_part(V& value) {
        if constexpr (Bundle<V>)
            return detail::flatten(std::move(value));
        else
            return std::tuple<V&>(value);
    }
    // Moves `count` components (ids[i] from sources[i]) into a live entity,
    // replacing those it has.
    void insert_erased(Entity e, const ComponentId* ids, void* const* sources, std::size_t count);

    template <class List>
    bool remove_flat(Entity e) {
        flush_entities();
        if (!contains(e)) return false;
        ArchetypeId src = entities_[e.index].archetype;
        ArchetypeId dst = src;
        [&]<class... Cs>(detail::type_list<Cs...>*) {
            ((dst =
                  [&] {
                      auto id = component_id<Cs>();
                      return id ? archetype_without(dst, *id) : dst;
                  }()),
             ...);
        }(static_cast<List*>(nullptr));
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
    struct MessageUpdate {
        std::string_view name;
        TypeKey key;
        void (*update)(void* queue);
    };
    std::vector<MessageUpdate> message_updates_;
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
