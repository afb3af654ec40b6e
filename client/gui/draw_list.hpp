#pragma once
// The drawing interface of one GUI drawing pass: a current 2D transform with
// a save stack and a stack of clip rectangles over GUI pixels, turning every
// call into a draw item (a quad group, a laid-out text, an item icon) for
// the layer store. Sprites are drawn by their scaling: stretched, tiled, or
// as a nine-slice.

#include "client/gui/glyph_layout.hpp"
#include "client/gui/layer_store.hpp"
#include "client/gui/sprite_meta.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace client::gui {

// A GUI sprite as the draw list reads it: its scaling and its rectangle in
// a page of the GUI textures.
struct DrawSprite {
    SpriteScaling scaling;
    float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
    std::uint16_t page = 0;
};

// The GUI sprites by id; a sprite that cannot be had is the missing-texture
// image, so a lookup always gives an entry.
class SpriteSource {
public:
    virtual ~SpriteSource() = default;
    virtual DrawSprite sprite(std::string_view id) = 0;
};

struct DurabilityBar {
    std::int32_t width = 0;
    std::uint32_t colour = 0;  // RGB
};

class GuiDrawList {
public:
    GuiDrawList(DrawListState& store, FontContext fonts, SpriteSource* sprites,
                std::int32_t gui_width, std::int32_t gui_height);

    // An untextured quad, the first colour at y0 and the second at y1. A
    // plain fill passes its corners larger first.
    void quad(GuiPipeline kind, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
              std::uint32_t colour_top, std::uint32_t colour_bottom);
    void textured_quad(GuiPipeline kind, const TextureKey& texture, std::int32_t x0,
                       std::int32_t x1, std::int32_t y0, std::int32_t y1, UvRect uv,
                       std::uint32_t colour);
    void sprite(GuiPipeline kind, std::string_view id, std::int32_t x, std::int32_t y,
                std::int32_t width, std::int32_t height, std::uint32_t colour);
    // The part (u, v, width, height) of a sprite imagined as a texture of
    // texture_width × texture_height pixels, drawn at (x, y).
    void sprite_region(GuiPipeline kind, std::string_view id, std::int32_t texture_width,
                       std::int32_t texture_height, std::int32_t u, std::int32_t v, std::int32_t x,
                       std::int32_t y, std::int32_t width, std::int32_t height,
                       std::uint32_t colour);

    // Starts a new batch: what follows lies above everything drawn before
    // and never merges into its batches; the first start in a drawing is
    // where its split lies.
    void new_batch();

    void push_clip_rect(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1);
    void pop_clip_rect();
    void push_transform();
    void pop_transform();
    void translate(float dx, float dy);
    void scale(float factor);

    void text(std::span<const StyledChar> chars, std::int32_t x, std::int32_t y,
              std::uint32_t colour, bool shadow);
    void plain_text(std::string_view text, std::int32_t x, std::int32_t y, std::uint32_t colour,
                    bool shadow);
    void outline(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                 std::uint32_t colour);
    void item(UvRect icon, std::int32_t x, std::int32_t y);
    void item_decorations(std::uint32_t count, std::optional<DurabilityBar> bar, std::int32_t x,
                          std::int32_t y);

    const Affine2& transform() const { return transform_; }
    std::optional<PixelRect> clip() const;

    // Internal steps of the sprite operations, public for their tests.
    void sprite_part(GuiPipeline kind, const DrawSprite& sprite, bool stretch, PixelRect dest,
                     PixelRect source, std::int32_t sprite_width, std::int32_t sprite_height,
                     std::uint32_t colour);
    void tiled(GuiPipeline kind, const DrawSprite& sprite, PixelRect dest, PixelRect source,
               std::int32_t sprite_width, std::int32_t sprite_height, std::uint32_t colour);

private:
    // The item's box and clip from its transformed corners; bounds absent
    // when nothing of it is visible.
    void box_and_clip(std::span<const std::array<float, 2>> corners, DrawItem& item) const;
    void push_quad_group(GuiPipeline kind, const TextureKey& texture,
                         std::vector<GuiVertex> vertices,
                         std::span<const std::array<float, 2>> box_corners);
    void nine_slice(GuiPipeline kind, const DrawSprite& sprite, std::int32_t x, std::int32_t y,
                    std::int32_t w, std::int32_t h, std::uint32_t colour);

    DrawListState& store_;
    FontContext fonts_;
    SpriteSource* sprites_;
    std::vector<Affine2> transforms_;
    std::vector<PixelRect> clips_;
    Affine2 transform_;
    PixelRect bounds_;
};

}  // namespace client::gui
