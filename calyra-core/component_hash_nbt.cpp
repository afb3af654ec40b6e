/*
 * Feeds an NBT value into a component hash, choosing the steps by the type it holds.
 * component_hash_nbt_value visits the payload and lands in a hash_one overload: numbers and
 * strings go to the matching component_hash primitive, while lists, arrays and compounds open a
 * SeqHasher or MapHasher and hash their children through it. Compound values come back to
 * component_hash_nbt_value, so the recursion follows the nesting of the data.
 */
#include "calyra-core/component_hash.hpp"

#include "nbt/value.hpp"

namespace calyra_core {

namespace {

void hash_one(ComponentHasher& h, std::int8_t v) {
    component_hash_byte(h, v);
}
void hash_one(ComponentHasher& h, std::int16_t v) {
    component_hash_short(h, v);
}
void hash_one(ComponentHasher& h, std::int32_t v) {
    component_hash_int(h, v);
}
void hash_one(ComponentHasher& h, std::int64_t v) {
    component_hash_long(h, v);
}
void hash_one(ComponentHasher& h, float v) {
    component_hash_float(h, v);
}
void hash_one(ComponentHasher& h, double v) {
    component_hash_double(h, v);
}
void hash_one(ComponentHasher& h, const nbt::Mutf8String& s) {
    component_hash_str(h, s.to_text());
}
// Declared ahead of the vector template, whose call to hash_one finds only overloads declared
// before it: argument-dependent lookup does not reach into an unnamed namespace.
void hash_one(ComponentHasher& h, const nbt::NbtList& list);
void hash_one(ComponentHasher& h, const nbt::NbtCompound& c);

// Arrays hash in the list form, as lists of their elements' hashes.
template <class T>
void hash_one(ComponentHasher& h, const std::vector<T>& elements) {
    SeqHasher seq(h, std::nullopt, elements.size());
    for (const T& e : elements)
        seq.element([&](ComponentHasher& eh) {
            // Unsigned bytes hash as signed ones, so 0xFF goes in as -1. Without the cast the
            // element would promote to int and take the int overload.
            if constexpr (std::is_same_v<T, std::uint8_t>)
                hash_one(eh, static_cast<std::int8_t>(e));
            else
                hash_one(eh, e);
        });
    seq.finish();
}

void hash_one(ComponentHasher& h, const nbt::NbtList& list) {
    std::visit(
        [&](const auto& elements) {
            // An empty list has no element type to visit, yet it makes the same SeqHasher calls as
            // a typed vector of size 0.
            if constexpr (std::is_same_v<std::decay_t<decltype(elements)>, nbt::NbtList::Empty>)
                SeqHasher(h, std::nullopt, 0).finish();
            else
                hash_one(h, elements);
        },
        list.elements);
}

void hash_one(ComponentHasher& h, const nbt::NbtCompound& c) {
    // A lone empty-named entry stands for its value alone.
    if (c.values.size() == 1 && c.values[0].first.empty()) {
        // {"": 5} hashes exactly like 5. With a second entry beside it, the empty name is an
        // ordinary map key.
        component_hash_nbt_value(h, c.values[0].second);
        return;
    }
    MapHasher map(c.values.size());
    for (const auto& [name, value] : c.values)
        map.entry([&](ComponentHasher& kh) { hash_one(kh, name); },
                  [&](ComponentHasher& vh) { component_hash_nbt_value(vh, value); });
    map.finish(h);
}

}  // namespace

void component_hash_nbt_value(ComponentHasher& h, const nbt::NbtValue& value) {
    std::visit([&](const auto& v) { hash_one(h, v); }, value.payload);
}

void component_hash_nbt_compound(ComponentHasher& h, const nbt::NbtCompound& compound) {
    hash_one(h, compound);
}

}  // namespace calyra_core
