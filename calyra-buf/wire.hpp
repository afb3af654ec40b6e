#pragma once
// Wire forms, lists, optionals, VarInt enums, and records declared once.
//
// A wire form is an empty type that says how one value travels:
//
//   struct Form {
//       using value_type = ...;                  // the C++ value it reads into
//       static constexpr std::size_t min_size;   // fewest bytes one value takes
//       static BufResult<value_type> read(Cursor&);
//       static WriteResult write(const value_type&, WriteBuf&);
//   };
//
// The forms below cover the primitives (wire::VarInt, wire::I32, wire::String,
// wire::StringMax<16>, wire::Uuid, ...) and compose (wire::List<wire::VarInt>,
// wire::Optional<wire::String>, wire::ListMax<wire::Uuid, 16>,
// wire::Record<Inner>). A packet or registry crate adds its own forms the
// same way (an identifier, a block position, an item stack).
//
// Records. A record lists each field once, with its form and its name, in a
// static fields() that takes the record itself (const or not) and a visitor:
//
//   struct PlayerAbilities {
//       static constexpr std::string_view record_name = "PlayerAbilities";
//       std::int32_t entity_id = 0;
//       std::string name;
//       std::optional<calyra_buf::Uuid> owner;
//       std::vector<std::int32_t> ids;
//
//       static void fields(auto& self, auto& v) {
//           v(wire::VarInt{}, "entity_id", self.entity_id);
//           v(wire::String{}, "name", self.name);
//           v(wire::Optional<wire::Uuid>{}, "owner", self.owner);
//           v(wire::List<wire::VarInt>{}, "ids", self.ids);
//       }
//       bool operator==(const PlayerAbilities&) const = default;
//   };
//
// and then read_fields<PlayerAbilities>(cursor), write_fields(record, buf)
// and for_each_field(record, fn) (descriptions, hashes) all follow that one
// list; equality is the defaulted memberwise one.
//
// A packet record is declared the same way; its packet id lives in the union
// that holds it, and its record_name is the packet's name in descriptions:
//
//   struct ClientboundSetHealth {
//       static constexpr std::string_view record_name = "ClientboundSetHealth";
//       float health = 0;
//       std::int32_t food = 0;
//       float saturation = 0;
//
//       static void fields(auto& self, auto& v) {
//           v(wire::F32{}, "health", self.health);
//           v(wire::VarInt{}, "food", self.food);
//           v(wire::F32{}, "saturation", self.saturation);
//       }
//       bool operator==(const ClientboundSetHealth&) const = default;
//   };
//
//   auto packet = TRY(read_fields<ClientboundSetHealth>(cursor));
//   TRY(write_fields(packet, buf));
//   fmt::format("{}", packet);   // ClientboundSetHealth { health: 20.0, food: 20, ... }
//
// The description comes from calyra-core/describe.hpp, which describes any
// record with a record_name from its field list ("{}" one line, "{:#}"
// indented); a form whose values need their own readable form gives it with
// `static calyra_core::SinkResult describe(calyra_core::Formatter&, const value_type&)`.
//
// A field may carry extra rules after its value (v(form, "name", self.x,
// rule...)): the reader and writer pass over them, and the visitors that
// need them (the component hash) read them. `record_name` names the record
// in descriptions. A form may also offer `hash` and `describe`; those are
// abilities that the hash and description layers look for, not part of the
// wire Form concept. Likewise `static BufStatus read_into(Cursor&,
// value_type&)`: a form whose value is costly to build and assign (a variant,
// a container) reads into the field in place, and record readers prefer it.
//
// Records with an irregular wire layout (bit-packed flags, a length-prefixed
// sub-buffer, a chunk column) get a hand-written form that plugs into the
// same field list, never a second copy of the record.

#include "calyra-buf/cursor.hpp"
#include "calyra-buf/error.hpp"
#include "calyra-buf/primitives.hpp"
#include "calyra-buf/string.hpp"
#include "calyra-buf/varint.hpp"
#include "platform/base/try.hpp"

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace calyra_buf {

// The up-front reservation of a list: never more than 65536 elements, and
// never more than the remaining bytes can hold, so a huge claimed count with
// little data behind it costs nothing, however deeply lists nest.
inline constexpr std::size_t kMaxListReserve = 65536;

// The outcome of reading a value in place.
using BufStatus = BufResult<void>;

constexpr std::size_t list_reserve(std::uint64_t count, std::size_t remaining,
                                   std::size_t min_element_size) {
    const std::size_t fit = remaining / (min_element_size == 0 ? 1 : min_element_size);
    return static_cast<std::size_t>(std::min<std::uint64_t>({count, kMaxListReserve, fit}));
}

template <class F>
using read_value_t = typename std::invoke_result_t<F&, Cursor&>::value_type;

// A counted list read element by element with `read_element` (a callable
// taking the cursor and returning a BufResult). `min_element_size` is the
// fewest bytes one element takes on the wire (at least 1). The first element
// error ends the read and is returned.
template <class F>
BufResult<std::vector<read_value_t<F>>> read_list_counted(Cursor& c, std::uint32_t count,
                                                          std::size_t min_element_size,
                                                          F&& read_element) {
    std::vector<read_value_t<F>> out;
    out.reserve(list_reserve(count, c.remaining(), min_element_size));
    for (std::uint32_t i = 0; i < count; ++i) out.push_back(TRY(read_element(c)));
    return out;
}

// A VarInt count, then the elements.
template <class F>
BufResult<std::vector<read_value_t<F>>> read_list_with(Cursor& c, std::size_t min_element_size,
                                                       F&& read_element) {
    const std::uint32_t count = TRY(read_varint_u32(c));
    return read_list_counted(c, count, min_element_size, std::forward<F>(read_element));
}

// As read_list_with, for a field whose count has a maximum: a greater count
// fails with VecLengthTooLong before any element is read.
template <class F>
BufResult<std::vector<read_value_t<F>>> read_list_max_with(Cursor& c, std::uint32_t max_count,
                                                           std::size_t min_element_size,
                                                           F&& read_element) {
    const std::uint32_t count = TRY(read_varint_u32(c));
    if (count > max_count) [[unlikely]]
        return tl::unexpected(BufReadError{buf_error::VecLengthTooLong{count, max_count}});
    return read_list_counted(c, count, min_element_size, std::forward<F>(read_element));
}

// Small VarInt-coded enums: an unknown id, negative or too large, gives the
// first variant (id 0) and is no error.
template <class E, std::int32_t Count>
requires std::is_enum_v<E> BufResult<E> read_varint_enum_lenient(Cursor& c) {
    const std::int32_t id = TRY(read_varint(c));
    return static_cast<E>(id >= 0 && id < Count ? id : 0);
}
template <class E>
BufResult<E> read_varint_enum2(Cursor& c) {
    return read_varint_enum_lenient<E, 2>(c);
}
template <class E>
BufResult<E> read_varint_enum3(Cursor& c) {
    return read_varint_enum_lenient<E, 3>(c);
}

// Enums that read strictly: an unknown id fails with UnexpectedEnumVariant.
template <class E, std::int32_t Count>
requires std::is_enum_v<E> BufResult<E> read_varint_enum_strict(Cursor& c) {
    const std::int32_t id = TRY(read_varint(c));
    if (id < 0 || id >= Count) [[unlikely]]
        return tl::unexpected(BufReadError{buf_error::UnexpectedEnumVariant{id}});
    return static_cast<E>(id);
}

template <class E>
requires std::is_enum_v<E>
void write_varint_enum(E value, WriteBuf& buf) {
    write_varint(static_cast<std::int32_t>(value), buf);
}

namespace wire {

template <class T>
concept Form = requires(Cursor& c, WriteBuf& b, const typename T::value_type& v) {
    { T::min_size } -> std::convertible_to<std::size_t>;
    { T::read(c) } -> std::same_as<BufResult<typename T::value_type>>;
    { T::write(v, b) } -> std::same_as<WriteResult>;
};

// Elements and optional values read in place when they have a default value
// to read into; numbers and the like are cheaper to read by value.
template <class T>
inline constexpr bool kReadsInPlace = !std::is_scalar_v<T> && std::is_default_constructible_v<T>;

// Reads one value of form W into `out`. Composite forms read in place
// (`read_into`), so a record's reader makes no result type per field type;
// the others go through their `read`. On an error `out` holds what was read
// so far and is meant to be dropped.
template <class W>
BufStatus read_into(Cursor& c, typename W::value_type& out) {
    if constexpr (requires { W::read_into(c, out); }) {
        return W::read_into(c, out);
    } else {
        auto r = W::read(c);
        if (!r) [[unlikely]]
            return tl::unexpected(std::move(r).error());
        // A value that moves without throwing is rebuilt rather than
        // assigned: for a variant that is one visit where assignment takes
        // one per pair of held kinds.
        using V = typename W::value_type;
        if constexpr (std::is_scalar_v<V> || !std::is_nothrow_move_constructible_v<V>) {
            out = std::move(*r);
        } else {
            std::destroy_at(&out);
            std::construct_at(&out, std::move(*r));
        }
        return {};
    }
}

struct VarInt {
    using value_type = std::int32_t;
    static constexpr std::size_t min_size = 1;
    static BufResult<value_type> read(Cursor& c) { return read_varint(c); }
    static WriteResult write(value_type v, WriteBuf& b) {
        return write_varint(v, b), WriteResult{};
    }
};

struct VarIntU32 {
    using value_type = std::uint32_t;
    static constexpr std::size_t min_size = 1;
    static BufResult<value_type> read(Cursor& c) { return read_varint_u32(c); }
    static WriteResult write(value_type v, WriteBuf& b) {
        return write_varint_u32(v, b), WriteResult{};
    }
};

struct VarLong {
    using value_type = std::int64_t;
    static constexpr std::size_t min_size = 1;
    static BufResult<value_type> read(Cursor& c) { return read_varlong(c); }
    static WriteResult write(value_type v, WriteBuf& b) {
        return write_varlong(v, b), WriteResult{};
    }
};

struct Bool {
    using value_type = bool;
    static constexpr std::size_t min_size = 1;
    static BufResult<value_type> read(Cursor& c) { return read_bool(c); }
    static WriteResult write(value_type v, WriteBuf& b) { return write_bool(v, b), WriteResult{}; }
};

// A fixed-width big-endian number.
template <FixedWidth T>
struct Be {
    using value_type = T;
    static constexpr std::size_t min_size = sizeof(T);
    static BufResult<value_type> read(Cursor& c) { return read_be<T>(c); }
    static WriteResult write(value_type v, WriteBuf& b) { return write_be(v, b), WriteResult{}; }
};
using U8 = Be<std::uint8_t>;
using I8 = Be<std::int8_t>;
using U16 = Be<std::uint16_t>;
using I16 = Be<std::int16_t>;
using U32 = Be<std::uint32_t>;
using I32 = Be<std::int32_t>;
using U64 = Be<std::uint64_t>;
using I64 = Be<std::int64_t>;
using F32 = Be<float>;
using F64 = Be<double>;

struct Uuid {
    using value_type = calyra_buf::Uuid;
    static constexpr std::size_t min_size = 16;
    static BufResult<value_type> read(Cursor& c) { return read_uuid(c); }
    static WriteResult write(const value_type& v, WriteBuf& b) {
        return write_uuid(v, b), WriteResult{};
    }
};

// An owned string whose field has the maximum Max: the reader takes up to
// 4 * Max bytes, the writer refuses more than WriteMax bytes (Max unless the
// field writes with another limit than it reads).
template <std::uint32_t Max, std::uint32_t WriteMax = Max>
struct StringMax {
    using value_type = std::string;
    static constexpr std::size_t min_size = 1;
    static BufResult<value_type> read(Cursor& c) { return read_string_max_owned(c, Max); }
    static WriteResult write(const value_type& v, WriteBuf& b) {
        return write_string_max(v, b, WriteMax);
    }
};
using String = StringMax<kDefaultStringMax>;

struct ByteVec {
    using value_type = std::vector<std::uint8_t>;
    static constexpr std::size_t min_size = 1;
    static BufResult<value_type> read(Cursor& c) { return read_byte_vec(c); }
    static WriteResult write(const value_type& v, WriteBuf& b) {
        return write_byte_vec(v, b), WriteResult{};
    }
};

// A VarInt count, then the elements. When MaxCount is given, a greater count
// is refused both ways (VecLengthTooLong when read, ListTooLong when written).
template <Form W, std::uint32_t MaxCount = UINT32_MAX>
struct ListMax {
    static_assert(W::min_size >= 1, "a list element must take at least one byte");
    using value_type = std::vector<typename W::value_type>;
    static constexpr std::size_t min_size = 1;
    static BufStatus read_into(Cursor& c, value_type& out) {
        const std::uint32_t count = TRY(read_varint_u32(c));
        if constexpr (MaxCount != UINT32_MAX) {
            if (count > MaxCount) [[unlikely]]
                return tl::unexpected(BufReadError{buf_error::VecLengthTooLong{count, MaxCount}});
        }
        out.clear();
        out.reserve(list_reserve(count, c.remaining(), W::min_size));
        for (std::uint32_t i = 0; i < count; ++i) {
            if constexpr (!kReadsInPlace<typename W::value_type>) {
                out.push_back(TRY(W::read(c)));
            } else {
                TRY(wire::read_into<W>(c, out.emplace_back()));
            }
        }
        return {};
    }
    static BufResult<value_type> read(Cursor& c) {
        value_type out;
        TRY(read_into(c, out));
        return out;
    }
    static WriteResult write(const value_type& v, WriteBuf& b) {
        if (v.size() > MaxCount) [[unlikely]]
            return tl::unexpected(WriteError::list_too_long(v.size(), MaxCount));
        const std::size_t mark = b.size();
        write_varint_u32(static_cast<std::uint32_t>(v.size()), b);
        for (const auto& element : v) {
            if (auto r = W::write(element, b); !r) [[unlikely]] {
                b.resize(mark);
                return r;
            }
        }
        return {};
    }
};
template <Form W>
using List = ListMax<W>;

// A presence byte (read with read_bool, so a byte above 1 also means present),
// then the value when present.
template <Form W>
struct Optional {
    using value_type = std::optional<typename W::value_type>;
    static constexpr std::size_t min_size = 1;
    static BufStatus read_into(Cursor& c, value_type& out) {
        if (!TRY(read_bool(c))) {
            out.reset();
            return {};
        }
        if constexpr (!kReadsInPlace<typename W::value_type>) {
            out = TRY(W::read(c));
            return {};
        } else {
            return wire::read_into<W>(c, out.emplace());
        }
    }
    static BufResult<value_type> read(Cursor& c) {
        value_type out;
        TRY(read_into(c, out));
        return out;
    }
    static WriteResult write(const value_type& v, WriteBuf& b) {
        if (!v) return write_bool(false, b), WriteResult{};
        const std::size_t mark = b.size();
        write_bool(true, b);
        auto r = W::write(*v, b);
        if (!r) [[unlikely]]
            b.resize(mark);
        return r;
    }
};

// A VarInt-coded enum of Count variants that reads an unknown id as the first.
template <class E, std::int32_t Count>
struct LenientEnum {
    using value_type = E;
    static constexpr std::size_t min_size = 1;
    static BufResult<value_type> read(Cursor& c) { return read_varint_enum_lenient<E, Count>(c); }
    static WriteResult write(value_type v, WriteBuf& b) {
        return write_varint_enum(v, b), WriteResult{};
    }
};

// A VarInt-coded enum of Count variants that refuses an unknown id.
template <class E, std::int32_t Count>
struct StrictEnum {
    using value_type = E;
    static constexpr std::size_t min_size = 1;
    static BufResult<value_type> read(Cursor& c) { return read_varint_enum_strict<E, Count>(c); }
    static WriteResult write(value_type v, WriteBuf& b) {
        return write_varint_enum(v, b), WriteResult{};
    }
};

template <class T>
struct Record;

}  // namespace wire

namespace detail {

struct FieldProbe {
    template <class W, class V, class... R>
    void operator()(W, std::string_view, V&, const R&...) {}
};

struct FieldReader {
    Cursor& cursor;
    std::optional<BufReadError> error;

    template <class W, class V, class... R>
    void operator()(W, std::string_view, V& value, const R&...) {
        if (error) [[unlikely]]
            return;
        if (auto r = wire::read_into<W>(cursor, value); !r) [[unlikely]]
            error.emplace(std::move(r).error());
    }
};

struct FieldWriter {
    WriteBuf& buf;
    std::optional<WriteError> error;

    template <class W, class V, class... R>
    void operator()(W, std::string_view, const V& value, const R&...) {
        if (error) [[unlikely]]
            return;
        if (auto r = W::write(value, buf); !r) [[unlikely]]
            error = r.error();
    }
};

}  // namespace detail

// A type that lists its fields with `static void fields(auto& self, auto& v)`.
template <class T>
concept HasFields = requires(T& t, const T& ct, detail::FieldProbe& v) {
    T::fields(t, v);
    T::fields(ct, v);
};

// Reads the fields in their listed order into `record`.
template <HasFields T>
BufStatus read_fields_into(Cursor& c, T& record) {
    detail::FieldReader reader{c, std::nullopt};
    T::fields(record, reader);
    if (reader.error) [[unlikely]]
        return tl::unexpected(std::move(*reader.error));
    return {};
}

// Reads the fields in their listed order into a default-constructed record.
template <HasFields T>
BufResult<T> read_fields(Cursor& c) {
    T record{};
    TRY(read_fields_into(c, record));
    return record;
}

// Writes the fields in order; on a refusal nothing of the record stays in buf.
template <HasFields T>
WriteResult write_fields(const T& record, WriteBuf& buf) {
    const std::size_t mark = buf.size();
    detail::FieldWriter writer{buf, std::nullopt};
    T::fields(record, writer);
    if (writer.error) [[unlikely]] {
        buf.resize(mark);
        return tl::unexpected(*writer.error);
    }
    return {};
}

// Calls fn(form, name, const value&, rules...) for every field in order.
template <HasFields T, class F>
void for_each_field(const T& record, F&& fn) {
    T::fields(record, fn);
}

namespace wire {
// A nested record as a field. It takes at least one byte when any of its
// fields does, which holds for every form here.
template <class T>
struct Record {
    static_assert(HasFields<T>);
    using value_type = T;
    static constexpr std::size_t min_size = 1;
    static BufStatus read_into(Cursor& c, value_type& out) { return read_fields_into(c, out); }
    static BufResult<value_type> read(Cursor& c) { return read_fields<T>(c); }
    static WriteResult write(const value_type& v, WriteBuf& b) { return write_fields(v, b); }
};
}  // namespace wire

// Whole lists and optionals through a form, for hand-written readers.
template <wire::Form W>
BufResult<std::vector<typename W::value_type>> read_list(Cursor& c) {
    return wire::List<W>::read(c);
}
template <wire::Form W>
[[nodiscard]] WriteResult write_list(const std::vector<typename W::value_type>& v, WriteBuf& buf) {
    return wire::List<W>::write(v, buf);
}
template <wire::Form W>
BufResult<std::optional<typename W::value_type>> read_optional(Cursor& c) {
    return wire::Optional<W>::read(c);
}
template <wire::Form W>
[[nodiscard]] WriteResult write_optional(const std::optional<typename W::value_type>& v,
                                         WriteBuf& buf) {
    return wire::Optional<W>::write(v, buf);
}

inline void write_option_bool(std::optional<bool> v, WriteBuf& buf) {
    platform::must(write_optional<wire::Bool>(v, buf));
}
inline void write_option_i32(std::optional<std::int32_t> v, WriteBuf& buf) {
    platform::must(write_optional<wire::I32>(v, buf));
}

}  // namespace calyra_buf
