#pragma once
// The glyph of a code point in a font: the first of the font's providers
// that has the character gives it (a fixed advance, a bitmap cell measured
// from its pixels, or an outline glyph drawn at the provider's size), else
// the missing glyph; each answer is cached. Obfuscated text replaces a
// character by a random one of the same rounded width.

#include "client/fonts/font_store.hpp"

#include <cstdint>
#include <string_view>

namespace client::fonts {

FontGlyph glyph_for_char(FontStore& store, const ResourceReader& reader, std::string_view font,
                         char32_t code_point);

// `width_key` is the ceiling of the replaced character's advance; the
// missing glyph when the font has no character of that width.
FontGlyph random_glyph_same_width(FontStore& store, const ResourceReader& reader,
                                  std::string_view font, std::int32_t width_key,
                                  std::uint32_t random);

// The face of an outline provider, read and parsed on first use.
const OutlineFace* load_outline_face(const FontStore& store, provider::Outline& outline,
                                     const ResourceReader& reader);

// ceil(advance) as a signed 32-bit number, saturating; NaN gives 0.
std::int32_t width_key_of(float advance);

}  // namespace client::fonts
