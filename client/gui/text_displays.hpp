#pragma once
// Text displays, the entities that show a text in the world: each one's
// text broken into lines for its width, kept from frame to frame while the
// text and width stay the same, and laid out as world quads.

#include "client/gui/hud_text.hpp"
#include "client/gui/text_textures.hpp"
#include "client/gui/world_text.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace client::gui {

// A text display to draw: its text and how the entity shows it.
struct TextDisplayRequest {
    TextDisplayRequest();
    TextDisplayRequest(const TextDisplayRequest&);
    TextDisplayRequest& operator=(const TextDisplayRequest&);
    TextDisplayRequest(TextDisplayRequest&&) noexcept;
    TextDisplayRequest& operator=(TextDisplayRequest&&) noexcept;
    ~TextDisplayRequest();

    const HudText* text = nullptr;  // held by the caller for the frame
    Mat4 transform;                 // the display's place in camera-relative world space
    std::int32_t line_width = 200;
    std::uint32_t background = 0;  // ARGB
    std::uint8_t text_opacity = 0xFF;
    // 1 shadow, 2 see-through, 4 default background, 8 left, 16 right
    std::uint8_t flags = 0;
};

// Text displays laid out, reusing the previous frame's lines and glyphs for
// the same text and width (and the glyphs for the same flags and opacity):
// a steady frame only places them. A text measured while one of its font
// pages loaded is broken into lines again once pages arrive; no other is.
class TextDisplayLayouts {
public:
    void build(GuiTextState& text, TextureRegistry* registry,
               std::span<const TextDisplayRequest> requests, std::vector<WorldQuad>& out);
    // The GUI's textures or fonts changed since this stamp: the glyphs of
    // the texts that show textures (sprites, player heads, whose skin may
    // have arrived) are laid out again, their lines kept.
    void note_texture_stamp(std::uint64_t stamp);
    std::uint64_t wraps() const { return wraps_; }
    // Counts the texts whose glyphs were laid out, lines kept or not.
    std::uint64_t glyph_layouts() const { return glyph_layouts_; }

private:
    struct Cached {
        HudText text;
        std::int32_t width = 0;
        std::vector<WorldTextLine> lines;
        std::int32_t block_width = 0;
        std::uint8_t flags = 0, text_opacity = 0;
        std::optional<WorldTextGlyphs> glyphs;  // none until laid out for the flags
        bool used = false;                      // by a request of this frame
        bool shows_textures = false;            // a sprite or a player head among its characters
        bool waiting = false;                   // measured a character of a page still loading
    };
    std::vector<Cached> cached_;
    std::vector<std::size_t> chosen_;  // per request of the frame, its entry
    WorldTextPlacer placer_;
    std::uint64_t texture_stamp_ = 0;
    std::uint64_t pages_seen_ = 0;  // GlyphSource::pages_arrived() at the last build
    std::uint64_t wraps_ = 0;
    std::uint64_t glyph_layouts_ = 0;
};

}  // namespace client::gui
