#pragma once
// The layouts that only packets to the server have: bytes of flag bits,
// fixed arrays, an enum kept as one byte, the cursor of a block hit, the
// optional NBT of a click action and the stack form that servers read from
// clients. Each plugs into a record's field list like any other form.

#include "calyra-protocol/forms.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <type_traits>

namespace calyra_protocol::serverbound::form {

using namespace calyra_protocol::form;

// A bool that stands for bit N of a byte of flags. Only a record read and
// written through Flags<> lists its fields with it.
template <unsigned N>
struct Bit : Bool {
    static_assert(N < 8);
    static constexpr unsigned bit = N;
};

namespace detail {
struct BitCollector {
    std::uint8_t byte = 0;
    template <class W, class... R>
    void operator()(W, std::string_view, const bool& value, const R&...) {
        if (value) byte |= static_cast<std::uint8_t>(1u << W::bit);
    }
};
struct BitSpreader {
    std::uint8_t byte = 0;
    template <class W, class... R>
    void operator()(W, std::string_view, bool& value, const R&...) {
        value = (byte >> W::bit) & 1u;
    }
};
}  // namespace detail

// A record of Bit<> fields as one byte; bits that no field names are 0.
template <class T>
struct Flags {
    static_assert(calyra_buf::HasFields<T>);
    using value_type = T;
    static constexpr std::size_t min_size = 1;
    static std::uint8_t pack(const T& v) {
        detail::BitCollector c;
        T::fields(v, c);
        return c.byte;
    }
    static BufResult<value_type> read(Cursor& c) {
        T out{};
        detail::BitSpreader s{TRY(calyra_buf::read_u8(c))};
        T::fields(out, s);
        return out;
    }
    static WriteResult write(const value_type& v, WriteBuf& b) {
        return calyra_buf::write_u8(pack(v), b), WriteResult{};
    }
};

// N values of one form with no count.
template <Form W, std::size_t N>
struct Array {
    using value_type = std::array<typename W::value_type, N>;
    static constexpr std::size_t min_size = W::min_size * N;
    static BufResult<value_type> read(Cursor& c) {
        value_type out{};
        for (auto& e : out) e = TRY(W::read(c));
        return out;
    }
    static WriteResult write(const value_type& v, WriteBuf& b) {
        const std::size_t mark = b.size();
        for (const auto& e : v) {
            if (auto r = W::write(e, b); !r) [[unlikely]] {
                b.resize(mark);
                return r;
            }
        }
        return {};
    }
};
template <std::size_t N>
using RawBytes = Array<U8, N>;

// An enum of Count values as one byte holding its index; a byte out of range
// is refused when read.
template <class E, unsigned Count>
struct EnumByte {
    static_assert(std::is_enum_v<E> && Count <= 128);
    using value_type = E;
    static constexpr std::size_t min_size = 1;
    static BufResult<value_type> read(Cursor& c) {
        const std::uint8_t v = TRY(calyra_buf::read_u8(c));
        if (v >= Count) [[unlikely]]
            return tl::unexpected(
                BufReadError{calyra_buf::buf_error::UnexpectedEnumVariant{static_cast<int>(v)}});
        return static_cast<E>(v);
    }
    static WriteResult write(value_type v, WriteBuf& b) {
        return calyra_buf::write_u8(static_cast<std::uint8_t>(v), b), WriteResult{};
    }
};

// An optional compound: the End byte 0 when absent, else network NBT.
struct OptionalCompound {
    using value_type = std::optional<nbt::NbtCompound>;
    static constexpr std::size_t min_size = 1;
    static BufResult<value_type> read(Cursor& c);
    static WriteResult write(const value_type& v, WriteBuf& b);
};

// The stack as servers read it from clients: each added component's value
// behind its byte length, so a server can skip a kind it cannot read. A
// count below 1 is the empty stack, the single byte 0.
struct UntrustedStack {
    using value_type = ItemStack;
    static constexpr std::size_t min_size = 1;
    static BufResult<value_type> read(Cursor& c);
    static WriteResult write(const value_type& v, WriteBuf& b);
};

// An identifier with no presence byte: present only when bytes are left.
struct TrailingIdent {
    using value_type = std::optional<Identifier>;
    static constexpr std::size_t min_size = 0;
    static BufResult<value_type> read(Cursor& c) {
        if (c.remaining() == 0) return value_type{};
        return value_type{TRY(Ident::read(c))};
    }
    static WriteResult write(const value_type& v, WriteBuf& b) {
        if (!v) return {};
        return Ident::write(*v, b);
    }
};

// Answer bytes to the end of the packet behind a presence byte.
struct OptionalRest {
    using value_type = std::optional<std::vector<std::uint8_t>>;
    static constexpr std::size_t min_size = 1;
    static BufResult<value_type> read(Cursor& c) {
        if (!TRY(calyra_buf::read_bool(c))) return value_type{};
        return value_type{TRY(RestOfPacket::read(c))};
    }
    static WriteResult write(const value_type& v, WriteBuf& b) {
        calyra_buf::write_bool(v.has_value(), b);
        if (v) return RestOfPacket::write(*v, b);
        return {};
    }
};

}  // namespace calyra_protocol::serverbound::form
