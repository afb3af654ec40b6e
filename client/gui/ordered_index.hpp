#pragma once
// An insertion-ordered map with hashed lookup: appending (an existing key
// moves to the end), finding and erasing cost the same however many entries
// there are, and iteration keeps the order of arrival. Erased entries leave
// holes that are closed once they outnumber the live ones.

#include <cstddef>
#include <functional>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace client::gui {

template <class Key, class Value, class Hash = std::hash<Key>>
class OrderedIndex {
public:
    struct Entry {
        Key key;
        Value value;
    };

    // Appends the entry, removing an earlier one with this key first.
    Value& append(Key key, Value value) {
        erase(key);
        index_.emplace(key, slots_.size());
        slots_.push_back(Entry{std::move(key), std::move(value)});
        ++live_;
        return slots_.back()->value;
    }

    Value* find(const Key& key) {
        const auto it = index_.find(key);
        return it == index_.end() ? nullptr : &slots_[it->second]->value;
    }
    const Value* find(const Key& key) const {
        const auto it = index_.find(key);
        return it == index_.end() ? nullptr : &slots_[it->second]->value;
    }
    bool contains(const Key& key) const { return index_.count(key) != 0; }

    bool erase(const Key& key) {
        const auto it = index_.find(key);
        if (it == index_.end()) return false;
        slots_[it->second].reset();
        index_.erase(it);
        --live_;
        if (slots_.size() > 32 && slots_.size() - live_ > live_) compact();
        return true;
    }

    void clear() {
        slots_.clear();
        index_.clear();
        live_ = 0;
    }
    std::size_t size() const { return live_; }
    bool empty() const { return live_ == 0; }

    // Calls f(key, value) for every entry in order.
    template <class F>
    void for_each(F&& f) const {
        for (const auto& slot : slots_)
            if (slot) f(slot->key, slot->value);
    }
    template <class F>
    void for_each(F&& f) {
        for (auto& slot : slots_)
            if (slot) f(slot->key, slot->value);
    }

private:
    void compact() {
        std::size_t out = 0;
        for (std::size_t i = 0; i < slots_.size(); ++i) {
            if (!slots_[i]) continue;
            if (out != i) slots_[out] = std::move(slots_[i]);
            index_[slots_[out]->key] = out;
            ++out;
        }
        slots_.resize(out);
    }

    std::vector<std::optional<Entry>> slots_;
    std::unordered_map<Key, std::size_t, Hash> index_;
    std::size_t live_ = 0;
};

}  // namespace client::gui
