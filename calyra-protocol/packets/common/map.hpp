#pragma once
// Maps read from the wire: entries in the order of first arrival, a key that
// comes again replacing the value in place. A hash index built while reading
// keeps a forged packet of many repeated keys linear.

#include "calyra-buf/wire.hpp"
#include "calyra-core/describe.hpp"
#include "registries/identifier.hpp"

#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace calyra_protocol {

template <class K, class V>
using OrderedMap = std::vector<std::pair<K, V>>;

template <class K>
struct KeyHash : std::hash<K> {};
template <>
struct KeyHash<registries::Identifier> {
    registries::IdentifierHasher h = registries::IdentifierHasher::random();
    std::size_t operator()(const registries::Identifier& id) const noexcept { return h(id); }
};

// The positions of a map's keys by their hash, one index for every key type:
// the map's own entries tell keys of one hash apart.
class MapIndex {
public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    explicit MapIndex(std::size_t reserve);
    MapIndex(const MapIndex&) = delete;
    MapIndex& operator=(const MapIndex&) = delete;
    ~MapIndex();
    // The first position of hash `hash` for which same(context, position)
    // holds, or npos.
    std::size_t find(std::size_t hash, bool (*same)(const void* context, std::size_t position),
                     const void* context) const;
    void add(std::size_t hash, std::size_t position);

private:
    std::unordered_multimap<std::size_t, std::size_t> positions_;
};

// Appends or replaces in place, with `index` mapping keys to positions.
template <class K, class V>
void insert_or_replace(OrderedMap<K, V>& map, MapIndex& index, const KeyHash<K>& hasher, K key,
                       V value) {
    struct Probe {
        const OrderedMap<K, V>& map;
        const K& key;
    };
    const Probe probe{map, key};
    const std::size_t hash = hasher(key);
    const std::size_t at = index.find(
        hash,
        [](const void* context, std::size_t position) {
            const auto& p = *static_cast<const Probe*>(context);
            return p.map[position].first == p.key;
        },
        &probe);
    if (at != MapIndex::npos) {
        map[at].second = std::move(value);
        return;
    }
    index.add(hash, map.size());
    map.emplace_back(std::move(key), std::move(value));
}

namespace form {

// A VarInt count, then that many key and value pairs.
template <calyra_buf::wire::Form KF, calyra_buf::wire::Form VF>
struct Map {
    using K = typename KF::value_type;
    using V = typename VF::value_type;
    using value_type = OrderedMap<K, V>;
    static constexpr std::size_t min_size = 1;
    static calyra_buf::BufStatus read_into(calyra_buf::Cursor& c, value_type& out) {
        const std::uint32_t count = TRY(calyra_buf::read_varint_u32(c));
        out.clear();
        const std::size_t reserve =
            calyra_buf::list_reserve(count, c.remaining(), KF::min_size + VF::min_size);
        out.reserve(reserve);
        MapIndex index(reserve);
        const KeyHash<K> hasher{};
        for (std::uint32_t i = 0; i < count; ++i) {
            K key{};
            TRY(calyra_buf::wire::read_into<KF>(c, key));
            V value{};
            TRY(calyra_buf::wire::read_into<VF>(c, value));
            insert_or_replace(out, index, hasher, std::move(key), std::move(value));
        }
        return {};
    }
    static calyra_buf::BufResult<value_type> read(calyra_buf::Cursor& c) {
        value_type out;
        TRY(read_into(c, out));
        return out;
    }
    static calyra_buf::WriteResult write(const value_type& v, calyra_buf::WriteBuf& b) {
        calyra_buf::write_varint_u32(static_cast<std::uint32_t>(v.size()), b);
        for (const auto& [k, val] : v) {
            TRY(KF::write(k, b));
            TRY(VF::write(val, b));
        }
        return {};
    }
    // {key: value, ...} in wire order.
    static calyra_core::SinkResult describe(calyra_core::Formatter& f, const value_type& v) {
        calyra_core::ItemsBuilder b(f, "{", "}");
        for (const auto& [k, val] : v)
            b.item_with([&](calyra_core::Formatter& inner) -> calyra_core::SinkResult {
                TRY(calyra_core::describe_field_value<KF>(inner, k));
                TRY(inner.write(": "));
                return calyra_core::describe_field_value<VF>(inner, val);
            });
        return b.finish();
    }
};

}  // namespace form
}  // namespace calyra_protocol
