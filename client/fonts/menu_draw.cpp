/*
 * Turns fills and sprite blits into clipped quads with atlas coordinates. gui_blit_sprite chooses
 * by the sprite's scaling: one stretched quad, gui_blit_tiled, or nine_slice, which cuts the width
 * into columns and lets NineSlice::band cut those into rows. Source positions in a nine-slice are
 * logical pixels, converted to atlas texels when a piece is pushed, so an image of another
 * resolution keeps its border sizes. Offsets are added in 64 bits and become floats at the end.
 */
#include "client/fonts/menu_draw.hpp"

#include <algorithm>

namespace client::fonts {

namespace {

float f32(std::int64_t v) {
    return static_cast<float>(v);
}

// The destination rectangle and logical source position of one piece of a
// nine-slice, and where the logical pixels lie in the atlas.
struct NineSlice {
    gui::MenuTextBatch& batch;
    const GuiAtlasSprite& sprite;
    // 64-bit, so that adding an offset to a position near the int32 limits does not overflow.
    std::int64_t x, y, h;
    std::uint32_t colour;

    // With atlas_x 100, logical width 200 and 400 texels in the atlas, logical 3 lands at 100 + 3
    // * 400 / 200 = 106. The maximum with 1 avoids dividing by a zero width.
    float texel_x(std::int64_t sx) const {
        return f32(sprite.atlas_x) +
               f32(sx) * f32(sprite.atlas_width) / f32(std::max<std::int64_t>(sprite.width, 1));
    }
    float texel_y(std::int64_t sy) const {
        return f32(sprite.atlas_y) +
               f32(sy) * f32(sprite.atlas_height) / f32(std::max<std::int64_t>(sprite.height, 1));
    }
    void piece(std::int64_t dx0, std::int64_t dx1, std::int64_t sx0, std::int64_t sx1,
               std::int64_t dy0, std::int64_t dy1, std::int64_t sy0, std::int64_t sy1) const {
        gui::gui_push_quad_clipped(batch, f32(x + dx0), f32(y + dy0), f32(x + dx1), f32(y + dy1),
                                   {texel_x(sx0), texel_y(sy0), texel_x(sx1), texel_y(sy1)},
                                   colour);
    }

    // One column: destination x from dst_x over dst_w, source from src_x
    // over src_w, cut into its top border, inner rows and bottom border.
    void band(std::int64_t dst_x, std::int64_t dst_w, std::int64_t src_x,
              std::int64_t src_w) const {
        if (h <= 0) return;
        const std::int64_t dx1 = dst_x + dst_w, sx1 = src_x + src_w;
        const std::int64_t H = sprite.height;
        if (h == H) {
            piece(dst_x, dx1, src_x, sx1, 0, h, 0, h);
            return;
        }
        // Borders are capped at half the height so that they don't overlap: with h = 5 and borders
        // of 3, both become 2 and one row is left for the inside.
        const std::int64_t top = std::min<std::int64_t>(sprite.border_top, h / 2);
        const std::int64_t bottom = std::min<std::int64_t>(sprite.border_bottom, h / 2);
        if (top > 0) piece(dst_x, dx1, src_x, sx1, 0, top, 0, top);
        const std::int64_t dh = h - top - bottom, sh = H - top - bottom;
        if (dh > 0 && sh > 0) {
            if (sprite.stretch_inner) {
                piece(dst_x, dx1, src_x, sx1, top, top + dh, top, top + sh);
            } else {
                // An inner height of 50 over 20 source rows gives pieces of 20, 20 and 10; the
                // last one cuts its source as well, so nothing is squeezed. The check sh > 0 above
                // matters, as a zero step would never end the loop.
                for (std::int64_t o = 0; o < dh; o += sh) {
                    const std::int64_t p = std::min(sh, dh - o);
                    piece(dst_x, dx1, src_x, sx1, top + o, top + o + p, top, top + p);
                }
            }
        }
        // Taken from the end of the source, so a capped border keeps its outermost rows.
        if (bottom > 0) piece(dst_x, dx1, src_x, sx1, h - bottom, h, H - bottom, H);
    }
};

void nine_slice(gui::MenuTextBatch& batch, const GuiAtlasSprite& s, std::int32_t x, std::int32_t y,
                std::int32_t w, std::int32_t h, std::uint32_t colour) {
    if (w <= 0) return;
    const NineSlice n{batch, s, x, y, h, colour};
    const std::int64_t W = s.width;
    // Together with the same test in band, this makes a sprite at its logical size a single quad.
    if (w == W) {
        n.band(0, w, 0, w);
        return;
    }
    const std::int64_t left = std::min<std::int64_t>(s.border_left, w / 2);
    const std::int64_t right = std::min<std::int64_t>(s.border_right, w / 2);
    if (left > 0) n.band(0, left, 0, left);
    const std::int64_t dw = w - left - right, sw = W - left - right;
    if (dw > 0 && sw > 0) {
        if (s.stretch_inner) {
            n.band(left, dw, left, sw);
        } else {
            for (std::int64_t o = 0; o < dw; o += sw) {
                const std::int64_t p = std::min(sw, dw - o);
                n.band(left + o, p, left, p);
            }
        }
    }
    if (right > 0) n.band(w - right, right, W - right, right);
}

}  // namespace

GuiAtlasSprite GuiAtlasSprite::of(const gui::GuiSprite& sprite) {
    GuiAtlasSprite out;
    const gui::SpriteScaling& s = sprite.scaling;
    out.kind = s.kind;
    out.stretch_inner = s.stretch_inner;
    out.width = s.width, out.height = s.height;
    out.border_left = s.border_left, out.border_top = s.border_top;
    out.border_right = s.border_right, out.border_bottom = s.border_bottom;
    out.atlas_x = sprite.rect.x, out.atlas_y = sprite.rect.y;
    out.atlas_width = sprite.rect.width, out.atlas_height = sprite.rect.height;
    return out;
}

// Relies on a default SpriteScaling having the kind Stretch.
GuiAtlasSprite GuiAtlasSprite::stretched(const gui::AtlasRect& rect) {
    return of(gui::GuiSprite{rect, {}});
}

void fill_menu_rect(gui::MenuTextBatch& batch, std::int32_t xa, std::int32_t ya, std::int32_t xb,
                    std::int32_t yb, std::uint32_t colour) {
    gui::gui_push_quad_clipped(batch, f32(std::min(xa, xb)), f32(std::min(ya, yb)),
                               f32(std::max(xa, xb)), f32(std::max(ya, yb)), batch.solid_uv,
                               colour);
}

void gui_blit_sprite(gui::MenuTextBatch& batch, const GuiAtlasSprite& s, std::int32_t x,
                     std::int32_t y, std::int32_t w, std::int32_t h, std::uint32_t colour) {
    switch (s.kind) {
        case gui::ScalingKind::Stretch: {
            // For a width of at least 1, aw * aw / aw is aw itself, and a zero width gives 0, so
            // the quad covers the atlas rectangle.
            const float aw = f32(s.atlas_width), ah = f32(s.atlas_height);
            const float right = f32(s.atlas_x) + aw * aw / std::max(aw, 1.0f);
            const float bottom = f32(s.atlas_y) + ah * ah / std::max(ah, 1.0f);
            gui::gui_push_quad_clipped(batch, f32(x), f32(y), f32(std::int64_t{x} + w),
                                       f32(std::int64_t{y} + h),
                                       {f32(s.atlas_x), f32(s.atlas_y), right, bottom}, colour);
            return;
        }
        case gui::ScalingKind::Tile:
            gui_blit_tiled(batch, s, x, y, w, h, s.width, s.height, colour);
            return;
        case gui::ScalingKind::NineSlice:
            nine_slice(batch, s, x, y, w, h, colour);
            return;
    }
}

void gui_blit_tiled(gui::MenuTextBatch& batch, const GuiAtlasSprite& s, std::int32_t x,
                    std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t tw,
                    std::int32_t th, std::uint32_t colour) {
    // A tile size of zero or less would keep the loops below from ending. A fully transparent
    // colour would show nothing, so it is left out early.
    if (tw <= 0 || w <= 0 || th <= 0 || h <= 0 || (colour >> 24) == 0) return;
    for (std::int64_t ox = 0; ox < w; ox += tw) {
        const std::int64_t pw = std::min<std::int64_t>(tw, w - ox);
        for (std::int64_t oy = 0; oy < h; oy += th) {
            const std::int64_t ph = std::min<std::int64_t>(th, h - oy);
            // For w = 40 and tiles of 16, the columns are 16, 16 and 8 wide, and the last one
            // takes 8/16 of the atlas width.
            const float right = f32(s.atlas_x) + f32(pw) * f32(s.atlas_width) / f32(tw);
            const float bottom = f32(s.atlas_y) + f32(ph) * f32(s.atlas_height) / f32(th);
            gui::gui_push_quad_clipped(batch, f32(x + ox), f32(y + oy), f32(x + ox + pw),
                                       f32(y + oy + ph),
                                       {f32(s.atlas_x), f32(s.atlas_y), right, bottom}, colour);
        }
    }
}

}  // namespace client::fonts
