#pragma once
// Forms that several component records share: lenient enumerations, NBT
// compounds, global positions, maps with unique keys and filterable values.

#include "calyra-inventory/components/names.hpp"
#include "calyra-inventory/form.hpp"

#include "calyra-core/position.hpp"
#include "nbt/value.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace calyra_inventory {

namespace form {

// A VarInt-coded enumeration: a number outside it (negative numbers
// included) reads as its first value and is no error.
template <class E>
struct Enum {
    using value_type = E;
    static constexpr std::size_t min_size = 1;
    static constexpr std::uint32_t count = EnumInfo<E>::names.size();
    static BufResult<value_type> read(Cursor& c) {
        const std::uint32_t id = TRY(calyra_buf::read_varint_u32(c));
        return static_cast<E>(id < count ? id : 0);
    }
    static WriteResult write(value_type v, WriteBuf& b) {
        return calyra_buf::write_varint_u32(static_cast<std::uint32_t>(v), b), WriteResult{};
    }
    static HashResult hash(ComponentHasher& h, const HashContext&, value_type v) {
        return calyra_core::component_hash_str(h, enum_hash_name(v)), HashResult{};
    }
    static void describe(Describer& d, value_type v) { d.put(enum_name(v)); }
};

// A field that must hold an NBT compound: the kind byte 10 and its
// entries. Any other kind, an End byte or no byte at all is the error
// "Expected compound tag".
struct Compound {
    using value_type = nbt::NbtCompound;
    static constexpr std::size_t min_size = 1;
    static BufResult<value_type> read(Cursor& c);
    static WriteResult write(const value_type& v, WriteBuf& b);
    static HashResult hash(ComponentHasher& h, const HashContext&, const value_type& v) {
        return calyra_core::component_hash_nbt_compound(h, v), HashResult{};
    }
    static void describe(Describer& d, const value_type& v);
};

// A network NBT document that may be absent: the End byte 0 for none, the
// kind byte 10 and the entries for a compound; any other root kind is the
// NBT error InvalidRootType.
struct OptionalDocument {
    using value_type = std::optional<nbt::NbtCompound>;
    static constexpr std::size_t min_size = 1;
    static BufResult<value_type> read(Cursor& c);
    static WriteResult write(const value_type& v, WriteBuf& b);
    static HashResult hash(ComponentHasher& h, const HashContext& ctx, const value_type& v) {
        if (!v) return hash_empty(h), HashResult{};
        return Compound::hash(h, ctx, *v);
    }
    static void describe(Describer& d, const value_type& v);
};

// The data compound of entity and block-entity data, hashed with its
// entries in the enclosing map. A compound of one empty-named entry stands
// for that entry's value: a compound is flattened in its place, any other
// value cannot be and the hash fails.
struct FlatCompound : Compound {
    static HashResult add_fields(PairList& pairs, const HashContext& ctx, const value_type& v);
};

struct GlobalPos {
    using value_type = calyra_core::GlobalPos;
    static constexpr std::size_t min_size = 9;
    static BufResult<value_type> read(Cursor& c) { return calyra_core::read_global_pos(c); }
    static WriteResult write(const value_type& v, WriteBuf& b) {
        TRY(registries::write_identifier(v.dimension, b));
        calyra_core::write_block_pos(v.pos, b);
        return {};
    }
    static HashResult hash(ComponentHasher& h, const HashContext&, const value_type& v) {
        return calyra_core::component_hash_global_pos(h, v), HashResult{};
    }
    static void describe(Describer& d, const value_type& v);
};

}  // namespace form

// A map that keeps one value per key, in the order in which the keys first
// came. Equality ignores the order. Large maps from a server are deduplicated
// by sorting, so no key choice can make reading slow.
template <class K, class V>
class OrderedMap {
public:
    using value_type = std::pair<K, V>;

    OrderedMap() = default;
    // Pairs in arrival order; a repeated key keeps its first place and takes
    // its last value.
    static OrderedMap from_pairs(std::vector<value_type> pairs) {
        OrderedMap m;
        m.entries_ = std::move(pairs);
        m.deduplicate();
        return m;
    }

    void insert_or_assign(K key, V value) {
        for (auto& e : entries_)
            if (e.first == key) {
                e.second = std::move(value);
                return;
            }
        entries_.emplace_back(std::move(key), std::move(value));
    }
    const V* find(const K& key) const {
        for (const auto& e : entries_)
            if (e.first == key) return &e.second;
        return nullptr;
    }

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }
    const std::vector<value_type>& entries() const { return entries_; }

    friend bool operator==(const OrderedMap& a, const OrderedMap& b) {
        if (a.size() != b.size()) return false;
        auto sorted = [](const OrderedMap& m) {
            std::vector<const value_type*> v;
            v.reserve(m.size());
            for (const auto& e : m.entries_) v.push_back(&e);
            std::sort(v.begin(), v.end(), [](auto* x, auto* y) { return x->first < y->first; });
            return v;
        };
        const auto sa = sorted(a), sb = sorted(b);
        for (std::size_t i = 0; i < sa.size(); ++i)
            if (!(sa[i]->first == sb[i]->first) || !(sa[i]->second == sb[i]->second)) return false;
        return true;
    }

private:
    void deduplicate() {
        if (entries_.size() < 2) return;
        std::vector<std::size_t> order(entries_.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
            return entries_[x].first < entries_[y].first;
        });
        std::vector<bool> keep(entries_.size(), true);
        for (std::size_t i = 0; i < order.size();) {
            std::size_t j = i + 1;
            while (j < order.size() && entries_[order[j]].first == entries_[order[i]].first) ++j;
            if (j - i > 1) {
                // The first place keeps the last value.
                entries_[order[i]].second = std::move(entries_[order[j - 1]].second);
                for (std::size_t k = i + 1; k < j; ++k) keep[order[k]] = false;
            }
            i = j;
        }
        std::vector<value_type> kept;
        kept.reserve(entries_.size());
        for (std::size_t i = 0; i < entries_.size(); ++i)
            if (keep[i]) kept.push_back(std::move(entries_[i]));
        entries_ = std::move(kept);
    }

    std::vector<value_type> entries_;
};

// Enchantment index (in the registry the server sent) to level.
using EnchantmentLevels = OrderedMap<std::uint32_t, std::int32_t>;
// Block-state property name to value.
using StringMap = OrderedMap<std::string, std::string>;

namespace form {

// A VarInt count, then (enchantment VarInt, level VarInt) pairs. The keys
// hash as references into "minecraft:enchantment".
struct Levels {
    using value_type = EnchantmentLevels;
    static constexpr std::size_t min_size = 1;
    static BufResult<value_type> read(Cursor& c);
    static WriteResult write(const value_type& v, WriteBuf& b);
    static HashResult hash(ComponentHasher& h, const HashContext& ctx, const value_type& v);
    static void describe(Describer& d, const value_type& v);
};

// A VarInt count, then (name, value) strings.
struct Strings {
    using value_type = StringMap;
    static constexpr std::size_t min_size = 1;
    static BufResult<value_type> read(Cursor& c);
    static WriteResult write(const value_type& v, WriteBuf& b);
    static HashResult hash(ComponentHasher& h, const HashContext& ctx, const value_type& v);
    static void describe(Describer& d, const value_type& v);
};

}  // namespace form

// A text as written with, when the server filtered it, its filtered form.
template <class T>
struct Filterable {
    T raw{};
    std::optional<T> filtered;
    friend bool operator==(const Filterable&, const Filterable&) = default;
};

namespace form {

// The raw value, then the optional filtered one; hashed as the map of "raw"
// and, when present, "filtered".
template <class E>
struct FilterableOf {
    using value_type = Filterable<typename E::value_type>;
    static constexpr std::size_t min_size = 2;
    static BufResult<value_type> read(Cursor& c) {
        value_type v;
        v.raw = TRY(E::read(c));
        v.filtered = TRY(Optional<E>::read(c));
        return v;
    }
    static WriteResult write(const value_type& v, WriteBuf& b) {
        const std::size_t mark = b.size();
        auto r = E::write(v.raw, b);
        if (r) r = Optional<E>::write(v.filtered, b);
        if (!r) b.resize(mark);
        return r;
    }
    static HashResult hash(ComponentHasher& h, const HashContext& ctx, const value_type& v) {
        PairList pairs;
        TRY(pairs.field("raw", [&](ComponentHasher& vh) { return E::hash(vh, ctx, v.raw); }));
        if (v.filtered)
            TRY(pairs.field("filtered",
                            [&](ComponentHasher& vh) { return E::hash(vh, ctx, *v.filtered); }));
        pairs.finish(h);
        return {};
    }
    static void describe(Describer& d, const value_type& v) {
        RecordDescriber r(d, "Filterable");
        r.field("raw", [&](Describer& vd) { E::describe(vd, v.raw); });
        r.field("filtered", [&](Describer& vd) { Optional<E>::describe(vd, v.filtered); });
        r.finish();
    }
};

}  // namespace form

}  // namespace calyra_inventory
