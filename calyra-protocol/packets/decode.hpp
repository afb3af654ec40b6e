#pragma once
// The decoding contract that every state follows: the packet id picks one
// record, its field list reads the body, and a field's failure becomes a
// Parse error naming the packet. Bytes after the last field are ignored.

#include "calyra-buf/wire.hpp"
#include "calyra-protocol/read/error.hpp"

#include <tl/expected.hpp>

#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

namespace calyra_protocol::packets {

template <class Union>
using DecodeResult = tl::expected<Union, PacketReadError>;

template <class Union>
using DecodeFn = DecodeResult<Union> (*)(std::uint32_t id, calyra_buf::Cursor& c);

// Reads alternative I of the union's variant from the body, in place in
// the result; `Names` gives the packet's snake_case name by id.
template <class Union, std::size_t I, const auto& Names>
DecodeResult<Union> decode_alternative(std::uint32_t id, calyra_buf::Cursor& c) {
    DecodeResult<Union> out = [] {
        if constexpr (std::is_constructible_v<Union, std::in_place_index_t<I>>)
            return DecodeResult<Union>(tl::in_place, std::in_place_index<I>);
        else
            return DecodeResult<Union>(tl::in_place,
                                       Union{typename Union::Variant(std::in_place_index<I>)});
    }();
    if (auto r = calyra_buf::read_fields_into(c, *std::get_if<I>(&out->value)); !r) [[unlikely]]
        return tl::unexpected(parse_error(id, Names[I], std::move(r).error()));
    return out;
}

// The decoders of alternatives First .. First + N - 1, in id order.
template <class Union, std::size_t First, const auto& Names, std::size_t... Is>
constexpr auto decoder_table(std::index_sequence<Is...>) {
    return std::array<DecodeFn<Union>, sizeof...(Is)>{
        &decode_alternative<Union, First + Is, Names>...};
}

}  // namespace calyra_protocol::packets
