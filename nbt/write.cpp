/*
 * Serialises NBT values by appending big-endian bytes to a caller's WriteBuf. The public functions
 * run put_compound, put_list or put_payload, which call one another as values nest and end in put,
 * put_mutf8 or put_numbers. Sizes are checked before the bytes they describe go in, and a refusal
 * travels up through TRY to all_or_nothing, which cuts the buffer back to where it began. The
 * inner helpers can therefore leave partial output behind and must run beneath that wrapper.
 */
#include "nbt/write.hpp"

#include "calyra-buf/primitives.hpp"
#include "nbt/swap.hpp"
#include "platform/base/try.hpp"

namespace nbt {

using calyra_buf::WriteBuf;
using calyra_buf::WriteError;
using calyra_buf::WriteResult;

namespace {

// Appends n bytes of room and returns where they start.
inline std::uint8_t* grow(WriteBuf& buf, std::size_t n) {
    // The pointer handed back is into the buffer, so it must be used before the next append, which
    // may move the storage.
    const std::size_t old = buf.size();
    // At least doubling keeps a long run of small appends from reallocating each time: capacity 64
    // with 60 used and n = 10 reserves 128, not 70.
    if (buf.capacity() - old < n) buf.reserve(std::max(buf.capacity() * 2, old + n));
    buf.resize(old + n);
    return buf.data() + old;
}

template <class T>
inline void put(WriteBuf& buf, T v) {
    calyra_buf::store_be(grow(buf, sizeof(T)), v);
}

// Counts go out as u32, so this must pass before the cast: 4294967296 would otherwise be written
// as 0.
WriteResult check_count(std::size_t n) {
    if (n > kMaxNbtCount) [[unlikely]]
        return tl::unexpected(WriteError::list_too_long(n, kMaxNbtCount));
    return {};
}

// The length prefix is a u16, hence the check ahead of the cast: 65536 would turn into 0. Two
// bytes of text take four in the buffer, 0 and 2 and then the text.
WriteResult put_mutf8(WriteBuf& buf, std::string_view bytes) {
    if (bytes.size() > kMaxNbtStringBytes) [[unlikely]]
        return tl::unexpected(WriteError::string_too_big(bytes.size(), kMaxNbtStringBytes));
    std::uint8_t* p = grow(buf, 2 + bytes.size());
    calyra_buf::store_be(p, static_cast<std::uint16_t>(bytes.size()));
    // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (!bytes.empty()) std::memcpy(p + 2, bytes.data(), bytes.size());
    return {};
}

// u32 count, then the elements big-endian as one block.
template <class T>
WriteResult put_numbers(WriteBuf& buf, const std::vector<T>& v) {
    TRY(check_count(v.size()));
    // Room for count and elements is taken in one step, so p stays valid for both writes. Three
    // 32-bit numbers take 4 + 3 * 4 = 16 bytes.
    std::uint8_t* p = grow(buf, 4 + v.size() * sizeof(T));
    calyra_buf::store_be(p, static_cast<std::uint32_t>(v.size()));
    to_be_block(v.data(), v.size(), p + 4);
    return {};
}

// For elements whose encoded size varies. The count is already in the buffer when an element is
// refused, so the caller has to roll it back.
template <class T, class F>
WriteResult put_elements(WriteBuf& buf, const std::vector<T>& v, F&& put_one) {
    TRY(check_count(v.size()));
    put(buf, static_cast<std::uint32_t>(v.size()));
    for (const T& element : v) TRY(put_one(element));
    return {};
}

// Declared ahead because compounds and lists can contain each other.
WriteResult put_compound(WriteBuf& buf, const NbtCompound& compound);
WriteResult put_list(WriteBuf& buf, const NbtList& list);

// Writes no kind byte: the caller puts it first, since in a compound the name stands between kind
// and payload.
WriteResult put_payload(WriteBuf& buf, const NbtValue& value) {
    return std::visit(
        [&](const auto& v) -> WriteResult {
            using V = std::decay_t<decltype(v)>;
            if constexpr (calyra_buf::FixedWidth<V>) {
                put(buf, v);
                return {};
            } else if constexpr (std::is_same_v<V, Mutf8String>) {
                return put_mutf8(buf, v.bytes());
            } else if constexpr (std::is_same_v<V, NbtList>) {
                return put_list(buf, v);
            } else if constexpr (std::is_same_v<V, NbtCompound>) {
                return put_compound(buf, v);
            } else {
                return put_numbers(buf, v);  // byte, int and long arrays
            }
        },
        value.payload);
}

WriteResult put_compound(WriteBuf& buf, const NbtCompound& compound) {
    for (const auto& [name, value] : compound.values) {
        buf.push_back(static_cast<std::uint8_t>(value.kind()));
        TRY(put_mutf8(buf, name.bytes()));
        TRY(put_payload(buf, value));
    }
    // The End byte stands where the next entry's kind would, so an empty compound is this single
    // byte.
    buf.push_back(0);
    return {};
}

// The kind is written once for the whole list, so elements follow without kind bytes of their own.
WriteResult put_list(WriteBuf& buf, const NbtList& list) {
    buf.push_back(static_cast<std::uint8_t>(list.kind()));
    return std::visit(
        [&](const auto& v) -> WriteResult {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, NbtList::Empty>) {
                // A list without an element type still needs its count, which makes it five bytes
                // in all.
                put(buf, std::uint32_t{0});
                return {};
            } else {
                using E = typename V::value_type;
                if constexpr (calyra_buf::FixedWidth<E>) {
                    return put_numbers(buf, v);
                } else if constexpr (std::is_same_v<E, Mutf8String>) {
                    return put_elements(
                        buf, v, [&](const Mutf8String& s) { return put_mutf8(buf, s.bytes()); });
                } else if constexpr (std::is_same_v<E, NbtList>) {
                    return put_elements(buf, v, [&](const NbtList& l) { return put_list(buf, l); });
                } else if constexpr (std::is_same_v<E, NbtCompound>) {
                    return put_elements(buf, v,
                                        [&](const NbtCompound& c) { return put_compound(buf, c); });
                } else {
                    // What remains are lists of number arrays; each array carries its own count
                    // inside the list's.
                    return put_elements(buf, v, [&](const E& a) { return put_numbers(buf, a); });
                }
            }
        },
        list.elements);
}

// Runs a write and takes back everything it appended when it is refused.
template <class F>
WriteResult all_or_nothing(WriteBuf& buf, F&& write) {
    // The mark is a size, not a pointer, because the write may reallocate the buffer. Bytes that
    // were there before the call are kept.
    const std::size_t mark = buf.size();
    WriteResult r = write();
    if (!r) [[unlikely]]
        buf.resize(mark);
    return r;
}

}  // namespace

WriteResult write_nbt_compound(const NbtCompound& compound, WriteBuf& buf) {
    return all_or_nothing(buf, [&] { return put_compound(buf, compound); });
}

WriteResult write_list_payload(const NbtList& list, WriteBuf& buf) {
    return all_or_nothing(buf, [&] { return put_list(buf, list); });
}

WriteResult write_nbt_tag(const NbtValue& value, WriteBuf& buf) {
    return all_or_nothing(buf, [&] {
        // The kind byte goes in under the rollback too, so a refused payload does not leave it
        // stranded.
        buf.push_back(static_cast<std::uint8_t>(value.kind()));
        return put_payload(buf, value);
    });
}

WriteResult write_network_nbt(const NbtCompound& compound, WriteBuf& buf) {
    return all_or_nothing(buf, [&] {
        buf.push_back(static_cast<std::uint8_t>(TagKind::Compound));
        return put_compound(buf, compound);
    });
}

WriteResult write_network_nbt(const std::optional<BaseNbt>& base, WriteBuf& buf) {
    // The single byte cannot be refused, so this branch needs no rollback.
    if (!base) {
        buf.push_back(0);
        return {};
    }
    return write_network_nbt(base->tag, buf);
}

}  // namespace nbt
