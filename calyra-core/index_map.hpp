#pragma once
// A map that keeps its entries in the order of first insertion, with a hash
// index from key to position. The position of an entry is its number in a
// registry; replacing a value keeps its position, removing an entry moves
// every later entry one place forward. The index hashes with the map's own
// hasher (keyed at random per map), while iteration and positions never
// depend on the hash.

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace calyra_core {

template <class K, class V, class Hash, class Eq = std::equal_to<K>>
class IndexMap {
public:
    using value_type = std::pair<K, V>;

    explicit IndexMap(Hash hash = Hash{}, Eq eq = Eq{})
        : hash_(std::move(hash)), eq_(std::move(eq)) {}

    // Number of entries (after any deferred removals are compacted).
    std::size_t size() const noexcept {
        assert(dead_ == 0);
        return entries_.size();
    }
    bool empty() const noexcept { return size() == 0; }

    // Replaces the value in place (position and stored key unchanged) or
    // appends the pair at the end.
    void insert_or_assign(K key, V value) {
        if (auto pos = find_position(key)) {
            entries_[*pos].kv->second = std::move(value);
            return;
        }
        const std::size_t pos = entries_.size();
        entries_.push_back(Entry{value_type(std::move(key), std::move(value))});
        if (entries_.size() * 2 > slots_.size())
            rebuild_index();
        else
            place(hash_of(entries_[pos].kv->first), static_cast<std::uint32_t>(pos));
    }

    // Removes the key's entry; later entries move one place forward.
    bool shift_remove(const K& key) {
        if (!shift_remove_deferred(key)) return false;
        compact();
        return true;
    }

    // As shift_remove, but the entries are only moved forward by compact():
    // a run of removals then costs one pass. Until then only lookups by key
    // and further inserts and removals may be used.
    bool shift_remove_deferred(const K& key) {
        auto slot = find_slot(key);
        if (!slot) return false;
        entries_[slots_[*slot]].kv.reset();
        ++dead_;
        erase_slot(*slot);
        return true;
    }

    void compact() {
        if (dead_ == 0) return;
        std::vector<Entry> kept;
        kept.reserve(entries_.size() - dead_);
        for (auto& e : entries_)
            if (e.kv) kept.push_back(std::move(e));
        entries_ = std::move(kept);
        dead_ = 0;
        rebuild_index();
    }

    const V* find(const K& key) const {
        if (auto pos = find_position(key)) return &entries_[*pos].kv->second;
        return nullptr;
    }
    V* find(const K& key) {
        if (auto pos = find_position(key)) return &entries_[*pos].kv->second;
        return nullptr;
    }
    bool contains(const K& key) const { return find_position(key).has_value(); }

    std::optional<std::size_t> position_of(const K& key) const {
        assert(dead_ == 0);
        return find_position(key);
    }

    // The entry at a position, or nullptr past the end.
    const value_type* at_position(std::size_t pos) const {
        assert(dead_ == 0);
        return pos < entries_.size() ? &*entries_[pos].kv : nullptr;
    }

    template <class F>
    void for_each(F&& f) const {
        for (const auto& e : entries_)
            if (e.kv) f(e.kv->first, e.kv->second);
    }

private:
    struct Entry {
        std::optional<value_type> kv;  // empty: removed, awaiting compact()
    };
    static constexpr std::uint32_t empty_slot = UINT32_MAX;

    std::size_t hash_of(const K& key) const { return static_cast<std::size_t>(hash_(key)); }

    // The index slot holding the key's position.
    std::optional<std::size_t> find_slot(const K& key) const {
        if (slots_.empty()) return std::nullopt;
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = hash_of(key) & mask;; i = (i + 1) & mask) {
            const std::uint32_t s = slots_[i];
            if (s == empty_slot) return std::nullopt;
            if (eq_(entries_[s].kv->first, key)) return i;
        }
    }

    std::optional<std::size_t> find_position(const K& key) const {
        if (auto slot = find_slot(key)) return slots_[*slot];
        return std::nullopt;
    }

    // Linear-probing deletion: later slots of the same run move back so that
    // every remaining key is still found from its home slot.
    void erase_slot(std::size_t i) {
        const std::size_t mask = slots_.size() - 1;
        std::size_t j = i;
        for (;;) {
            j = (j + 1) & mask;
            if (slots_[j] == empty_slot) break;
            const std::size_t home = hash_of(entries_[slots_[j]].kv->first) & mask;
            // The entry at j may fill the hole at i unless its home lies
            // cyclically in (i, j].
            const bool stays = i <= j ? (i < home && home <= j) : (i < home || home <= j);
            if (!stays) {
                slots_[i] = slots_[j];
                i = j;
            }
        }
        slots_[i] = empty_slot;
    }

    void place(std::size_t h, std::uint32_t pos) {
        const std::size_t mask = slots_.size() - 1;
        std::size_t i = h & mask;
        while (slots_[i] != empty_slot) i = (i + 1) & mask;
        slots_[i] = pos;
    }

    void rebuild_index() {
        std::size_t want = 8;
        while (want < entries_.size() * 2 + 2) want *= 2;
        slots_.assign(want, empty_slot);
        for (std::size_t p = 0; p < entries_.size(); ++p)
            if (entries_[p].kv)
                place(hash_of(entries_[p].kv->first), static_cast<std::uint32_t>(p));
    }

    std::vector<Entry> entries_;
    std::vector<std::uint32_t> slots_;
    std::size_t dead_ = 0;
    Hash hash_;
    Eq eq_;
};

}  // namespace calyra_core
