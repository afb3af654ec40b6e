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
    std::uint32_t order = 0;  // of filing: quads at one distance keep it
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

// One quad of a text in the text's own pixels, before the text is placed.
struct LocalTextQuad {
    TextureKey material;
    QuadCorners corners{};
    float z = 0;
    std::uint32_t colour = 0;
};

// A text's glyphs and effect bars in its own pixels, which stay while its
// lines, width, flags and opacity do; an obfuscated text's change with
// every layout.
struct WorldTextGlyphs {
    std::vector<LocalTextQuad> quads;
    bool obfuscated = false;
};
void layout_world_text_glyphs(GuiTextState& text, const WorldTextEntry& entry,
                              TextureForGlyph texture_for_glyph, WorldTextGlyphs& out);

// Where a laid-out text stands and how its panel shows.
struct WorldTextPlacement {
    Mat4 transform;
    std::uint32_t background = 0;
    std::uint8_t flags = 0;
    std::size_t lines = 0;
    std::int32_t width = 0;
};

// Places laid-out texts into world quads: every background panel first,
// farthest first, then the glyphs batched by texture. Its lists keep their
// room from frame to frame.
class WorldTextPlacer {
public:
    void begin();
    void place(const WorldTextPlacement& placement, std::span<const LocalTextQuad> glyphs);
    // Appends the placed texts' quads.
    void finish(std::vector<WorldQuad>& out);

private:
    void file(const Mat4& view, bool see_through, const TextureKey& texture,
              const QuadCorners& corners, float z, std::uint32_t colour);
    std::vector<WorldTextQuad> backgrounds_;
    std::vector<WorldTextBatch> batches_;
    std::size_t batches_used_ = 0;
    std::uint32_t filed_ = 0;
};

// Copies of the quads moved by the matrix, drawn as see-through text.
std::vector<WorldQuad> transform_world_quads(std::span<const WorldQuad> quads, const Mat4& matrix);

}  // namespace client::gui
