#pragma once
// The decoding contract that every state follows: the packet id picks one
// record, its field list reads the body, and a field's failure becomes a
// Parse error naming the packet. Bytes after the last field are ignored.

#include "calyra-buf/wire.hpp"
#include "calyra-protocol/read/error.hpp"

#include <tl/expected.hpp>

#include <string_view>
#include <utility>
#include <variant>

namespace calyra_protocol::packets {

template <class Union>
using DecodeResult = tl::expected<Union, PacketReadError>;

template <class Union>
using DecodeFn = DecodeResult<Union> (*)(std::uint32_t id, calyra_buf::Cursor& c);

// Reads alternative I of the union's variant from the body; `Names` gives
// the packet's snake_case name by id.
template <class Union, std::size_t I, const auto& Names>
DecodeResult<Union> decode_alternative(std::uint32_t id, calyra_buf::Cursor& c) {
    using R = std::variant_alternative_t<I, typename Union::Variant>;
    auto r = calyra_buf::read_fields<R>(c);
    if (!r) [[unlikely]]
        return tl::unexpected(parse_error(id, Names[I], std::move(r).error()));
    return Union{typename Union::Variant(std::in_place_index<I>, std::move(*r))};
}

// The same for a union built from its record (the game packets).
template <class Union, class Record, const auto& Names>
DecodeResult<Union> decode_record(std::uint32_t id, calyra_buf::Cursor& c) {
    auto r = calyra_buf::read_fields<Record>(c);
    if (!r) [[unlikely]]
        return tl::unexpected(parse_error(id, Names[id], std::move(r).error()));
    return Union(std::move(*r));
}

// The decoders of alternatives First .. First + N - 1, in id order.
template <class Union, std::size_t First, const auto& Names, std::size_t... Is>
constexpr auto decoder_table(std::index_sequence<Is...>) {
    return std::array<DecodeFn<Union>, sizeof...(Is)>{
        &decode_alternative<Union, First + Is, Names>...};
}

}  // namespace calyra_protocol::packets
