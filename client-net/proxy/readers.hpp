#pragma once
// The cursor readers of the proxy's packet decoders: each moves the cursor
// past what it read, and a read past the end leaves the cursor at the end.

#include "client-net/text/nbt_ref.hpp"
#include "client-net/uuid.hpp"

#include "calyra-buf/cursor.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace client_net::proxy {

using calyra_buf::Cursor;

std::optional<std::uint8_t> proxy_read_u8(Cursor& c);
std::optional<std::int32_t> proxy_read_varint(Cursor& c);
// A VarInt length that is not negative and fits in the bytes that remain.
std::optional<std::size_t> proxy_read_length(Cursor& c);
std::optional<std::string> proxy_read_string(Cursor& c);
std::optional<Uuid> proxy_read_uuid(Cursor& c);
std::optional<std::int32_t> proxy_read_i32(Cursor& c);
std::optional<float> proxy_read_f32(Cursor& c);
bool proxy_skip(Cursor& c, std::size_t n);

}  // namespace client_net::proxy
