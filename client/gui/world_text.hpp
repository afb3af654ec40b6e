#pragma once
// Text in the world (name tags and text displays) laid out as textured
// quads in camera-relative world space: every background panel first,
// farthest first, then the glyphs batched by texture.

#include "client/gui/glyph_layout.hpp"
#include "client/gui/model_geometry.hpp"
#include "client/gui/text_measure.hpp"
#include "client/gui/texture_key.hpp"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace client::gui {

struct WorldTextLine {
    std::vector<StyledChar> chars;
    std::int32_t width = 0;
};

struct WorldTextEntry {
    Mat4 transform;  // the text's local space into camera-relative world space
    std::uint32_t background = 0;
    std::uint8_t text_opacity = 0xFF;
    std::uint8_t flags =
        0;  // 0x01 shadow, 0x02 see-through, 0x04 default background, 0x08 left, 0x10 right
    std::vector<WorldTextLine> lines;
    std::int32_t width = 0;  // of the widest line
};

// Which world-text pipeline draws a quad.
enum class WorldQuadKind : std::uint8_t {
    Text = 0,
    SeeThroughText = 1,
    Background = 2,
    SeeThroughBackground = 3,
    PlainText = 4,
};

struct WorldQuad {
    TextureKey material;
    std::array<QuadVertex, 4> corners{};
    std::uint32_t colour = 0;
    WorldQuadKind kind = WorldQuadKind::Text;
};

struct WorldTextQuad {
    float distance = 0;  // squared, of the quad's centre
    WorldQuad quad;
};

struct WorldTextBatch {
    bool see_through = false;
    TextureKey texture;
    std::vector<WorldTextQuad> quads;
};

using TextureForGlyph = platform::FunctionRef<TextureKey(const GlyphQuad&)>;

std::vector<WorldQuad> layout_world_text(GuiTextState& text,
                                         std::span<const WorldTextEntry> entries,
                                         TextureForGlyph texture_for_glyph);

// Files one quad of text with its corners in text pixels at depth z: the
// corners through the view transform, into the batch of its see-through
// flag and texture (a new one when there is none).
void push_world_text_quad(const Mat4& view, bool see_through, std::vector<WorldTextBatch>& batches,
                          const TextureKey& texture, const QuadCorners& corners, float z,
                          std::uint32_t colour);

// Copies of the quads moved by the matrix, drawn as see-through text.
std::vector<WorldQuad> transform_world_quads(std::span<const WorldQuad> quads, const Mat4& matrix);

}  // namespace client::gui
