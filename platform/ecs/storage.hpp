#pragma once
// Archetype storage: entities with the same set of component types share an
// archetype, which keeps one type-erased column per component (values plus
// their added and changed ticks) and the entity of every row.

#include "platform/ecs/change.hpp"
#include "platform/ecs/entity.hpp"
#include "platform/ecs/type.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace platform::ecs {

using ComponentId = std::uint32_t;
using ArchetypeId = std::uint32_t;
inline constexpr ArchetypeId no_archetype = 0xFFFFFFFFu;

// How to move and destroy values of one type without naming it: the store
// keeps components and resources through these, so its tables and their
// moves are compiled once in the library instead of once per type in every
// file that uses the type.
struct ValueOps {
    std::string_view name;
    std::size_t size = 0;
    std::size_t align = 0;
    void (*move_construct)(void* dst, void* src) = nullptr;  // constructs at dst from src
    // Replaces the value at dst; null where destroying it and constructing
    // the new one in its place cannot fail (see replace_value).
    void (*move_assign)(void* dst, void* src) = nullptr;
    void (*destroy)(void* p) = nullptr;
};

namespace detail {
template <class T>
void move_construct_value(void* dst, void* src) {
    ::new (dst) T(std::move(*static_cast<T*>(src)));
}
template <class T>
void move_assign_value(void* dst, void* src) {
    if constexpr (std::is_move_assignable_v<T>) {
        *static_cast<T*>(dst) = std::move(*static_cast<T*>(src));
    } else {
        static_cast<T*>(dst)->~T();
        ::new (dst) T(std::move(*static_cast<T*>(src)));
    }
}
template <class T>
void destroy_value(void* p) {
    static_cast<T*>(p)->~T();
}
}  // namespace detail

// A move constructor that cannot throw replaces a value as well as an
// assignment does, and saves compiling each type's assignment in every file.
template <class T>
inline constexpr ValueOps value_ops{
    type_name<T>(),
    sizeof(T),
    alignof(T),
    &detail::move_construct_value<T>,
    std::is_nothrow_move_constructible_v<T> ? nullptr : &detail::move_assign_value<T>,
    &detail::destroy_value<T>};

struct ComponentInfo {
    ComponentId id = 0;
    TypeKey key = 0;
    std::string_view name;
    std::size_t size = 0;
    std::size_t align = 0;
    void (*move_construct)(void* dst, void* src) = nullptr;  // constructs at dst from src
    void (*move_assign)(void* dst, void* src) = nullptr;     // as in ValueOps; may be null
    void (*destroy)(void* p) = nullptr;

    static ComponentInfo from(ComponentId id, TypeKey key, const ValueOps& ops);
    template <class T>
    static ComponentInfo of(ComponentId id) {
        static_assert(std::is_move_constructible_v<T>, "components must be movable");
        return from(id, type_key<T>(), value_ops<T>);
    }
};

// One component's values in one archetype, in row order.
class Column {
public:
    explicit Column(const ComponentInfo* info) : info_(info) {}
    Column(Column&& other) noexcept;
    Column& operator=(Column&&) = delete;
    Column(const Column&) = delete;
    ~Column();

    const ComponentInfo& info() const { return *info_; }
    std::size_t size() const { return size_; }
    void* at(std::size_t row) { return data_ + row * info_->size; }
    std::byte* data() { return data_; }
    Tick* added() { return added_.data(); }
    Tick* changed() { return changed_.data(); }

    // Appends a slot with the given ticks; the caller constructs the value.
    void* push_uninit(ComponentTicks ticks);
    // Destroys the value at row and moves the last value into its place.
    void swap_remove(std::size_t row);
    // Moves the value at row to the end of dst (same component), then swap-removes.
    void move_row_to(std::size_t row, Column& dst);

private:
    void grow(std::size_t min_capacity);

    const ComponentInfo* info_;
    std::byte* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    std::vector<Tick> added_;
    std::vector<Tick> changed_;
};

class Archetype {
public:
    Archetype(ArchetypeId id, std::vector<ComponentId> components,
              const std::vector<const ComponentInfo*>& infos);

    ArchetypeId id() const { return id_; }
    const std::vector<ComponentId>& components() const { return components_; }
    std::size_t size() const { return entities_.size(); }
    const std::vector<Entity>& entities() const { return entities_; }
    std::vector<Entity>& entities() { return entities_; }

    // Column index of a component, or -1.
    int column_index(ComponentId c) const { return c < column_of_.size() ? column_of_[c] : -1; }
    bool contains(ComponentId c) const { return column_index(c) >= 0; }
    Column* column(ComponentId c) {
        int i = column_index(c);
        return i < 0 ? nullptr : &columns_[static_cast<std::size_t>(i)];
    }
    std::vector<Column>& columns() { return columns_; }

    // The archetype reached by adding or removing one component, filled as
    // met; indexed by component id (no_archetype: not yet known).
    ArchetypeId add_edge(ComponentId c) const {
        return c < add_edges_.size() ? add_edges_[c] : no_archetype;
    }
    ArchetypeId remove_edge(ComponentId c) const {
        return c < remove_edges_.size() ? remove_edges_[c] : no_archetype;
    }
    void set_add_edge(ComponentId c, ArchetypeId to) { set_edge(add_edges_, c, to); }
    void set_remove_edge(ComponentId c, ArchetypeId to) { set_edge(remove_edges_, c, to); }

private:
    static void set_edge(std::vector<ArchetypeId>& edges, ComponentId c, ArchetypeId to) {
        if (c >= edges.size()) edges.resize(c + 1, no_archetype);
        edges[c] = to;
    }
    std::vector<ArchetypeId> add_edges_;
    std::vector<ArchetypeId> remove_edges_;
    ArchetypeId id_;
    std::vector<ComponentId> components_;  // sorted
    std::vector<int> column_of_;
    std::vector<Column> columns_;
    std::vector<Entity> entities_;
};

}  // namespace platform::ecs
