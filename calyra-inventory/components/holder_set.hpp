#pragma once
// Holders and holder sets: one registry entry named by reference or given
// inline, and several entries named as a list of ids or by a tag.

#include "calyra-inventory/components/server_registry.hpp"
#include "calyra-inventory/field_variant.hpp"
#include "calyra-inventory/form.hpp"

#include "registries/generated/block_kinds.hpp"
#include "registries/generated/entity_kinds.hpp"
#include "registries/generated/items.hpp"
#include "registries/generated/mob_effects.hpp"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <variant>
#include <vector>

namespace calyra_inventory {

// A set of registry entries: the listed ids, or every entry of a tag.
template <class T>
struct HolderSet {
    struct Named {
        Identifier key;
        // Never filled: the client does not resolve tags.
        std::vector<Identifier> contents;
        friend bool operator==(const Named&, const Named&) = default;
    };
    FieldVariant<std::vector<T>, Named> value;

    static HolderSet direct(std::vector<T> ids) { return HolderSet{std::move(ids)}; }
    static HolderSet named(Identifier key) { return HolderSet{Named{std::move(key), {}}}; }

    // The ids of a direct set, or nullptr for a tag.
    const std::vector<T>* ids() const { return std::get_if<0>(&value); }
    // Whether a direct set lists the value; a tag contains nothing here.
    bool contains(const T& v) const {
        const auto* list = ids();
        return list && std::find(list->begin(), list->end(), v) != list->end();
    }
    friend bool operator==(const HolderSet&, const HolderSet&) = default;
};

// One entry, by reference (its id) or given inline.
template <class Ref, class Direct>
struct Holder {
    FieldVariant<Ref, Direct> value;
    friend bool operator==(const Holder&, const Holder&) = default;
};

namespace form {

// VarInt n: 0 is a tag (its identifier follows); otherwise n - 1 ids follow
// (computed in 32-bit arithmetic, so a count of 0 or less is an empty list).
template <class E>
struct Set {
    using element_form = E;
    using value_type = HolderSet<typename E::value_type>;
    static constexpr std::size_t min_size = 1;
    static BufResult<value_type> read(Cursor& c) {
        const std::uint32_t n = TRY(calyra_buf::read_varint_u32(c));
        if (n == 0) return value_type::named(TRY(registries::read_identifier(c)));
        const auto count = static_cast<std::int32_t>(n - 1);
        if (count <= 0) return value_type::direct({});
        return value_type::direct(TRY(calyra_buf::read_list_counted(
            c, static_cast<std::uint32_t>(count), E::min_size, E::read)));
    }
    static WriteResult write(const value_type& v, WriteBuf& b) {
        if (const auto* ids = v.ids()) {
            calyra_buf::write_varint_u32(static_cast<std::uint32_t>(ids->size() + 1), b);
            for (const auto& id : *ids) TRY(E::write(id, b));
            return {};
        }
        const std::size_t mark = b.size();
        calyra_buf::write_varint_u32(0, b);
        auto r = registries::write_identifier(std::get<1>(v.value).key, b);
        if (!r) b.resize(mark);
        return r;
    }
    // A tag as its identifier, a single id as that id alone, any other
    // list as the list of its ids.
    static HashResult hash(ComponentHasher& h, const HashContext& ctx, const value_type& v) {
        if (const auto* ids = v.ids()) {
            if (ids->size() == 1) return E::hash(h, ctx, ids->front());
            return hash_list(
                h, *ids, [&](ComponentHasher& eh, const auto& id) { return E::hash(eh, ctx, id); });
        }
        calyra_core::component_hash_identifier(h, std::get<1>(v.value).key);
        return {};
    }
    static void describe(Describer& d, const value_type& v) {
        if (const auto* ids = v.ids())
            return describe_list(d, *ids,
                                 [](Describer& ed, const auto& id) { E::describe(ed, id); });
        const auto& named = std::get<1>(v.value);
        RecordDescriber r(d, "Named");
        r.field("key", [&](Describer& fd) { fd.putf("{}", named.key); });
        r.field("contents", [&](Describer& fd) {
            describe_list(fd, named.contents,
                          [](Describer& ed, const Identifier& id) { ed.putf("{}", id); });
        });
        r.finish();
    }
};

// VarInt n: 0 is followed by the inline value, any other n refers to id n - 1.
template <class RefForm, class DirectForm>
struct HolderOf {
    using value_type = Holder<typename RefForm::value_type, typename DirectForm::value_type>;
    static constexpr std::size_t min_size = 1;
    static BufResult<value_type> read(Cursor& c) {
        const std::uint32_t n = TRY(calyra_buf::read_varint_u32(c));
        if (n == 0) return value_type{TRY(DirectForm::read(c))};
        return value_type{typename RefForm::value_type(n - 1)};
    }
    static WriteResult write(const value_type& v, WriteBuf& b) {
        if (const auto* ref = std::get_if<0>(&v.value))
            return calyra_buf::write_varint_u32(*ref + 1, b), WriteResult{};
        const std::size_t mark = b.size();
        calyra_buf::write_varint_u32(0, b);
        auto r = DirectForm::write(std::get<1>(v.value), b);
        if (!r) b.resize(mark);
        return r;
    }
    static HashResult hash(ComponentHasher& h, const HashContext& ctx, const value_type& v) {
        if (const auto* ref = std::get_if<0>(&v.value)) return RefForm::hash(h, ctx, *ref);
        return DirectForm::hash(h, ctx, std::get<1>(v.value));
    }
    static void describe(Describer& d, const value_type& v) {
        if (const auto* ref = std::get_if<0>(&v.value))
            return describe_tuple(d, "Reference",
                                  [&](Describer& id) { RefForm::describe(id, *ref); });
        describe_tuple(d, "Direct",
                       [&](Describer& id) { DirectForm::describe(id, std::get<1>(v.value)); });
    }
};

using DamageKinds = Set<ServerRef<server_registry::DamageType>>;
using BlockSet = Set<Reg<registries::BlockKind>>;
using ItemSet = Set<Reg<registries::Item>>;
using EntitySet = Set<Reg<registries::EntityKind>>;
using MobEffectSet = Set<Reg<registries::MobEffect>>;

}  // namespace form

using DamageKindSet = HolderSet<std::uint32_t>;

}  // namespace calyra_inventory
