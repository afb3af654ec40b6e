#pragma once
// Owned NBT values. Everything here owns its storage and never refers back to
// the bytes it was read from. Numbers are held in host order.

#include "calyra-buf/error.hpp"
#include "nbt/mutf8.hpp"
#include "platform/base/variant_case.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace nbt {

using NbtReadError = calyra_buf::NbtReadError;

// The 13 tag kinds with their wire ids.
enum class TagKind : std::uint8_t {
    End = 0,
    Byte = 1,
    Short = 2,
    Int = 3,
    Long = 4,
    Float = 5,
    Double = 6,
    ByteArray = 7,
    String = 8,
    List = 9,
    Compound = 10,
    IntArray = 11,
    LongArray = 12,
};

using ByteArray = std::vector<std::uint8_t>;
using IntArray = std::vector<std::int32_t>;
using LongArray = std::vector<std::int64_t>;

struct NbtValue;
struct NbtList;

// A compound: its entries in document order; a name may occur several times
// and nothing indexes them by name.
struct NbtCompound {
    std::vector<std::pair<Mutf8String, NbtValue>> values;

    // Out of line: the entries' type must be complete first, and copying or
    // comparing a tree is too much code to compile in every file that holds one.
    NbtCompound();
    NbtCompound(const NbtCompound&);
    NbtCompound(NbtCompound&&) noexcept;
    NbtCompound& operator=(const NbtCompound&);
    NbtCompound& operator=(NbtCompound&&) noexcept;
    ~NbtCompound();

    // Appends an entry; the name is converted to modified UTF-8. An entry of
    // the same name is neither replaced nor removed.
    void append(std::string_view name, NbtValue value);

    bool operator==(const NbtCompound&) const;
};

// A list: one case per element kind, the case number being the tag id
// (Empty, for element kind End, is 0).
struct NbtList {
    struct Empty {
        bool operator==(const Empty&) const = default;
    };
    using Elements =
        std::variant<Empty, std::vector<std::int8_t>, std::vector<std::int16_t>,
                     std::vector<std::int32_t>, std::vector<std::int64_t>, std::vector<float>,
                     std::vector<double>, std::vector<ByteArray>, std::vector<Mutf8String>,
                     std::vector<NbtList>, std::vector<NbtCompound>, std::vector<IntArray>,
                     std::vector<LongArray>>;

    Elements elements;

    NbtList() = default;
    template <platform::VariantCase<Elements> C>
    NbtList(C&& c) : elements(std::forward<C>(c)) {}
    // Out of line, like the compound's: copying, moving and destroying visit
    // the element variant.
    NbtList(const NbtList&);
    NbtList(NbtList&&) noexcept;
    NbtList& operator=(const NbtList&);
    NbtList& operator=(NbtList&&) noexcept;
    ~NbtList();

    TagKind kind() const { return static_cast<TagKind>(elements.index()); }
    std::size_t size() const;

    // Built in place: a temporary variant would be moved and destroyed
    // through a visit over every case wherever a list is made.
    template <std::size_t I, class V>
    NbtList(std::in_place_index_t<I> at, V&& v) : elements(at, std::forward<V>(v)) {}

    template <TagKind K>
    static NbtList of(std::variant_alternative_t<static_cast<std::size_t>(K), Elements> v) {
        return NbtList(std::in_place_index<static_cast<std::size_t>(K)>, std::move(v));
    }
    template <TagKind K>
    const auto* get_if() const {
        return std::get_if<static_cast<std::size_t>(K)>(&elements);
    }

    bool operator==(const NbtList&) const;
};

// One value of kind Byte..LongArray (case index = tag id - 1).
struct NbtValue {
    using Payload =
        std::variant<std::int8_t, std::int16_t, std::int32_t, std::int64_t, float, double,
                     ByteArray, Mutf8String, NbtList, NbtCompound, IntArray, LongArray>;
    Payload payload;

    NbtValue() = default;
    template <platform::VariantCase<Payload> C>
    NbtValue(C&& c) : payload(std::forward<C>(c)) {}
    // Out of line, like the compound's: copying, moving and destroying visit
    // the payload variant.
    NbtValue(const NbtValue&);
    NbtValue(NbtValue&&) noexcept;
    NbtValue& operator=(const NbtValue&);
    NbtValue& operator=(NbtValue&&) noexcept;
    ~NbtValue();

    TagKind kind() const { return static_cast<TagKind>(payload.index() + 1); }

    // Built in place, like the list's.
    template <std::size_t I, class V>
    NbtValue(std::in_place_index_t<I> at, V&& v) : payload(at, std::forward<V>(v)) {}

    template <TagKind K>
    static NbtValue of(std::variant_alternative_t<static_cast<std::size_t>(K) - 1, Payload> v) {
        return NbtValue(std::in_place_index<static_cast<std::size_t>(K) - 1>, std::move(v));
    }
    template <TagKind K>
    const auto* get_if() const {
        return std::get_if<static_cast<std::size_t>(K) - 1>(&payload);
    }
    template <TagKind K>
    auto* get_if() {
        return std::get_if<static_cast<std::size_t>(K) - 1>(&payload);
    }

    bool operator==(const NbtValue&) const;
};

// A named root.
struct BaseNbt {
    Mutf8String name;
    NbtCompound tag;
    bool operator==(const BaseNbt&) const = default;
};

// A String value holding the text (copied) in modified UTF-8.
NbtValue to_mutf8_owned(std::string_view text);
// The same, releasing the caller's text.
NbtValue mutf8_encode_string(std::string&& text);

// A list of the values: of their kind when they all share one, otherwise a
// list of compounds (each value wrapped by nbt_tag_into_compound). No values
// give an empty list of compounds.
NbtList nbt_list_from_tags(std::vector<NbtValue>&& values);

// A compound as it is, unless it is a single empty-named entry; any other
// value becomes a compound of one empty-named entry holding it.
NbtCompound nbt_tag_into_compound(NbtValue&& value);

// Debug texts, e.g. Int(3), ByteArray([1, 255]), NbtCompound { values: [] }.
// Output beyond max_bytes is cut (and the cut marked), so a hostile document
// stays bounded in a log line without being printed whole first.
std::string debug(const NbtValue& value, std::size_t max_bytes = SIZE_MAX);
std::string debug(const NbtList& list, std::size_t max_bytes = SIZE_MAX);
std::string debug(const NbtCompound& compound, std::size_t max_bytes = SIZE_MAX);
std::string debug(const BaseNbt& base, std::size_t max_bytes = SIZE_MAX);
std::string debug(const std::optional<BaseNbt>& base, std::size_t max_bytes = SIZE_MAX);
std::string debug(const Mutf8String& s, std::size_t max_bytes = SIZE_MAX);

}  // namespace nbt
