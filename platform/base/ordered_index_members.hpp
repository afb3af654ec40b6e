/*
 * Keeps entries in a vector of slots in arrival order, beside a hash index from each live key to
 * its slot's position. Erasing leaves a hole, so the other positions stay valid until compact
 * closes the holes and renumbers the index. Between calls live_ equals the number of indexed keys.
 * Values are owned raw pointers, copied and destroyed through ops_.
 */
#pragma once
// OrderedKeys' members, for the one file that instantiates them for a key
// type (ordered_index.cpp for strings); everyone else reads only
// ordered_index.hpp and calls them.

#include "platform/base/ordered_index.hpp"

#include <algorithm>

namespace platform {

template <class Key, class Hash>
OrderedKeys<Key, Hash>::OrderedKeys() noexcept = default;

template <class Key, class Hash>
OrderedKeys<Key, Hash>::OrderedKeys(const OrderedValueOps& ops) noexcept : ops_(&ops) {}

// Holes are copied along with live slots, because the copied index refers to positions in the
// original layout.
template <class Key, class Hash>
OrderedKeys<Key, Hash>::OrderedKeys(const OrderedKeys& other)
    : index_(other.index_), live_(other.live_), ops_(other.ops_) {
    slots_.reserve(other.slots_.size());
    try {
        for (const Slot& slot : other.slots_) {
            // The slot goes in with a null value first, so a throwing copy leaves nothing unowned.
            Slot& copy = slots_.emplace_back(Slot{slot.key, nullptr, slot.live});
            if (slot.value != nullptr) copy.value = ops_->copy(slot.value);
        }
    } catch (...) {
        // A constructor that throws gets no destructor call, so the values copied so far are
        // released here.
        clear();
        throw;
    }
}

template <class Key, class Hash>
OrderedKeys<Key, Hash>::OrderedKeys(OrderedKeys&& other) noexcept
    : slots_(std::move(other.slots_)),
      index_(std::move(other.index_)),
      live_(std::exchange(other.live_, 0)),
      ops_(other.ops_) {
    // A moved-from map has unspecified contents; clearing makes it agree with the zero live count.
    other.slots_.clear();
    other.index_.clear();
}

template <class Key, class Hash>
OrderedKeys<Key, Hash>& OrderedKeys<Key, Hash>::operator=(const OrderedKeys& other) {
    if (this != &other) {
        // Copying first leaves this object unchanged if the copy throws.
        OrderedKeys copy(other);
        *this = std::move(copy);
    }
    return *this;
}

template <class Key, class Hash>
OrderedKeys<Key, Hash>& OrderedKeys<Key, Hash>::operator=(OrderedKeys&& other) noexcept {
    if (this != &other) {
        // Must precede the change of ops_, since the old values need their own destroy function.
        clear();
        slots_ = std::move(other.slots_);
        index_ = std::move(other.index_);
        live_ = std::exchange(other.live_, 0);
        ops_ = other.ops_;
        other.slots_.clear();
        other.index_.clear();
    }
    return *this;
}

template <class Key, class Hash>
OrderedKeys<Key, Hash>::~OrderedKeys() {
    clear();
}

template <class Key, class Hash>
void OrderedKeys<Key, Hash>::drop(void* value) const noexcept {
    if (value != nullptr && ops_ != nullptr) ops_->destroy(value);
}

template <class Key, class Hash>
void OrderedKeys<Key, Hash>::append(Key key, void* value) {
    try {
        erase(key);
        // Reserving before the index is touched means push_back below cannot fail for lack of room
        // and leave an index entry without a slot.
        if (slots_.size() == slots_.capacity())
            slots_.reserve(std::max<std::size_t>(8, 2 * slots_.size()));
        index_.emplace(key, slots_.size());
    } catch (...) {
        drop(value);
        throw;
    }
    slots_.push_back(Slot{std::move(key), value, true});
    ++live_;
}

template <class Key, class Hash>
void OrderedKeys<Key, Hash>::put(Key key, void* value) {
    if (const auto it = index_.find(key); it != index_.end()) {
        Slot& slot = slots_[it->second];
        // The slot keeps its place in the order; only the value changes hands.
        drop(std::exchange(slot.value, value));
        return;
    }
    append(std::move(key), value);
}

// Null also comes back for a key present in a set, so presence there is asked through contains.
template <class Key, class Hash>
void* OrderedKeys<Key, Hash>::find(const Key& key) const {
    const auto it = index_.find(key);
    return it == index_.end() ? nullptr : slots_[it->second].value;
}

template <class Key, class Hash>
bool OrderedKeys<Key, Hash>::contains(const Key& key) const {
    return index_.count(key) != 0;
}

template <class Key, class Hash>
bool OrderedKeys<Key, Hash>::erase(const Key& key) {
    const auto it = index_.find(key);
    if (it == index_.end()) return false;
    Slot& slot = slots_[it->second];
    drop(std::exchange(slot.value, nullptr));
    slot.key = Key();
    slot.live = false;
    index_.erase(it);
    --live_;
    // With 33 slots, dropping from 17 to 16 live entries leaves 17 holes and triggers this;
    // smaller vectors keep their holes.
    if (slots_.size() > 32 && slots_.size() - live_ > live_) compact();
    return true;
}

template <class Key, class Hash>
void OrderedKeys<Key, Hash>::clear() noexcept {
    for (Slot& slot : slots_) drop(slot.value);
    slots_.clear();
    index_.clear();
    live_ = 0;
}

template <class Key, class Hash>
void OrderedKeys<Key, Hash>::compact() {
    std::size_t out = 0;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        if (!slots_[i].live) continue;
        // out never passes i, so this overwrites only a hole or a slot already moved. For live,
        // hole, live, slot 2 moves to 1 and the size becomes 2.
        if (out != i) slots_[out] = std::move(slots_[i]);
        index_[slots_[out].key] = out;
        ++out;
    }
    slots_.resize(out);
}

}  // namespace platform
