#pragma once
// Texts to styled characters and their measures: server texts and plain
// strings (with their section-sign codes applied), pixel widths, and how
// many characters fit into a width (text fields scroll with it).

#include "client/gui/glyph_layout.hpp"
#include "client/gui/styled_text.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace client::gui {

// What the GUI's text drawing shares: the fonts, the random state of
// obfuscated text, the language table and the keybind list.
struct GuiTextState {
    GlyphSource* fonts = nullptr;
    std::uint32_t random = 0;
    LanguageLookup language;
    std::vector<KeybindName> keybinds;

    FontContext font_context() { return {fonts, &random}; }
    TextContext text_context() const { return {language, keybinds}; }
};

// The flattened text with its section-sign codes applied.
std::vector<StyledChar> text_runs(const GuiTextState& state, const client_net::RichText& text);
// A plain string in the default style with its section-sign codes applied.
std::vector<StyledChar> text_runs_from_str(std::string_view text);
// The pixel width of a plain string that may hold section-sign codes.
std::int32_t text_width(FontContext context, std::string_view text);
// How many characters from the start (or the end) fit into the width, each
// measured in the default style.
std::size_t chars_fitting_width(FontContext context, std::span<const char32_t> chars,
                                std::int32_t width);
std::size_t chars_fitting_width_from_end(FontContext context, std::span<const char32_t> chars,
                                         std::int32_t width);

}  // namespace client::gui
