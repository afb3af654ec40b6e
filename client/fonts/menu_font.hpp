#pragma once
// The menu font: "minecraft:default" read strictly from the topmost
// layer's copies of its definition files, with bitmap pages placed whole
// into the GUI atlas and space advances; every fault in those files is an
// error that stops the GUI's set-up.

#include "client/gui/atlas.hpp"
#include "client/gui/menu_text.hpp"

#include <tl/expected.hpp>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace client::fonts {

using resources::ClientError;

// Adds the glyph unless the code point has one; nothing once 65535 glyphs
// are stored.
void add_menu_glyph(gui::MenuFont& font, char32_t code_point, const gui::MenuGlyph& glyph);

// References are followed below this depth.
inline constexpr std::uint32_t max_menu_font_depth = 8;

[[nodiscard]] tl::expected<gui::MenuFont, ClientError> create_menu_font(
    const resources::ResourceReader& reader, gui::GuiAtlas& atlas);

// Reads one definition file into the font. `read` holds the files read so
// far: a reference to one of them adds nothing, so a file is read once.
[[nodiscard]] tl::expected<void, ClientError> load_menu_font_file(
    gui::MenuFont& font, std::string_view path, std::span<const std::uint8_t> bytes,
    std::uint32_t depth, const resources::ResourceReader& reader, gui::GuiAtlas& atlas,
    std::set<std::string, std::less<>>& read);

// The GUI atlas build's step for the menu font (see gui::AtlasStep):
// `context` is a MenuFontBuild, whose font is set on success.
// A font that cannot be built from `reader` is built from `fallback` (the
// jar's files) when one is given, with one warning on `warnings`.
struct MenuFontBuild {
    const resources::ResourceReader* reader = nullptr;
    std::optional<gui::MenuFont> font;
    const resources::ResourceReader* fallback = nullptr;
    std::FILE* warnings = nullptr;
};
tl::expected<void, ClientError> menu_font_atlas_step(gui::GuiAtlas& atlas, void* context);

}  // namespace client::fonts
