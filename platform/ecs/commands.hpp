#pragma once
// Deferred commands. A system records structural changes (spawn, insert,
// remove, despawn, triggered events, resource changes, any function of the
// world) in its command queue; the store applies the queue, in the order the
// commands were recorded, right after the system has run (and a packet
// handler's queue right after the handler). A command that names an entity
// that no longer exists is skipped and logged as a warning.

#include "platform/ecs/world.hpp"

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform::ecs {

namespace detail {
constexpr std::size_t command_round_up(std::size_t n) {
    constexpr std::size_t a = alignof(std::max_align_t);
    return (n + a - 1) / a * a;
}
}  // namespace detail

class CommandQueue {
public:
    CommandQueue();
    CommandQueue(CommandQueue&& other) noexcept;
    CommandQueue& operator=(CommandQueue&& other) noexcept;
    ~CommandQueue();

    // Records f, called later as f(World&).
    template <class F>
    void push(F&& f) {
        emplace<std::remove_cvref_t<F>>(std::forward<F>(f));
    }
    // Records a command of type C made in place from args.
    template <class C, class... Args>
    void emplace(Args&&... args) {
        static_assert(alignof(C) <= alignof(std::max_align_t), "over-aligned command");
        std::size_t need = header_size + round_up(sizeof(C));
        void* at = allocate(need);
        ::new (at) Header{&invoke<C>, static_cast<std::uint32_t>(need)};
        ::new (static_cast<std::byte*>(at) + header_size) C(std::forward<Args>(args)...);
        ++count_;
    }

    bool empty() const { return count_ == 0; }
    std::size_t size() const { return count_; }

    // Applies every command in order. Commands recorded into this queue while
    // it is applied run after the ones already there.
    void apply(World& world);

private:
    struct Header {
        void (*call)(void* command, World* world);  // world == nullptr: only destroy
        std::uint32_t size;
    };
    struct AlignedDelete {
        void operator()(std::byte* p) const {
            ::operator delete[](p, std::align_val_t{alignof(std::max_align_t)});
        }
    };
    struct Block {
        std::unique_ptr<std::byte[], AlignedDelete> data;
        std::size_t used = 0;
        std::size_t capacity = 0;
    };
    static constexpr std::size_t block_size = 16 * 1024;

    static constexpr std::size_t round_up(std::size_t n) { return detail::command_round_up(n); }
    static constexpr std::size_t header_size = detail::command_round_up(sizeof(Header));
    template <class C>
    static void invoke(void* p, World* world) {
        C* c = static_cast<C*>(p);
        if (world) (*c)(*world);
        c->~C();
    }
    void* allocate(std::size_t n);
    static void run_block(Block& b, World* world);
    void drop();

    std::vector<Block> blocks_;
    std::size_t count_ = 0;
};

namespace detail {
void missing_entity(std::string_view what, Entity e);

// A queued insert, made in place in the queue. It owns its components and
// bundles until it is applied, so the store moves them straight out of it.
template <class... Vs>
struct InsertCommand {
    Entity entity;
    std::tuple<Vs...> parts;

    template <class... Args>
    explicit InsertCommand(Entity e, Args&&... args)
        : entity(e), parts(std::forward<Args>(args)...) {}
    void operator()(World& w) {
        if (!std::apply([&](Vs&... values) { return w.insert_owned(entity, values...); }, parts))
            missing_entity("insert components into", entity);
    }
};
}  // namespace detail

class Commands;

class EntityCommands {
public:
    EntityCommands(Commands* commands, Entity entity) : commands_(commands), entity_(entity) {}
    Entity id() const { return entity_; }

    template <class... Bs>
    EntityCommands& insert(Bs&&... bundles);
    template <class... Bs>
    EntityCommands& remove();
    EntityCommands& despawn();
    // Triggers E for this entity: observers of all entities and observers
    // watching this one run.
    template <class E>
    EntityCommands& trigger(E event);
    // f(World&, Entity), run only if the entity still exists.
    template <class F>
    EntityCommands& queue(F&& f);
    // Adds an observer that runs only for events triggered for this entity.
    template <class D>
    EntityCommands& observe(D descriptor);

private:
    Commands* commands_;
    Entity entity_;
};

class Commands {
public:
    Commands(CommandQueue* queue, World* world) : queue_(queue), world_(world) {}

    // The new entity's id is valid at once; it exists once the queue is applied.
    template <class... Bs>
    EntityCommands spawn(Bs&&... bundles) {
        Entity e = world_->reserve_entity();
        EntityCommands ec(this, e);
        if constexpr (sizeof...(Bs) > 0) ec.insert(std::forward<Bs>(bundles)...);
        return ec;
    }
    EntityCommands spawn_empty() { return EntityCommands(this, world_->reserve_entity()); }
    EntityCommands entity(Entity e) { return EntityCommands(this, e); }

    template <class E>
    void trigger(E event) {
        queue_->push([ev = std::move(event)](World& w) mutable { w.trigger(std::move(ev)); });
    }
    template <class E>
    void trigger_for(Entity target, E event) {
        queue_->push([target, ev = std::move(event)](World& w) mutable {
            w.trigger_for(target, std::move(ev));
        });
    }
    template <class T>
    void insert_resource(T value) {
        queue_->push([v = std::move(value)](World& w) mutable { w.insert_resource(std::move(v)); });
    }
    template <class T>
    void init_resource() {
        queue_->push([](World& w) { w.init_resource<T>(); });
    }
    template <class T>
    void remove_resource() {
        queue_->push([](World& w) { w.remove_resource<T>(); });
    }
    template <class D>
    void add_observer(D descriptor);
    // Any function of the world, f(World&).
    template <class F>
    void queue(F&& f) {
        queue_->push(std::forward<F>(f));
    }

    World& world() const { return *world_; }
    CommandQueue& raw_queue() const { return *queue_; }

private:
    CommandQueue* queue_;
    World* world_;
};

template <class... Bs>
EntityCommands& EntityCommands::insert(Bs&&... bundles) {
    static_assert(detail::list_unique<detail::flat_list<Bs...>>::value,
                  "a component type appears twice in one insert");
    commands_->raw_queue().emplace<detail::InsertCommand<std::decay_t<Bs>...>>(
        entity_, std::forward<Bs>(bundles)...);
    return *this;
}

template <class... Bs>
EntityCommands& EntityCommands::remove() {
    commands_->queue([e = entity_](World& w) {
        if (!w.remove<Bs...>(e)) detail::missing_entity("remove components from", e);
    });
    return *this;
}

inline EntityCommands& EntityCommands::despawn() {
    commands_->queue([e = entity_](World& w) {
        if (!w.despawn(e)) detail::missing_entity("despawn", e);
    });
    return *this;
}

template <class E>
EntityCommands& EntityCommands::trigger(E event) {
    commands_->trigger_for(entity_, std::move(event));
    return *this;
}

template <class F>
EntityCommands& EntityCommands::queue(F&& f) {
    commands_->queue([e = entity_, fn = std::forward<F>(f)](World& w) mutable {
        w.flush_entities();
        if (!w.contains(e)) {
            detail::missing_entity("run a command on", e);
            return;
        }
        fn(w, e);
    });
    return *this;
}

}  // namespace platform::ecs
