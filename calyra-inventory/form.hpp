#pragma once
// The record layer of calyra-buf (calyra-buf/wire.hpp) with the two abilities
// that data components need on top of reading and writing:
//
//   static HashResult hash(ComponentHasher&, const HashContext&, const value_type&);
//   static void describe(Describer&, const value_type&);
//
// The forms here extend the wire forms of the same names with those two. A
// record lists its fields once, each with its form, its name and the rules
// of its hash form:
//
//   struct Food {
//       static constexpr std::string_view record_name = "Food";
//       std::int32_t nutrition = 0;
//       float saturation = 0;
//       bool can_always_eat = false;
//       static void fields(auto& self, auto& v) {
//           v(form::VarInt{}, "nutrition", self.nutrition);
//           v(form::F32{}, "saturation", self.saturation);
//           v(form::Bool{}, "can_always_eat", self.can_always_eat, rule::only_true);
//       }
//       friend bool operator==(const Food&, const Food&) = default;
//   };
//
// calyra_buf::read_fields and write_fields, hash_record and describe_record
// follow that list; equality and copying are the record's own (defaulted, so
// floats compare as IEEE numbers and every owned part is copied).

#include "calyra-inventory/describe.hpp"
#include "calyra-inventory/hash.hpp"

#include "calyra-buf/buf.hpp"
#include "platform/base/try.hpp"
#include "registries/identifier.hpp"
#include "registries/registry.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace calyra_inventory {

using calyra_buf::BufReadError;
using calyra_buf::BufResult;
using calyra_buf::Cursor;
using calyra_buf::WriteBuf;
using calyra_buf::WriteError;
using calyra_buf::WriteResult;
using registries::Identifier;

// How a field enters its record's hash map. Without a rule a field is
// always emitted under its own name.
namespace rule {
// Emitted under another key.
struct Key {
    std::string_view text;
};
// Left out when the predicate holds for the value.
template <class P>
struct OmitIf {
    P pred;
};
template <class P>
OmitIf(P) -> OmitIf<P>;
// The field's own fields join the enclosing map (the form's add_fields).
struct Flatten {};
// A list of exactly one element hashes as that element alone.
struct SingleOrList {};

inline constexpr OmitIf omit_absent{[](const auto& v) { return !v.has_value(); }};
inline constexpr OmitIf omit_empty{[](const auto& v) { return v.empty(); }};
inline constexpr OmitIf only_true{[](bool v) { return !v; }};
inline constexpr OmitIf only_false{[](bool v) { return v; }};
inline constexpr Flatten flatten{};
inline constexpr SingleOrList single_or_list{};

// Left out when equal to `value` (floats compare as IEEE numbers, so -0.0
// is left out where 0.0 is and a NaN is always emitted).
template <class T>
constexpr auto omit_eq(T value) {
    return OmitIf{[value](const auto& v) { return v == value; }};
}
}  // namespace rule

using calyra_buf::HasFields;

namespace detail {

template <class R>
struct IsKey : std::false_type {};
template <>
struct IsKey<rule::Key> : std::true_type {};
template <class R>
struct IsOmit : std::false_type {};
template <class P>
struct IsOmit<rule::OmitIf<P>> : std::true_type {};

template <class... R>
inline constexpr bool has_flatten = (std::is_same_v<R, rule::Flatten> || ...);
template <class... R>
inline constexpr bool has_single_or_list = (std::is_same_v<R, rule::SingleOrList> || ...);

template <class V, class... R>
bool omitted(const V& value, const R&... rules) {
    bool out = false;
    [[maybe_unused]] auto check = [&](const auto& r) {
        if constexpr (IsOmit<std::decay_t<decltype(r)>>::value) out = out || r.pred(value);
    };
    (check(rules), ...);
    return out;
}

template <class... R>
std::string_view key_of(std::string_view name, const R&... rules) {
    std::string_view key = name;
    [[maybe_unused]] auto check = [&](const auto& r) {
        if constexpr (IsKey<std::decay_t<decltype(r)>>::value) key = r.text;
    };
    (check(rules), ...);
    return key;
}

struct FieldsHashVisitor {
    PairList& pairs;
    const HashContext& ctx;
    HashResult result;

    template <class F, class V, class... R>
    void operator()(F, std::string_view name, const V& value, const R&... rules) {
        if (!result) [[unlikely]]
            return;
        if (omitted(value, rules...)) return;
        if constexpr (has_flatten<R...>) {
            result = F::add_fields(pairs, ctx, value);
        } else if constexpr (has_single_or_list<R...>) {
            result = pairs.field(key_of(name, rules...), [&](ComponentHasher& h) -> HashResult {
                if (value.size() == 1) return F::element_form::hash(h, ctx, value.front());
                return F::hash(h, ctx, value);
            });
        } else {
            result = pairs.field(key_of(name, rules...),
                                 [&](ComponentHasher& h) { return F::hash(h, ctx, value); });
        }
    }
};

// A leaf value: its one field hashed by its own form, with no map around it.
struct LeafHashVisitor {
    ComponentHasher& h;
    const HashContext& ctx;
    HashResult result;

    template <class F, class V, class... R>
    void operator()(F, std::string_view, const V& value, const R&...) {
        result = F::hash(h, ctx, value);
    }
};

struct DescribeVisitor {
    RecordDescriber& record;

    template <class F, class V, class... R>
    void operator()(F, std::string_view name, const V& value, const R&...) {
        record.field(name, [&](Describer& d) { F::describe(d, value); });
    }
};

struct LeafDescribeVisitor {
    Describer& d;
    template <class F, class V, class... R>
    void operator()(F, std::string_view, const V& value, const R&...) {
        F::describe(d, value);
    }
};

}  // namespace detail

// Appends the record's fields to an open map.
template <HasFields T>
HashResult add_record_fields(PairList& pairs, const HashContext& ctx, const T& record) {
    detail::FieldsHashVisitor v{pairs, ctx, {}};
    calyra_buf::for_each_field(record, v);
    return v.result;
}

// The record as a map of its fields.
template <HasFields T>
HashResult hash_record(ComponentHasher& h, const HashContext& ctx, const T& record) {
    calyra_core::require_fresh(h);
    PairList pairs;
    if (auto r = add_record_fields(pairs, ctx, record); !r) return r;
    pairs.finish(h);
    return {};
}

// A record of one field that hashes as that field's value alone.
template <HasFields T>
HashResult hash_leaf(ComponentHasher& h, const HashContext& ctx, const T& record) {
    detail::LeafHashVisitor v{h, ctx, {}};
    calyra_buf::for_each_field(record, v);
    return v.result;
}

template <HasFields T>
void describe_record(Describer& d, const T& record) {
    RecordDescriber rd(d, T::record_name);
    detail::DescribeVisitor v{rd};
    calyra_buf::for_each_field(record, v);
    rd.finish();
}

// A record of one field described as that field's value alone.
template <HasFields T>
void describe_leaf(Describer& d, const T& record) {
    detail::LeafDescribeVisitor v{d};
    calyra_buf::for_each_field(record, v);
}

namespace form {

namespace wire = calyra_buf::wire;

struct VarInt : wire::VarInt {
    static HashResult hash(ComponentHasher& h, const HashContext&, value_type v) {
        return calyra_core::component_hash_int(h, v), HashResult{};
    }
    static void describe(Describer& d, value_type v) { d.putf("{}", v); }
};

// An unsigned number on the wire; its hash is the int of the same bits.
struct VarIntU32 : wire::VarIntU32 {
    static HashResult hash(ComponentHasher& h, const HashContext&, value_type v) {
        return calyra_core::component_hash_int(h, static_cast<std::int32_t>(v)), HashResult{};
    }
    static void describe(Describer& d, value_type v) { d.putf("{}", v); }
};

// A 32-bit integer as 4 big-endian bytes (colours).
struct I32 : wire::I32 {
    static HashResult hash(ComponentHasher& h, const HashContext&, value_type v) {
        return calyra_core::component_hash_int(h, v), HashResult{};
    }
    static void describe(Describer& d, value_type v) { d.putf("{}", v); }
};

struct F32 : wire::F32 {
    static HashResult hash(ComponentHasher& h, const HashContext&, value_type v) {
        return calyra_core::component_hash_float(h, v), HashResult{};
    }
    static void describe(Describer& d, value_type v) { d.put(float_text(v)); }
};

struct F64 : wire::F64 {
    static HashResult hash(ComponentHasher& h, const HashContext&, value_type v) {
        return calyra_core::component_hash_double(h, v), HashResult{};
    }
    static void describe(Describer& d, value_type v) { d.put(float_text(v)); }
};

struct Bool : wire::Bool {
    static HashResult hash(ComponentHasher& h, const HashContext&, value_type v) {
        return calyra_core::component_hash_bool(h, v), HashResult{};
    }
    static void describe(Describer& d, value_type v) { d.put(v ? "true" : "false"); }
};

// A string read with the maximum ReadMax (characters, so up to four times
// as many bytes) and written with at most 32767 bytes; a longer text has no
// wire form and is refused with an error.
template <std::uint32_t ReadMax = calyra_buf::kDefaultStringMax>
struct StringMax : wire::StringMax<ReadMax, calyra_buf::kDefaultStringMax> {
    static HashResult hash(ComponentHasher& h, const HashContext&, const std::string& v) {
        return calyra_core::component_hash_str(h, v), HashResult{};
    }
    static void describe(Describer& d, const std::string& v) { d.quoted(v); }
};
using String = StringMax<>;

struct Ident : registries::wire::Identifier {
    static HashResult hash(ComponentHasher& h, const HashContext&, const value_type& v) {
        return calyra_core::component_hash_identifier(h, v), HashResult{};
    }
    static void describe(Describer& d, const value_type& v) { d.putf("{}", v); }
};

// A value of a registry built into the client: a VarInt id (an unknown id
// reads as id 0), hashed as its identifier text and described by its
// CamelCase name.
template <registries::Registry T>
struct Reg {
    using value_type = T;
    static constexpr std::size_t min_size = 1;
    static BufResult<value_type> read(Cursor& c) { return registries::read_registry_id<T>(c); }
    static WriteResult write(value_type v, WriteBuf& b) {
        return registries::write_registry_id(v, b), WriteResult{};
    }
    static HashResult hash(ComponentHasher& h, const HashContext&, value_type v) {
        return calyra_core::component_hash_str(h, registries::registry_text(v)), HashResult{};
    }
    static void describe(Describer& d, value_type v) { d.put(registries::registry_value_name(v)); }
};

// A registry that the server sends: its name and what an entry reference
// is called in descriptions.
template <class R>
concept ServerRegistry = requires {
    { R::registry } -> std::convertible_to<std::string_view>;
    { R::reference_name } -> std::convertible_to<std::string_view>;
};

const Identifier& registry_identifier(std::string_view name);

// An index into a registry that the server sent, taken without a range
// check; hashed as the entry's identifier, described as Name { id: n }.
template <ServerRegistry R>
struct ServerRef {
    using value_type = std::uint32_t;
    static constexpr std::size_t min_size = 1;
    static BufResult<value_type> read(Cursor& c) { return calyra_buf::read_varint_u32(c); }
    static WriteResult write(value_type v, WriteBuf& b) {
        return calyra_buf::write_varint_u32(v, b), WriteResult{};
    }
    static HashResult hash(ComponentHasher& h, const HashContext& ctx, value_type v) {
        return hash_registry_ref(h, ctx, registry_identifier(R::registry), v), HashResult{};
    }
    static void describe(Describer& d, value_type v) {
        d.putf("{} {{ id: {} }}", R::reference_name, v);
    }
};

// A nested record.
template <HasFields T>
struct Rec : wire::Record<T> {
    static HashResult hash(ComponentHasher& h, const HashContext& ctx, const T& v) {
        return hash_record(h, ctx, v);
    }
    static HashResult add_fields(PairList& pairs, const HashContext& ctx, const T& v) {
        return add_record_fields(pairs, ctx, v);
    }
    static void describe(Describer& d, const T& v) { describe_record(d, v); }
};

// A VarInt count, then the elements (see wire::ListMax).
template <class E, std::uint32_t MaxCount = UINT32_MAX>
struct ListMax : wire::ListMax<E, MaxCount> {
    using element_form = E;
    using value_type = std::vector<typename E::value_type>;
    static HashResult hash(ComponentHasher& h, const HashContext& ctx, const value_type& v) {
        return hash_list(h, v,
                         [&](ComponentHasher& eh, const auto& e) { return E::hash(eh, ctx, e); });
    }
    static void describe(Describer& d, const value_type& v) {
        describe_list(d, v, [](Describer& ed, const auto& e) { E::describe(ed, e); });
    }
};
template <class E>
using List = ListMax<E>;

// A presence byte, then the value. An absent value hashes as the empty
// value unless the record leaves it out.
template <class E>
struct Optional : wire::Optional<E> {
    using value_type = std::optional<typename E::value_type>;
    static HashResult hash(ComponentHasher& h, const HashContext& ctx, const value_type& v) {
        if (!v) return hash_empty(h), HashResult{};
        return E::hash(h, ctx, *v);
    }
    static void describe(Describer& d, const value_type& v) {
        if (!v) return d.put("None");
        describe_tuple(d, "Some", [&](Describer& id) { E::describe(id, *v); });
    }
};

}  // namespace form

}  // namespace calyra_inventory
