#pragma once
// An insertion-ordered map with hashed lookup: appending (an existing key
// moves to the end), finding and erasing cost the same however many entries
// there are, and iteration keeps the order of arrival. Erased entries leave
// holes that are closed once they outnumber the live ones.
//
// The keys, the hashed index and the holes are OrderedKeys, compiled once
// per key type (ordered_index.cpp for strings); an OrderedIndex only adds
// its values, each held behind a pointer with its copy and destruction in a
// table. So a file that keeps a map of some record pays for the record's
// own copy and destruction, not for one more hash table.

#include <cstddef>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform {

// How the values behind an OrderedKeys' entries are copied and destroyed.
struct OrderedValueOps {
    void* (*copy)(const void* value);
    void (*destroy)(void* value) noexcept;
};

// The keys in order of arrival, each with an owned value pointer (null for
// a set of keys). Members are defined in ordered_index_members.hpp.
template <class Key, class Hash = std::hash<Key>>
class OrderedKeys {
public:
    OrderedKeys() noexcept;  // a set: entries carry no value
    explicit OrderedKeys(const OrderedValueOps& ops) noexcept;
    OrderedKeys(const OrderedKeys& other);
    OrderedKeys(OrderedKeys&& other) noexcept;
    OrderedKeys& operator=(const OrderedKeys& other);
    OrderedKeys& operator=(OrderedKeys&& other) noexcept;
    ~OrderedKeys();

    // Both take the value over, even when they throw. append removes an
    // earlier entry with this key first; put replaces its value in place.
    void append(Key key, void* value);
    void put(Key key, void* value);
    void* find(const Key& key) const;  // null when absent
    bool contains(const Key& key) const;
    bool erase(const Key& key);
    void clear() noexcept;
    std::size_t size() const { return live_; }
    bool empty() const { return live_ == 0; }

    // Calls f(key, value) for every entry in order.
    template <class F>
    void for_each(F&& f) const {
        for (const Slot& slot : slots_)
            if (slot.live) f(slot.key, slot.value);
    }

private:
    struct Slot {
        Key key;
        void* value = nullptr;
        bool live = false;
    };
    void drop(void* value) const noexcept;
    void compact();

    std::vector<Slot> slots_;
    std::unordered_map<Key, std::size_t, Hash> index_;
    std::size_t live_ = 0;
    const OrderedValueOps* ops_ = nullptr;
};

extern template class OrderedKeys<std::string>;

template <class Value>
inline constexpr OrderedValueOps ordered_value_ops{
    [](const void* value) -> void* { return new Value(*static_cast<const Value*>(value)); },
    [](void* value) noexcept { delete static_cast<Value*>(value); },
};

template <class Key, class Value, class Hash = std::hash<Key>>
class OrderedIndex : private OrderedKeys<Key, Hash> {
    using Keys = OrderedKeys<Key, Hash>;

public:
    OrderedIndex() noexcept : Keys(ordered_value_ops<Value>) {}

    // Appends the entry, removing an earlier one with this key first.
    Value& append(Key key, Value value) {
        auto* held = new Value(std::move(value));
        Keys::append(std::move(key), held);
        return *held;
    }
    // Sets the key's value, where it stands when present, else at the end.
    Value& put(Key key, Value value) {
        auto* held = new Value(std::move(value));
        Keys::put(std::move(key), held);
        return *held;
    }
    // The key's value, a new default one at the end when absent.
    Value& find_or_add(const Key& key) {
        if (Value* found = find(key)) return *found;
        return append(key, Value());
    }

    Value* find(const Key& key) { return static_cast<Value*>(Keys::find(key)); }
    const Value* find(const Key& key) const { return static_cast<const Value*>(Keys::find(key)); }
    using Keys::contains, Keys::erase, Keys::clear, Keys::size, Keys::empty;

    // Calls f(key, value) for every entry in order.
    template <class F>
    void for_each(F&& f) const {
        Keys::for_each(
            [&](const Key& key, void* value) { f(key, *static_cast<const Value*>(value)); });
    }
    template <class F>
    void for_each(F&& f) {
        Keys::for_each([&](const Key& key, void* value) { f(key, *static_cast<Value*>(value)); });
    }
};

// Keys alone, in order of arrival.
template <class Key, class Hash = std::hash<Key>>
class OrderedSet : private OrderedKeys<Key, Hash> {
    using Keys = OrderedKeys<Key, Hash>;

public:
    // Appends the key, removing it first where it already is.
    void append(Key key) { Keys::append(std::move(key), nullptr); }
    // Adds the key at the end unless it is there already.
    void insert(Key key) { Keys::put(std::move(key), nullptr); }
    using Keys::contains, Keys::erase, Keys::clear, Keys::size, Keys::empty;

    // Calls f(key) for every key in order.
    template <class F>
    void for_each(F&& f) const {
        Keys::for_each([&](const Key& key, void*) { f(key); });
    }
};

}  // namespace platform
