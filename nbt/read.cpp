#include "nbt/read.hpp"

#include "calyra-buf/primitives.hpp"
#include "nbt/swap.hpp"
#include "platform/base/try.hpp"

#include <algorithm>
#include <array>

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

// Payload bytes of the fixed-width kinds, 0 for every other byte, so that an
// entry's name and a number payload are bounds-checked together.
constexpr std::array<std::uint8_t, 256> kFixedSize = [] {
    std::array<std::uint8_t, 256> t{};
    t[1] = 1;
    t[2] = 2;
    t[3] = 4;
    t[4] = 8;
    t[5] = 4;
    t[6] = 8;
    return t;
}();

using Entry = std::pair<Mutf8String, NbtValue>;

// The owned reader's state: the input as a plain pointer range, so each
// value is bounds-checked once and read straight from the bytes. Steps
// return false on failure with the error kept here; the position reached is
// handed back to the cursor either way.
struct Reader {
    const std::uint8_t* p;
    const std::uint8_t* end;
    NbtReadError error = NbtReadError::unexpected_eof();
    // The number of entries of the compound value last read at each shallow
    // depth: records of one kind nest alike, so it sizes the next one there.
    std::array<std::uint16_t, 16> nested_hint = [] {
        std::array<std::uint16_t, 16> hints;
        hints.fill(8);
        return hints;
    }();

    explicit Reader(const Cursor& c) : p(c.here()), end(c.data() + c.size()) {}
    void finish(Cursor& c) const { c.set_position(static_cast<std::uint64_t>(p - c.data())); }

    std::size_t left() const { return static_cast<std::size_t>(end - p); }
    bool fail(NbtReadError e) {
        error = e;
        return false;
    }
    bool eof() { return fail(NbtReadError::unexpected_eof()); }

    template <class T>
    T take_number() {
        const T v = load_be<T>(p);
        p += sizeof(T);
        return v;
    }

    // A u16 length and that many bytes, copied unchanged.
    bool string(Mutf8String& out) {
        if (left() < 2) [[unlikely]]
            return eof();
        const std::size_t n = load_be<std::uint16_t>(p);
        if (left() - 2 < n) [[unlikely]]
            return eof();
        out.assign_bytes(p + 2, n, left() - 2);
        p += 2 + n;
        return true;
    }

    // A u32 count and count * element-size bytes, converted to host order;
    // a count the bytes cannot hold fails just after it.
    template <class T>
    bool numbers(std::vector<T>& out) {
        if (left() < 4) [[unlikely]]
            return eof();
        const std::uint64_t count = load_be<std::uint32_t>(p);
        if (count * sizeof(T) > left() - 4) [[unlikely]] {
            p += 4;
            return eof();
        }
        out = from_be_block<T>(p + 4, static_cast<std::size_t>(count));
        p += 4 + count * sizeof(T);
        return true;
    }

    bool count(std::uint32_t& n) {
        if (left() < 4) [[unlikely]]
            return eof();
        n = take_number<std::uint32_t>();
        return true;
    }

    // Reads a count, then each element in place with read_one(element).
    template <class T, class F>
    bool elements(std::vector<T>& out, std::size_t min_size, F&& read_one) {
        std::uint32_t n;
        if (!count(n)) return false;
        // A count the remaining bytes cannot hold fails just after it, as an
        // array's does, rather than element by element at the end of the input.
        if (n > left() / min_size) [[unlikely]]
            return eof();
        out.reserve(reserve_for(n, left(), min_size));
        for (std::uint32_t i = 0; i < n; ++i)
            if (!read_one(out.emplace_back())) return false;
        return true;
    }

    bool payload(std::uint8_t kind, std::size_t depth, NbtValue& out);
    bool entries(std::size_t depth, std::size_t capacity_hint, NbtCompound& out);
    bool list(std::size_t depth, NbtList& out);
};

// Values are built where they end up: entries and elements are appended
// first and filled in place, so nothing is moved through the layers.
template <std::size_t I>
auto& emplace(NbtValue& v) {
    return v.payload.emplace<I>();
}

template <std::size_t I>
auto& emplace(NbtList& l) {
    return l.elements.emplace<I>();
}

bool Reader::payload(std::uint8_t kind, std::size_t depth, NbtValue& out) {
    const std::size_t fixed = kFixedSize[kind];
    if (left() < fixed) [[unlikely]]
        return eof();
    switch (static_cast<TagKind>(kind)) {
        case TagKind::Byte:
            out.payload.emplace<0>(take_number<std::int8_t>());
            return true;
        case TagKind::Short:
            out.payload.emplace<1>(take_number<std::int16_t>());
            return true;
        case TagKind::Int:
            out.payload.emplace<2>(take_number<std::int32_t>());
            return true;
        case TagKind::Long:
            out.payload.emplace<3>(take_number<std::int64_t>());
            return true;
        case TagKind::Float:
            out.payload.emplace<4>(take_number<float>());
            return true;
        case TagKind::Double:
            out.payload.emplace<5>(take_number<double>());
            return true;
        case TagKind::ByteArray:
            return numbers(emplace<6>(out));
        case TagKind::String:
            return string(emplace<7>(out));
        case TagKind::List:
            return list(depth + 1, emplace<8>(out));
        case TagKind::Compound: {
            auto& compound = emplace<9>(out);
            std::uint16_t& hint = nested_hint[std::min(depth, nested_hint.size() - 1)];
            if (!entries(depth + 1, hint, compound)) return false;
            hint = static_cast<std::uint16_t>(
                std::min<std::size_t>(compound.values.size(), UINT16_MAX));
            return true;
        }
        case TagKind::IntArray:
            return numbers(emplace<10>(out));
        case TagKind::LongArray:
            return numbers(emplace<11>(out));
        case TagKind::End:
            break;
    }
    return fail(NbtReadError::unknown_tag_id(kind));
}

bool Reader::entries(std::size_t depth, std::size_t capacity_hint, NbtCompound& out) {
    if (depth > kMaxDepth) [[unlikely]]
        return fail(NbtReadError::max_depth_exceeded());
    auto& values = out.values;
    // An empty compound takes no storage.
    if (p != end && *p != 0) values.reserve(std::min(capacity_hint, left() / kMinEntrySize));
    for (;;) {
        if (p == end) [[unlikely]]
            return eof();
        const std::uint8_t kind = *p;
        if (kind == 0) {
            ++p;
            return true;
        }
        // Kind byte, name and (for numbers) the payload, checked at once.
        if (left() < 3) [[unlikely]]
            return eof();
        const std::size_t name_size = load_be<std::uint16_t>(p + 1);
        if (left() - 3 < name_size + kFixedSize[kind]) [[unlikely]] {
            if (left() - 3 < name_size) return eof();
            p += 3 + name_size;
            return kind > 12 ? fail(NbtReadError::unknown_tag_id(kind)) : eof();
        }
        const std::uint8_t* name = p + 3;
        p = name + name_size;
        if (kind > 12) [[unlikely]]
            return fail(NbtReadError::unknown_tag_id(kind));
        Entry& entry = values.emplace_back();
        entry.first.assign_bytes(name, name_size, static_cast<std::size_t>(end - name));
        NbtValue& value = entry.second;
        switch (static_cast<TagKind>(kind)) {
            case TagKind::Byte:
                value.payload.emplace<0>(take_number<std::int8_t>());
                break;
            case TagKind::Short:
                value.payload.emplace<1>(take_number<std::int16_t>());
                break;
            case TagKind::Int:
                value.payload.emplace<2>(take_number<std::int32_t>());
                break;
            case TagKind::Long:
                value.payload.emplace<3>(take_number<std::int64_t>());
                break;
            case TagKind::Float:
                value.payload.emplace<4>(take_number<float>());
                break;
            case TagKind::Double:
                value.payload.emplace<5>(take_number<double>());
                break;
            case TagKind::String:
                if (!string(emplace<7>(value))) return false;
                break;
            default:
                if (!payload(kind, depth, value)) return false;
                break;
        }
    }
}

bool Reader::list(std::size_t depth, NbtList& out) {
    if (depth > kMaxDepth) [[unlikely]]
        return fail(NbtReadError::max_depth_exceeded());
    if (p == end) [[unlikely]]
        return eof();
    const std::uint8_t kind = *p++;
    switch (static_cast<TagKind>(kind)) {
        case TagKind::End:
            // The count is there but means nothing: the list is empty.
            if (left() < 4) return eof();
            p += 4;
            out.elements.emplace<0>();
            return true;
        case TagKind::Byte:
            return numbers(emplace<1>(out));
        case TagKind::Short:
            return numbers(emplace<2>(out));
        case TagKind::Int:
            return numbers(emplace<3>(out));
        case TagKind::Long:
            return numbers(emplace<4>(out));
        case TagKind::Float:
            return numbers(emplace<5>(out));
        case TagKind::Double:
            return numbers(emplace<6>(out));
        case TagKind::ByteArray:
            return elements(emplace<7>(out), 4, [&](ByteArray& a) { return numbers(a); });
        case TagKind::String:
            return elements(emplace<8>(out), 2, [&](Mutf8String& s) { return string(s); });
        case TagKind::List:
            return elements(emplace<9>(out), 5, [&](NbtList& l) { return list(depth + 1, l); });
        case TagKind::Compound: {
            // Similar compounds follow each other: size each from the one before.
            std::size_t hint = 8;
            return elements(emplace<10>(out), 1, [&](NbtCompound& compound) {
                if (!entries(depth + 1, hint, compound)) return false;
                hint = compound.values.size();
                return true;
            });
        }
        case TagKind::IntArray:
            return elements(emplace<11>(out), 4, [&](IntArray& a) { return numbers(a); });
        case TagKind::LongArray:
            return elements(emplace<12>(out), 4, [&](LongArray& a) { return numbers(a); });
    }
    return fail(NbtReadError::unknown_tag_id(kind));
}

NbtResult<std::optional<BaseNbt>> read_root(Cursor& c, bool named) {
    Reader r(c);
    if (r.p == r.end) return tl::unexpected(NbtReadError::unexpected_eof());
    const std::uint8_t kind = *r.p++;
    if (kind == 0) {
        r.finish(c);
        return std::optional<BaseNbt>{};
    }
    if (kind != static_cast<std::uint8_t>(TagKind::Compound)) {
        r.finish(c);
        return tl::unexpected(NbtReadError::invalid_root_type(kind));
    }
    std::optional<BaseNbt> base(std::in_place);
    const bool ok = (!named || r.string(base->name)) && r.entries(0, 8, base->tag);
    r.finish(c);
    if (!ok) return tl::unexpected(r.error);
    return base;
}

}  // namespace

std::optional<std::span<const std::uint8_t>> read_array_bytes(Cursor& c, std::size_t element_size) {
    if (c.remaining() < 4) return std::nullopt;
    const std::uint64_t n = load_be<std::uint32_t>(c.here());
    const std::uint64_t len = n * element_size;
    if (len > c.remaining() - 4) return std::nullopt;
    c.advance(4);
    return std::span<const std::uint8_t>(c.take(static_cast<std::size_t>(len)),
                                         static_cast<std::size_t>(len));
}

NbtResult<NbtCompound> read_compound_entries(Cursor& c, std::size_t depth,
                                             std::size_t capacity_hint) {
    Reader r(c);
    NbtCompound compound;
    const bool ok = r.entries(depth, capacity_hint, compound);
    r.finish(c);
    if (!ok) return tl::unexpected(r.error);
    return compound;
}

NbtResult<NbtList> read_list_payload(Cursor& c, std::size_t depth) {
    Reader r(c);
    NbtList list;
    const bool ok = r.list(depth, list);
    r.finish(c);
    if (!ok) return tl::unexpected(r.error);
    return list;
}

NbtResult<std::optional<BaseNbt>> read_network_nbt(Cursor& c) {
    return read_root(c, false);
}

NbtResult<std::optional<BaseNbt>> read_named_nbt_compound(Cursor& c) {
    return read_root(c, true);
}

NbtResult<NbtValue> read_network_nbt_tag(Cursor& c) {
    Reader r(c);
    if (r.p == r.end) return tl::unexpected(NbtReadError::unexpected_eof());
    const std::uint8_t kind = *r.p++;
    // Containers at the root of this form sit at depth 1.
    NbtValue value;
    const bool ok = r.payload(kind, 0, value);
    r.finish(c);
    if (!ok) return tl::unexpected(r.error);
    return value;
}

calyra_buf::BufResult<NbtCompound> read_nbt_compound(Cursor& c) {
    NbtValue value = TRY(read_network_nbt_tag(c));
    if (auto* compound = value.get_if<TagKind::Compound>()) return std::move(*compound);
    return tl::unexpected(calyra_buf::custom_error("Expected compound tag"));
}

std::string display_nbt_read_error(const NbtReadError& e) {
    return e.display();
}

}  // namespace nbt
