/*
 * Parses untrusted-length binary NBT from a cursor into an owning NbtTree and offers small queries
 * on the result. proxy_read_optional_nbt reads the leading tag and hands it to proxy_read_nbt,
 * which recurses for lists and compounds and uses the string, length and array readers for the
 * rest. The first error at any level travels straight up and the partly built tree is dropped. The
 * cursor is shared by all levels and moves forward as values are read, so after a success it
 * stands just behind the value.
 */
#include "client-net/proxy/nbt_tree.hpp"

#include "platform/base/text.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>

namespace client_net::proxy {

namespace {

using calyra_buf::Cursor;

// Claims n bytes; running out moves the cursor to the end.
const std::uint8_t* take(Cursor& c, std::size_t n) {
    const std::uint8_t* p = c.take(n);
    if (p == nullptr) c.skip_to_end();
    return p;
}

// Collects the bytes most significant first, then reinterprets them. Integers pass through the
// unsigned type of the same width, so FF FE read as a 16-bit value becomes 0xFFFE and then -2;
// floats keep their exact bit pattern through bit_cast.
template <class T>
tl::expected<T, NbtError> read_be(Cursor& c) {
    const std::uint8_t* p = take(c, sizeof(T));
    if (p == nullptr) return tl::unexpected(NbtError::truncated);
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) v = (v << 8) | p[i];
    if constexpr (std::is_floating_point_v<T>) {
        using Bits = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;
        return std::bit_cast<T>(static_cast<Bits>(v));
    } else {
        return static_cast<T>(static_cast<std::make_unsigned_t<T>>(v));
    }
}

template <class T>
tl::expected<NbtTree, NbtError> read_array(Cursor& c) {
    auto n = proxy_read_nbt_length(c);
    if (!n) return tl::unexpected(n.error());
    std::vector<T> out;
    // The accepted length may exceed what the data can hold, so the reservation is also capped by
    // the elements that still fit: with 40 bytes left, an int array reserves at most 10. A length
    // that is too large then fails in read_be as truncated.
    out.reserve(std::min<std::size_t>(*n, c.remaining() / sizeof(T)));
    for (std::uint32_t i = 0; i < *n; ++i) {
        auto v = read_be<T>(c);
        if (!v) return tl::unexpected(v.error());
        out.push_back(*v);
    }
    return NbtTree{std::move(out)};
}

}  // namespace

std::string_view nbt_error_text(NbtError e) {
    switch (e) {
        case NbtError::truncated:
            return "NBT kesik";
        case NbtError::string_truncated:
            return "NBT metni kesik";
        case NbtError::bad_character:
            return "NBT metninde bozuk karakter";
        case NbtError::negative_length:
            return "NBT'de eksi uzunluk";
        case NbtError::impossible_length:
            return "NBT'de olanaksız uzunluk";
        case NbtError::list_without_type:
            return "NBT listesinin türü yok";
        case NbtError::unknown_tag:
            return "NBT'de bilinmeyen tür";
        case NbtError::too_deep:
            return "NBT çok derin";
    }
    // Reached only by a value outside the enumerators, since the switch handles each of them.
    return "NBT kesik";
}

}  // namespace client_net::proxy

namespace client_net {

// The returned pointer refers into this tree, so it lives no longer than the entry it points to.
// The search is linear in the number of entries.
const NbtTree* NbtTree::get(std::string_view name) const {
    const auto* entries = compound();
    if (entries == nullptr) return nullptr;
    for (const auto& e : *entries)
        if (e.name == name) return &e.value;
    return nullptr;
}

// A 64-bit integer beyond 2^53 can lose its low digits in the conversion to double.
std::optional<double> NbtTree::number() const {
    return std::visit(
        [](const auto& v) -> std::optional<double> {
            if constexpr (std::is_arithmetic_v<std::decay_t<decltype(v)>>)
                return static_cast<double>(v);
            else
                return std::nullopt;
        },
        data);
}

const NbtTree& NbtTree::unwrapped() const {
    const auto* e = compound();
    if (e != nullptr && e->size() == 1 && e->front().name.empty()) return e->front().value;
    return *this;
}

// The limit stops the descent early on large trees. For a list of five bytes and limit 2, n goes
// 1, 2, 3; then n exceeds the limit and the remaining elements add nothing, so the result 3 means
// "more than 2". The test before the call also keeps limit - n from wrapping below zero.
std::size_t NbtTree::count_values(std::size_t limit) const {
    std::size_t n = 1;
    auto add = [&](const NbtTree& v) {
        if (n <= limit) n += v.count_values(limit - n);
    };
    if (const auto* l = list())
        for (const auto& e : *l) add(e);
    if (const auto* c = compound())
        for (const auto& e : *c) add(e.value);
    return n;
}

// Written out rather than defaulted: clang 16 crashes synthesising a
// defaulted comparison of mutually recursive variants.
bool NbtTree::operator==(const NbtTree& other) const {
    return data == other.data;
}
bool NbtEntry::operator==(const NbtEntry& other) const {
    return name == other.name && value == other.value;
}

}  // namespace client_net

namespace client_net::proxy {

tl::expected<std::optional<NbtTree>, NbtError> proxy_read_optional_nbt(Cursor& c) {
    const std::uint8_t* tag = take(c, 1);
    if (tag == nullptr) return tl::unexpected(NbtError::truncated);
    if (*tag == 0) return std::optional<NbtTree>();
    auto v = proxy_read_nbt(c, *tag, 0);
    if (!v) return tl::unexpected(v.error());
    return std::optional<NbtTree>(std::move(*v));
}

tl::expected<std::uint32_t, NbtError> proxy_read_nbt_length(Cursor& c) {
    auto raw = read_be<std::int32_t>(c);
    if (!raw) return tl::unexpected(raw.error());
    if (*raw < 0) return tl::unexpected(NbtError::negative_length);
    const std::uint64_t left = c.remaining();
    // A loose plausibility bound, not an exact fit: 100 bytes left allow a length up to 800, and 4
    // bytes left allow 64. Callers must therefore still limit what they reserve and expect the
    // data to run out.
    const std::uint64_t bound = std::max<std::uint64_t>(64, left * 8);
    if (static_cast<std::uint64_t>(*raw) > bound)
        return tl::unexpected(NbtError::impossible_length);
    return static_cast<std::uint32_t>(*raw);
}

tl::expected<std::string, NbtError> proxy_read_nbt_string(Cursor& c) {
    auto len = read_be<std::uint16_t>(c);
    if (!len) return tl::unexpected(len.error());
    const std::uint8_t* p = c.take(*len);
    if (p == nullptr) return tl::unexpected(NbtError::string_truncated);
    // ASCII text reads the same in UTF-8, so it is copied without the detour through UTF-16.
    if (platform::text::is_ascii(p, *len))
        return std::string(reinterpret_cast<const char*>(p), *len);

    // Modified UTF-8 stores a character above U+FFFF as two surrogates of three bytes each, so the
    // bytes become UTF-16 units first and the pairs are joined in a second pass.
    std::u16string units;
    units.reserve(*len);
    for (std::size_t i = 0; i < *len;) {
        const std::uint8_t b = p[i];
        std::size_t extra = 0;
        char16_t unit = 0;
        if (b < 0x80) {
            unit = b;
        } else if ((b & 0xE0) == 0xC0) {
            extra = 1;
            unit = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2;
            unit = b & 0x0F;
        } else {
            // Continuation bytes in lead position and the four-byte forms of ordinary UTF-8 end up
            // here.
            return tl::unexpected(NbtError::bad_character);
        }
        // The last byte of the sequence must lie inside the string: with length 3, a two-byte lead
        // at index 2 would need index 3 and is refused before p is read there.
        if (i + extra >= *len && extra != 0) return tl::unexpected(NbtError::bad_character);
        for (std::size_t k = 1; k <= extra; ++k)
            unit = static_cast<char16_t>((unit << 6) | (p[i + k] & 0x3F));
        units.push_back(unit);
        i += 1 + extra;
    }
    std::string out;
    // One unit needs at most three UTF-8 bytes, and a joined pair needs four for its two units, so
    // the text fits without growing.
    out.reserve(units.size() * 3);
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            // Each surrogate gives ten bits: D83D and DE00 make 0x10000 + 0xF400 + 0x200 =
            // 0x1F600. The extra step of i skips the low half, which has been used.
            platform::text::append_utf8(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) +
                                                 (units[i + 1] - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            // A surrogate without its partner has no valid UTF-8 form, so the replacement
            // character stands in and the rest of the text is kept.
            platform::text::append_utf8(out, U'\uFFFD');
        } else {
            platform::text::append_utf8(out, u);
        }
    }
    return out;
}

tl::expected<NbtTree, NbtError> proxy_read_nbt(Cursor& c, std::uint8_t tag, std::uint32_t depth) {
    // Depths 0 to 512 pass. The limit bounds the recursion, and with it the stack that nested
    // input can use.
    if (depth > kMaxNbtDepth) return tl::unexpected(NbtError::too_deep);
    // Lifts a scalar or string result into a tree. The C++ type read selects the variant
    // alternative, so each case must read exactly the type that belongs to its tag.
    auto wrap = [](auto r) -> tl::expected<NbtTree, NbtError> {
        if (!r) return tl::unexpected(r.error());
        return NbtTree{std::move(*r)};
    };
    switch (tag) {
        case 1:
            return wrap(read_be<std::int8_t>(c));
        case 2:
            return wrap(read_be<std::int16_t>(c));
        case 3:
            return wrap(read_be<std::int32_t>(c));
        case 4:
            return wrap(read_be<std::int64_t>(c));
        case 5:
            return wrap(read_be<float>(c));
        case 6:
            return wrap(read_be<double>(c));
        case 7:
            return read_array<std::int8_t>(c);
        case 8:
            return wrap(proxy_read_nbt_string(c));
        case 9: {
            const std::uint8_t* element = take(c, 1);
            if (element == nullptr) return tl::unexpected(NbtError::truncated);
            auto n = proxy_read_nbt_length(c);
            if (!n) return tl::unexpected(n.error());
            // An empty list may carry element tag 0, or any other tag, because no element is read
            // with it.
            if (*n > 0 && *element == 0) return tl::unexpected(NbtError::list_without_type);
            NbtList items;
            // Tree nodes are far larger than their bytes on the wire, so at most 4096 are reserved
            // up front; longer lists grow as elements really arrive.
            items.reserve(std::min<std::uint32_t>(*n, 4096));
            for (std::uint32_t i = 0; i < *n; ++i) {
                auto v = proxy_read_nbt(c, *element, depth + 1);
                if (!v) return tl::unexpected(v.error());
                items.push_back(std::move(*v));
            }
            return NbtTree{std::move(items)};
        }
        case 10: {
            NbtCompound entries;
            for (;;) {
                const std::uint8_t* t = take(c, 1);
                if (t == nullptr) return tl::unexpected(NbtError::truncated);
                // The end tag has neither name nor value, so it must be tested before a name is
                // read.
                if (*t == 0) return NbtTree{std::move(entries)};
                auto name = proxy_read_nbt_string(c);
                if (!name) return tl::unexpected(name.error());
                auto v = proxy_read_nbt(c, *t, depth + 1);
                if (!v) return tl::unexpected(v.error());
                entries.push_back(NbtEntry{std::move(*name), std::move(*v)});
            }
        }
        case 11:
            return read_array<std::int32_t>(c);
        case 12:
            return read_array<std::int64_t>(c);
        default:
            return tl::unexpected(NbtError::unknown_tag);
    }
}

}  // namespace client_net::proxy
