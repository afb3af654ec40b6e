/*
 * Stores component values of types unknown here in raw aligned memory, and handles each one
 * through the function pointers of its ComponentInfo. A Column keeps its value block and two tick
 * vectors in step, so one row index addresses all three. Columns borrow their ComponentInfo, which
 * must outlive them. An Archetype builds one column per component and maps component ids to column
 * indices.
 */
#include "platform/ecs/storage.hpp"

#include <algorithm>
#include <cstring>

namespace platform::ecs {

std::string short_name(std::string_view full) {
    // Keep template arguments intact: only the path before the first '<' counts.
    auto angle = full.find('<');
    // For "a::Box<b::C>" the path is "a::Box", so the result is "Box<b::C>"; a cut at the last
    // "::" would give "C>".
    auto path = full.substr(0, angle);
    auto cut = path.rfind("::");
    if (cut == std::string_view::npos) return std::string(full);
    return std::string(full.substr(cut + 2));
}

ComponentInfo ComponentInfo::from(ComponentId id, TypeKey key, const ValueOps& ops) {
    return ComponentInfo{
        id, key, ops.name, ops.size, ops.align, ops.move_construct, ops.move_assign, ops.destroy};
}

Column::Column(Column&& other) noexcept
    : info_(other.info_),
      data_(other.data_),
      size_(other.size_),
      capacity_(other.capacity_),
      added_(std::move(other.added_)),
      changed_(std::move(other.changed_)) {
    other.data_ = nullptr;
    other.size_ = other.capacity_ = 0;
}

Column::~Column() {
    if (!data_) return;
    for (std::size_t i = 0; i < size_; ++i) info_->destroy(at(i));
    ::operator delete (data_, std::align_val_t{info_->align});
}

void Column::grow(std::size_t min_capacity) {
    // Capacity goes 0, 8, 16, 32 under single pushes.
    std::size_t capacity = std::max<std::size_t>({min_capacity, capacity_ * 2, 8});
    auto* fresh = static_cast<std::byte*>(
        ::operator new (capacity * info_->size, std::align_val_t{info_->align}));
    for (std::size_t i = 0; i < size_; ++i) {
        info_->move_construct(fresh + i * info_->size, at(i));
        info_->destroy(at(i));
    }
    if (data_) ::operator delete (data_, std::align_val_t{info_->align});
    data_ = fresh;
    capacity_ = capacity;
    // Reserving here keeps the pushes in push_uninit from allocating until the value block is full
    // too.
    added_.reserve(capacity);
    changed_.reserve(capacity);
}

void* Column::push_uninit(ComponentTicks ticks) {
    if (size_ == capacity_) grow(size_ + 1);
    added_.push_back(ticks.added);
    changed_.push_back(ticks.changed);
    return at(size_++);
}

void Column::swap_remove(std::size_t row) {
    std::size_t last = size_ - 1;
    info_->destroy(at(row));
    // The last row needs no move: its value is already destroyed, and moving it onto itself would
    // read a dead object.
    if (row != last) {
        info_->move_construct(at(row), at(last));
        info_->destroy(at(last));
        added_[row] = added_[last];
        changed_[row] = changed_[last];
    }
    added_.pop_back();
    changed_.pop_back();
    --size_;
}

void Column::move_row_to(std::size_t row, Column& dst) {
    // The ticks travel with the value, so a change of archetype does not look like a fresh add or
    // write.
    info_->move_construct(dst.push_uninit({added_[row], changed_[row]}), at(row));
    swap_remove(row);
}

Archetype::Archetype(ArchetypeId id, std::vector<ComponentId> components,
                     const std::vector<const ComponentInfo*>& infos)
    : id_(id), components_(std::move(components)) {
    // Relies on components being sorted, with infos in the same order. Ids {2, 5} give six
    // entries: 2 maps to column 0, 5 to column 1, the rest to -1.
    ComponentId max = components_.empty() ? 0 : components_.back() + 1;
    column_of_.assign(max, -1);
    columns_.reserve(components_.size());
    for (std::size_t i = 0; i < components_.size(); ++i) {
        column_of_[components_[i]] = static_cast<int>(i);
        columns_.emplace_back(infos[i]);
    }
}

}  // namespace platform::ecs
