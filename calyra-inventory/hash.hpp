#pragma once
// The hash forms of component values, on top of calyra-core's component
// hasher: every value is written into a fresh hasher of its own, and only
// the 32-bit results of nested values enter the value that holds them.
//
// Unlike the primitive steps, a value's hash can fail (an entity-data
// compound that cannot be flattened), so every step here reports a
// HashResult; a failure travels up unchanged and the hash is abandoned.

#include "calyra-core/component_hash.hpp"
#include "calyra-core/registry_holder_fwd.hpp"

#include <tl/expected.hpp>

#include <cstdint>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace calyra_inventory {

using calyra_core::ComponentHasher;

// The registries that the server sent, read by the registry references.
using HashContext = calyra_core::RegistryHolder;

// The hasher's failure. It carries nothing.
struct ChecksumError {
    std::string_view display() const { return "ChecksumError"; }
    friend bool operator==(ChecksumError, ChecksumError) = default;
};

using HashResult = tl::expected<void, ChecksumError>;
using HashValue = tl::expected<std::uint32_t, ChecksumError>;

// Runs `hash_value(ComponentHasher&)` (returning HashResult or nothing) on a
// fresh hasher and gives the hasher's final state.
template <class F>
HashValue hash_fresh(F&& hash_value) {
    ComponentHasher h;
    if constexpr (std::is_void_v<std::invoke_result_t<F&, ComponentHasher&>>) {
        hash_value(h);
    } else {
        if (auto r = hash_value(h); !r) return tl::unexpected(r.error());
    }
    return h.finish();
}

// The hash of a text written as a string.
std::uint32_t string_hash(std::string_view text);

// Tag 1: an absent value.
inline void hash_empty(ComponentHasher& h) {
    calyra_core::require_fresh(h);
    h.feed_u8(calyra_core::hash_tag::empty);
}

// Tags 2 and 3: a map without entries (also every unit value).
void hash_empty_map(ComponentHasher& h);

// A record or map under construction: (key hash, value hash) pairs, sorted
// when the map is written.
class PairList {
public:
    PairList() { pairs_.reserve(8); }

    // A key written as a string and a value hashed by
    // `hash_value(ComponentHasher&)`.
    template <class F>
    HashResult field(std::string_view key, F&& hash_value) {
        auto value = hash_fresh(std::forward<F>(hash_value));
        if (!value) return tl::unexpected(value.error());
        pairs_.emplace_back(string_hash(key), *value);
        return {};
    }
    void add(std::uint32_t key_hash, std::uint32_t value_hash) {
        pairs_.emplace_back(key_hash, value_hash);
    }

    // Writes the map into the fresh target.
    void finish(ComponentHasher& target);

private:
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs_;
};

// A list under construction: element hashes in element order.
class ElementList {
public:
    explicit ElementList(std::size_t size) { elements_.reserve(size); }

    template <class F>
    HashResult element(F&& hash_value) {
        auto value = hash_fresh(std::forward<F>(hash_value));
        if (!value) return tl::unexpected(value.error());
        elements_.push_back(*value);
        return {};
    }
    void add(std::uint32_t hash) { elements_.push_back(hash); }

    // Tag 4, the element hashes, tag 5, into the fresh target.
    void finish(ComponentHasher& target);

private:
    std::vector<std::uint32_t> elements_;
};

// A list of elements hashed each by `hash_element(ComponentHasher&, const T&)`.
template <class T, class F>
HashResult hash_list(ComponentHasher& h, const std::vector<T>& elements, F&& hash_element) {
    calyra_core::require_fresh(h);
    ElementList list(elements.size());
    for (const T& e : elements)
        if (auto r = list.element([&](ComponentHasher& eh) { return hash_element(eh, e); }); !r)
            return r;
    list.finish(h);
    return {};
}

// A reference into a registry that the server sent: the entry's identifier
// text, or the empty string when the holder lacks the registry or the entry.
void hash_registry_ref(ComponentHasher& h, const HashContext& ctx,
                       const registries::Identifier& registry, std::uint32_t index);

}  // namespace calyra_inventory
