#pragma once
// The items of one kind in a list of events or packets, read where they lie.
// Copying them out into a vector per kind would build each kind's copy,
// destruction and vector in every test file; this keeps one list of
// pointers per item type. Made from a temporary list, it keeps that list.

#include <cstddef>
#include <utility>
#include <vector>

namespace client_net::relay::testing {

// The part that does not depend on the kind, built once per item type.
template <class Item>
class ItemRefs {
public:
    using IsKind = bool (*)(const Item&);
    ItemRefs(const std::vector<Item>& items, IsKind is_kind) { keep(items, is_kind); }
    ItemRefs(std::vector<Item>&& items, IsKind is_kind) : owned_(std::move(items)) {
        keep(owned_, is_kind);
    }

    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }

protected:
    const Item& item(std::size_t i) const { return *items_.at(i); }

private:
    void keep(const std::vector<Item>& items, IsKind is_kind) {
        for (const Item& i : items)
            if (is_kind(i)) items_.push_back(&i);
    }

    // Moving a vector keeps its elements where they are.
    std::vector<Item> owned_;
    std::vector<const Item*> items_;
};

template <class Item, class T>
class KindList : public ItemRefs<Item> {
public:
    using ItemRefs<Item>::ItemRefs;

    const T& operator[](std::size_t i) const { return value(this->item(i)); }
    const T& at(std::size_t i) const { return value(this->item(i)); }

    class iterator {
    public:
        iterator(const KindList* list, std::size_t i) : list_(list), i_(i) {}
        const T& operator*() const { return (*list_)[i_]; }
        iterator& operator++() {
            ++i_;
            return *this;
        }
        bool operator==(const iterator&) const = default;

    private:
        const KindList* list_;
        std::size_t i_;
    };
    iterator begin() const { return {this, 0}; }
    iterator end() const { return {this, this->size()}; }

private:
    static const T& value(const Item& item) {
        if constexpr (requires { item.template get_if<T>(); })
            return *item.template get_if<T>();
        else
            return *std::get_if<T>(&item);
    }
};

}  // namespace client_net::relay::testing
