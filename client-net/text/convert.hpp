#pragma once
// Server texts in network NBT into RichText, with their styles and click
// actions. Forgiving throughout: what cannot be used yields no text (or an
// unset field) for that piece and the rest is kept.

#include "client-net/text/nbt_ref.hpp"
#include "client-net/text/rich_text.hpp"

#include <tl/expected.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace client_net {

// Texts nested deeper than this are dropped.
inline constexpr std::uint32_t max_text_depth = 128;
// A text of more values than this, all its nested values counted, gives no
// text: a small packet must not grow into a huge tree on the game thread.
inline constexpr std::size_t max_text_values = 16384;

std::optional<RichText> proxy_nbt_text_convert(NbtRef value, std::uint32_t depth);
// One text in network NBT from a packet body: a tag byte (0 gives no text)
// and its value. A value that is not a text gives no text; an error is the
// NBT reader's, the cursor left where it stopped.
nbt::NbtResult<std::optional<RichText>> proxy_read_optional_nbt_text(calyra_buf::Cursor& c);
std::optional<TranslationArg> read_translation_arg(NbtRef value, std::uint32_t depth);
std::optional<TextObject> read_text_object(NbtRef compound);
std::optional<TextPlayerProfile> read_text_player_profile(NbtRef value);

SpanStyle read_span_style(NbtRef value, std::uint32_t depth);
std::optional<SpanClickEvent> read_click_event(NbtRef value, std::uint32_t depth);

// The game's own text for a number: "1.0", "-0.0", "1.0E7", "9.99E-4", "NaN".
std::string game_float_text(float x);
std::string game_float_text(double x);

}  // namespace client_net

namespace calyra_chat {
struct FormattedText;
}  // namespace calyra_chat

namespace client_net {

// A text the session core decoded, as the game thread's text: the same
// tree the server's NBT form of that text converts to, built without it.
std::optional<RichText> rich_text_from_formatted(const calyra_chat::FormattedText& text,
                                                 std::uint32_t depth = 0);

}  // namespace client_net
