#pragma once
// Server texts in network NBT into RichText, with their styles and click
// actions. Forgiving throughout: what cannot be used yields no text (or an
// unset field) for that piece and the rest is kept.

#include "client-net/text/nbt_value.hpp"
#include "client-net/text/rich_text.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace client_net {

// Texts nested deeper than this are dropped.
inline constexpr std::uint32_t max_text_depth = 128;

std::optional<RichText> proxy_nbt_text_convert(const ProxyNbtValue& value, std::uint32_t depth);
std::optional<TranslationArg> read_translation_arg(const ProxyNbtValue& value, std::uint32_t depth);
std::optional<TextObject> read_text_object(const ProxyNbtValue& compound);
std::optional<TextPlayerProfile> read_text_player_profile(const ProxyNbtValue& value);

SpanStyle read_span_style(const ProxyNbtValue& value, std::uint32_t depth);
std::optional<SpanClickEvent> read_click_event(const ProxyNbtValue& value, std::uint32_t depth);

// The game's own text for a number: "1.0", "-0.0", "1.0E7", "9.99E-4", "NaN".
std::string game_float_text(float x);
std::string game_float_text(double x);

}  // namespace client_net
