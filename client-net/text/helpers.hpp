#pragma once
// Small helpers over server strings and NBT values shared by the text,
// dialog, block-entity and relay code.

#include "client-net/text/nbt_ref.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace client_net::text {

bool is_unicode_white_space(char32_t c);
// Trims Unicode white space at both ends.
std::string_view trim_unicode_white_space(std::string_view s);

// The plain single-line form of a server string: section codes with the
// character after them dropped, tab and line feed as spaces, other control
// characters dropped, trimmed.
std::string strip_section_codes(std::string_view text);
// "minecraft:" before a text without any ':'.
std::string with_default_namespace(std::string_view text);

// A number under `key` as i32: longs only when they fit, floats cut toward
// zero and clamped (NaN 0); other kinds give nothing.
std::optional<std::int32_t> compound_get_int(NbtRef value, std::string_view key);
// Any numeric kind under `key` as the nearest f32.
std::optional<float> compound_get_float(NbtRef value, std::string_view key);
// A string under `key`.
std::optional<std::string> compound_get_string(NbtRef value, std::string_view key);

// Float to integer with clamping and NaN as 0 (the conversion server data gets).
std::int32_t saturating_i32(double v);
std::int64_t saturating_i64(double v);

}  // namespace client_net::text
