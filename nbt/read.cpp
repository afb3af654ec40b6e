#include "nbt/read.hpp"

#include "calyra-buf/primitives.hpp"
#include "nbt/swap.hpp"
#include "platform/base/try.hpp"

#include <algorithm>

namespace nbt {

using calyra_buf::Cursor;
using calyra_buf::load_be;

namespace {

// Ahead-of-time room for the elements of a list of containers, strings or
// arrays: at most 128, and never more than the remaining bytes can hold.
constexpr std::size_t kListReserve = 128;
// The fewest bytes of a compound entry (kind, empty name, one payload byte).
constexpr std::size_t kMinEntrySize = 4;

std::size_t reserve_for(std::uint32_t count, std::size_t remaining, std::size_t min_element_size) {
    return std::min<std::size_t>({count, kListReserve, remaining / min_element_size});
}

tl::unexpected<NbtReadError> eof() { return tl::unexpected(NbtReadError::unexpected_eof()); }

template <class T>
NbtResult<T> read_number(Cursor& c) {
    const std::uint8_t* p = c.take(sizeof(T));
    if (p == nullptr) [[unlikely]]
        return eof();
    return load_be<T>(p);
}

NbtResult<std::uint32_t> read_count(Cursor& c) { return read_number<std::uint32_t>(c); }

// A u16 length and that many bytes, copied unchanged into `out`.
NbtResult<void> read_mutf8_into(Cursor& c, Mutf8String& out) {
    const std::uint8_t* lp = c.take(2);
    if (lp == nullptr) [[unlikely]]
        return eof();
    const std::uint16_t n = load_be<std::uint16_t>(lp);
    const std::uint8_t* p = c.take(n);
    if (p == nullptr) [[unlikely]]
        return eof();
    out.assign_bytes(p, n);
    return {};
}

template <class T>
NbtResult<void> read_numbers_into(Cursor& c, std::vector<T>& out) {
    auto bytes = read_array_bytes(c, sizeof(T));
    if (!bytes) [[unlikely]]
        return eof();
    out = from_be_block<T>(bytes->data(), bytes->size() / sizeof(T));
    return {};
}

// Reads a count, then each element in place with read_one(element).
template <class T, class F>
NbtResult<void> read_elements_into(Cursor& c, std::vector<T>& out, std::size_t min_size, F&& read_one) {
    const std::uint32_t n = TRY(read_count(c));
    out.reserve(reserve_for(n, c.remaining(), min_size));
    for (std::uint32_t i = 0; i < n; ++i) TRY(read_one(out.emplace_back()));
    return {};
}

NbtResult<void> read_entries_into(Cursor& c, std::size_t depth, std::size_t capacity_hint, NbtCompound& out);
NbtResult<void> read_list_into(Cursor& c, std::size_t depth, NbtList& out);

// Values are built where they end up: entries and elements are appended
// first and filled in place, so nothing is moved through the layers.
template <std::size_t I>
auto& emplace(NbtValue& v) {
    return v.payload.emplace<I>();
}

NbtResult<void> read_payload_into(Cursor& c, std::uint8_t kind, std::size_t depth, NbtValue& out) {
    switch (static_cast<TagKind>(kind)) {
        case TagKind::Byte: out.payload.emplace<0>(TRY(read_number<std::int8_t>(c))); return {};
        case TagKind::Short: out.payload.emplace<1>(TRY(read_number<std::int16_t>(c))); return {};
        case TagKind::Int: out.payload.emplace<2>(TRY(read_number<std::int32_t>(c))); return {};
        case TagKind::Long: out.payload.emplace<3>(TRY(read_number<std::int64_t>(c))); return {};
        case TagKind::Float: out.payload.emplace<4>(TRY(read_number<float>(c))); return {};
        case TagKind::Double: out.payload.emplace<5>(TRY(read_number<double>(c))); return {};
        case TagKind::ByteArray: return read_numbers_into(c, emplace<6>(out));
        case TagKind::String: return read_mutf8_into(c, emplace<7>(out));
        case TagKind::List: return read_list_into(c, depth + 1, emplace<8>(out));
        case TagKind::Compound: return read_entries_into(c, depth + 1, 8, emplace<9>(out));
        case TagKind::IntArray: return read_numbers_into(c, emplace<10>(out));
        case TagKind::LongArray: return read_numbers_into(c, emplace<11>(out));
        case TagKind::End: break;
    }
    return tl::unexpected(NbtReadError::unknown_tag_id(kind));
}

NbtResult<void> read_entries_into(Cursor& c, std::size_t depth, std::size_t capacity_hint, NbtCompound& out) {
    if (depth > kMaxDepth) [[unlikely]]
        return tl::unexpected(NbtReadError::max_depth_exceeded());
    out.values.reserve(std::min(capacity_hint, c.remaining() / kMinEntrySize));
    for (;;) {
        const std::uint8_t* k = c.take(1);
        if (k == nullptr) [[unlikely]]
            return eof();
        const std::uint8_t kind = *k;
        if (kind == 0) return {};
        auto& entry = out.values.emplace_back();
        TRY(read_mutf8_into(c, entry.first));
        if (kind > 12) [[unlikely]]
            return tl::unexpected(NbtReadError::unknown_tag_id(kind));
        TRY(read_payload_into(c, kind, depth, entry.second));
    }
}

template <std::size_t I>
auto& emplace(NbtList& l) {
    return l.elements.emplace<I>();
}

NbtResult<void> read_list_into(Cursor& c, std::size_t depth, NbtList& out) {
    if (depth > kMaxDepth) [[unlikely]]
        return tl::unexpected(NbtReadError::max_depth_exceeded());
    const std::uint8_t* k = c.take(1);
    if (k == nullptr) [[unlikely]]
        return eof();
    const std::uint8_t kind = *k;
    switch (static_cast<TagKind>(kind)) {
        case TagKind::End:
            // The count is there but means nothing: the list is empty.
            if (c.take(4) == nullptr) return eof();
            out.elements.emplace<0>();
            return {};
        case TagKind::Byte: return read_numbers_into(c, emplace<1>(out));
        case TagKind::Short: return read_numbers_into(c, emplace<2>(out));
        case TagKind::Int: return read_numbers_into(c, emplace<3>(out));
        case TagKind::Long: return read_numbers_into(c, emplace<4>(out));
        case TagKind::Float: return read_numbers_into(c, emplace<5>(out));
        case TagKind::Double: return read_numbers_into(c, emplace<6>(out));
        case TagKind::ByteArray:
            return read_elements_into(c, emplace<7>(out), 4, [&](ByteArray& a) { return read_numbers_into(c, a); });
        case TagKind::String:
            return read_elements_into(c, emplace<8>(out), 2, [&](Mutf8String& s) { return read_mutf8_into(c, s); });
        case TagKind::List:
            return read_elements_into(c, emplace<9>(out), 5,
                                      [&](NbtList& l) { return read_list_into(c, depth + 1, l); });
        case TagKind::Compound: {
            // Similar compounds follow each other: size each from the one before.
            std::size_t hint = 8;
            return read_elements_into(c, emplace<10>(out), 1, [&](NbtCompound& compound) -> NbtResult<void> {
                TRY(read_entries_into(c, depth + 1, hint, compound));
                hint = compound.values.size();
                return {};
            });
        }
        case TagKind::IntArray:
            return read_elements_into(c, emplace<11>(out), 4, [&](IntArray& a) { return read_numbers_into(c, a); });
        case TagKind::LongArray:
            return read_elements_into(c, emplace<12>(out), 4, [&](LongArray& a) { return read_numbers_into(c, a); });
    }
    return tl::unexpected(NbtReadError::unknown_tag_id(kind));
}

NbtResult<std::optional<BaseNbt>> read_root(Cursor& c, bool named) {
    const std::uint8_t* k = c.take(1);
    if (k == nullptr) return eof();
    if (*k == 0) return std::optional<BaseNbt>{};
    if (*k != static_cast<std::uint8_t>(TagKind::Compound)) return tl::unexpected(NbtReadError::invalid_root_type(*k));
    std::optional<BaseNbt> base(std::in_place);
    if (named) TRY(read_mutf8_into(c, base->name));
    TRY(read_entries_into(c, 0, 8, base->tag));
    return base;
}

}  // namespace

std::optional<std::span<const std::uint8_t>> read_array_bytes(Cursor& c, std::size_t element_size) {
    if (c.remaining() < 4) return std::nullopt;
    const std::uint64_t n = load_be<std::uint32_t>(c.here());
    const std::uint64_t len = n * element_size;
    if (len > c.remaining() - 4) return std::nullopt;
    c.advance(4);
    return std::span<const std::uint8_t>(c.take(static_cast<std::size_t>(len)), static_cast<std::size_t>(len));
}

NbtResult<NbtCompound> read_compound_entries(Cursor& c, std::size_t depth, std::size_t capacity_hint) {
    NbtCompound compound;
    TRY(read_entries_into(c, depth, capacity_hint, compound));
    return compound;
}

NbtResult<NbtList> read_list_payload(Cursor& c, std::size_t depth) {
    NbtList list;
    TRY(read_list_into(c, depth, list));
    return list;
}

NbtResult<std::optional<BaseNbt>> read_network_nbt(Cursor& c) { return read_root(c, false); }

NbtResult<std::optional<BaseNbt>> read_named_nbt_compound(Cursor& c) { return read_root(c, true); }

NbtResult<NbtValue> read_network_nbt_tag(Cursor& c) {
    const std::uint8_t* k = c.take(1);
    if (k == nullptr) return eof();
    // Containers at the root of this form sit at depth 1.
    NbtValue value;
    TRY(read_payload_into(c, *k, 0, value));
    return value;
}

calyra_buf::BufResult<NbtCompound> read_nbt_compound(Cursor& c) {
    NbtValue value = TRY(read_network_nbt_tag(c));
    if (auto* compound = value.get_if<TagKind::Compound>()) return std::move(*compound);
    return tl::unexpected(calyra_buf::custom_error("Expected compound tag"));
}

std::string display_nbt_read_error(const NbtReadError& e) { return e.display(); }

}  // namespace nbt
