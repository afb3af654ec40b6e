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

// Appends or replaces in place, with `index` mapping keys to positions.
template <class K, class V, class Index>
void insert_or_replace(OrderedMap<K, V>& map, Index& index, K key, V value) {
    if (auto it = index.find(key); it != index.end()) {
        map[it->second].second = std::move(value);
        return;
    }
    index.emplace(key, map.size());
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
    static calyra_buf::BufResult<value_type> read(calyra_buf::Cursor& c) {
        const std::uint32_t count = TRY(calyra_buf::read_varint_u32(c));
        value_type out;
        const std::size_t reserve =
            calyra_buf::list_reserve(count, c.remaining(), KF::min_size + VF::min_size);
        out.reserve(reserve);
        std::unordered_map<K, std::size_t, KeyHash<K>> index;
        index.reserve(reserve);
        for (std::uint32_t i = 0; i < count; ++i) {
            K key = TRY(KF::read(c));
            V value = TRY(VF::read(c));
            insert_or_replace(out, index, std::move(key), std::move(value));
        }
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
