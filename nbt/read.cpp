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

// A u16 length and that many bytes, copied unchanged.
NbtResult<Mutf8String> read_mutf8(Cursor& c) {
    const std::uint8_t* lp = c.take(2);
    if (lp == nullptr) [[unlikely]]
        return eof();
    const std::uint16_t n = load_be<std::uint16_t>(lp);
    const std::uint8_t* p = c.take(n);
    if (p == nullptr) [[unlikely]]
        return eof();
    return Mutf8String::from_bytes(p, n);
}

template <class T>
NbtResult<std::vector<T>> read_numbers(Cursor& c) {
    auto bytes = read_array_bytes(c, sizeof(T));
    if (!bytes) [[unlikely]]
        return eof();
    return from_be_block<T>(bytes->data(), bytes->size() / sizeof(T));
}

template <class T, class F>
NbtResult<std::vector<T>> read_elements(Cursor& c, std::size_t min_size, F&& read_one) {
    const std::uint32_t n = TRY(read_count(c));
    std::vector<T> out;
    out.reserve(reserve_for(n, c.remaining(), min_size));
    for (std::uint32_t i = 0; i < n; ++i) out.push_back(TRY(read_one()));
    return out;
}

NbtResult<NbtValue> read_payload(Cursor& c, std::uint8_t kind, std::size_t depth) {
    switch (static_cast<TagKind>(kind)) {
        case TagKind::Byte: return NbtValue::of<TagKind::Byte>(TRY(read_number<std::int8_t>(c)));
        case TagKind::Short: return NbtValue::of<TagKind::Short>(TRY(read_number<std::int16_t>(c)));
        case TagKind::Int: return NbtValue::of<TagKind::Int>(TRY(read_number<std::int32_t>(c)));
        case TagKind::Long: return NbtValue::of<TagKind::Long>(TRY(read_number<std::int64_t>(c)));
        case TagKind::Float: return NbtValue::of<TagKind::Float>(TRY(read_number<float>(c)));
        case TagKind::Double: return NbtValue::of<TagKind::Double>(TRY(read_number<double>(c)));
        case TagKind::ByteArray: {
            auto bytes = read_array_bytes(c, 1);
            if (!bytes) return eof();
            return NbtValue::of<TagKind::ByteArray>(ByteArray(bytes->begin(), bytes->end()));
        }
        case TagKind::String: return NbtValue::of<TagKind::String>(TRY(read_mutf8(c)));
        case TagKind::List: return NbtValue::of<TagKind::List>(TRY(read_list_payload(c, depth + 1)));
        case TagKind::Compound:
            return NbtValue::of<TagKind::Compound>(TRY(read_compound_entries(c, depth + 1, 8)));
        case TagKind::IntArray: return NbtValue::of<TagKind::IntArray>(TRY(read_numbers<std::int32_t>(c)));
        case TagKind::LongArray: return NbtValue::of<TagKind::LongArray>(TRY(read_numbers<std::int64_t>(c)));
        case TagKind::End: break;
    }
    return tl::unexpected(NbtReadError::unknown_tag_id(kind));
}

NbtResult<std::optional<BaseNbt>> read_root(Cursor& c, bool named) {
    const std::uint8_t* k = c.take(1);
    if (k == nullptr) return eof();
    if (*k == 0) return std::optional<BaseNbt>{};
    if (*k != static_cast<std::uint8_t>(TagKind::Compound)) return tl::unexpected(NbtReadError::invalid_root_type(*k));
    BaseNbt base;
    if (named) base.name = TRY(read_mutf8(c));
    base.tag = TRY(read_compound_entries(c, 0, 8));
    return std::optional<BaseNbt>(std::move(base));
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
    if (depth > kMaxDepth) [[unlikely]]
        return tl::unexpected(NbtReadError::max_depth_exceeded());
    NbtCompound compound;
    compound.values.reserve(std::min(capacity_hint, c.remaining() / kMinEntrySize));
    for (;;) {
        const std::uint8_t* k = c.take(1);
        if (k == nullptr) [[unlikely]]
            return eof();
        const std::uint8_t kind = *k;
        if (kind == 0) break;
        Mutf8String name = TRY(read_mutf8(c));
        if (kind > 12) [[unlikely]]
            return tl::unexpected(NbtReadError::unknown_tag_id(kind));
        compound.values.emplace_back(std::move(name), TRY(read_payload(c, kind, depth)));
    }
    return compound;
}

NbtResult<NbtList> read_list_payload(Cursor& c, std::size_t depth) {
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
            return NbtList{NbtList::Empty{}};
        case TagKind::Byte: return NbtList::of<TagKind::Byte>(TRY(read_numbers<std::int8_t>(c)));
        case TagKind::Short: return NbtList::of<TagKind::Short>(TRY(read_numbers<std::int16_t>(c)));
        case TagKind::Int: return NbtList::of<TagKind::Int>(TRY(read_numbers<std::int32_t>(c)));
        case TagKind::Long: return NbtList::of<TagKind::Long>(TRY(read_numbers<std::int64_t>(c)));
        case TagKind::Float: return NbtList::of<TagKind::Float>(TRY(read_numbers<float>(c)));
        case TagKind::Double: return NbtList::of<TagKind::Double>(TRY(read_numbers<double>(c)));
        case TagKind::ByteArray:
            return NbtList::of<TagKind::ByteArray>(TRY(read_elements<ByteArray>(c, 4, [&]() -> NbtResult<ByteArray> {
                auto bytes = read_array_bytes(c, 1);
                if (!bytes) return eof();
                return ByteArray(bytes->begin(), bytes->end());
            })));
        case TagKind::String:
            return NbtList::of<TagKind::String>(TRY(read_elements<Mutf8String>(c, 2, [&] { return read_mutf8(c); })));
        case TagKind::IntArray:
            return NbtList::of<TagKind::IntArray>(
                TRY(read_elements<IntArray>(c, 4, [&] { return read_numbers<std::int32_t>(c); })));
        case TagKind::LongArray:
            return NbtList::of<TagKind::LongArray>(
                TRY(read_elements<LongArray>(c, 4, [&] { return read_numbers<std::int64_t>(c); })));
        case TagKind::List:
            return NbtList::of<TagKind::List>(
                TRY(read_elements<NbtList>(c, 5, [&] { return read_list_payload(c, depth + 1); })));
        case TagKind::Compound: {
            // Similar compounds follow each other: size each from the one before.
            std::size_t hint = 8;
            return NbtList::of<TagKind::Compound>(
                TRY(read_elements<NbtCompound>(c, 1, [&]() -> NbtResult<NbtCompound> {
                    NbtCompound compound = TRY(read_compound_entries(c, depth + 1, hint));
                    hint = compound.values.size();
                    return compound;
                })));
        }
    }
    return tl::unexpected(NbtReadError::unknown_tag_id(kind));
}

NbtResult<std::optional<BaseNbt>> read_network_nbt(Cursor& c) { return read_root(c, false); }

NbtResult<std::optional<BaseNbt>> read_named_nbt_compound(Cursor& c) { return read_root(c, true); }

NbtResult<NbtValue> read_network_nbt_tag(Cursor& c) {
    const std::uint8_t* k = c.take(1);
    if (k == nullptr) return eof();
    // Containers at the root of this form sit at depth 1.
    return read_payload(c, *k, 0);
}

calyra_buf::BufResult<NbtCompound> read_nbt_compound(Cursor& c) {
    NbtValue value = TRY(read_network_nbt_tag(c));
    if (auto* compound = value.get_if<TagKind::Compound>()) return std::move(*compound);
    return tl::unexpected(calyra_buf::custom_error("Expected compound tag"));
}

std::string display_nbt_read_error(const NbtReadError& e) { return e.display(); }

}  // namespace nbt
