#pragma once
// The cursor readers of the proxy's packet decoders: each moves the cursor
// past what it read, and a read past the end leaves the cursor at the end.

#include "client-net/messages.hpp"
#include "client-net/proxy/hud_text.hpp"
#include "client-net/proxy/nbt_tree.hpp"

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
// A tag byte, then the value; nothing for tag 0; an error for bad NBT.
tl::expected<std::optional<NbtTree>, NbtError> proxy_read_optional_nbt(Cursor& c);
// A text as network NBT: the outer none when the NBT or the text is bad,
// the inner one when the tag byte is 0.
std::optional<std::optional<HudText>> proxy_read_optional_nbt_text(Cursor& c);
// A required text: absent gives an empty literal, unreadable gives none.
std::optional<HudText> proxy_read_text(Cursor& c);
// A presence byte, then a text.
std::optional<std::optional<HudText>> proxy_read_optional_text(Cursor& c);
std::optional<HudStyle> proxy_read_style(Cursor& c);

}  // namespace client_net::proxy
