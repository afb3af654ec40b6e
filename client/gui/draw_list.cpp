/*
 * Turns GUI drawing calls into records for a DrawListState: rectangles and sprites become draw
 * items with finished vertices, while text and item icons keep their own coordinates beside the
 * transform in force. A call passes its corners through the current transform, and box_and_clip()
 * turns them into the bounds and clip stored with the record. The transform and the innermost clip
 * are shared state that affects later calls only, so pushes and pops must be paired around the
 * drawing they are meant for. Sprite calls choose between one stretched quad, repeated tiles and
 * nine-slice pieces by the sprite's scaling.
 */
#include "client/gui/draw_list.hpp"

#include "client/gui/text_measure.hpp"
#include "platform/base/numeric.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace client::gui {

namespace {

using Point = std::array<float, 2>;

// Out-of-range values stop at the int32 limits; a plain cast of such a double would be undefined
// behaviour.
std::int32_t sat(double v) {
    return platform::saturating_cast<std::int32_t>(v);
}

std::int32_t narrow(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Whole numbers above 2^24 may be rounded here: 16777217 becomes 16777216.
float f(std::int32_t v) {
    return static_cast<float>(v);
}

// Interpolates the sprite's rectangle at a fraction of its size.
float lerp(float a, float b, double t) {
    return static_cast<float>(a + (b - a) * t);
}

// The right and bottom edges are summed in 64 bits, so x + width cannot overflow. Rectangles that
// only touch do not overlap: x 0 with width 10 against x 10 gives left 10 and right 10, hence
// none.
std::optional<PixelRect> intersect(const PixelRect& a, const PixelRect& b) {
    const std::int64_t left = std::max(a.x, b.x);
    const std::int64_t top = std::max(a.y, b.y);
    const std::int64_t right = std::min(std::int64_t{a.x} + a.width, std::int64_t{b.x} + b.width);
    const std::int64_t bottom =
        std::min(std::int64_t{a.y} + a.height, std::int64_t{b.y} + b.height);
    if (left >= right || top >= bottom) return std::nullopt;
    return PixelRect{narrow(left), narrow(top), narrow(right - left), narrow(bottom - top)};
}

}  // namespace

GuiDrawList::GuiDrawList(DrawListState& store, FontContext fonts, SpriteSource* sprites,
                         std::int32_t gui_width, std::int32_t gui_height)
    : store_(store), fonts_(fonts), sprites_(sprites), bounds_{0, 0, gui_width, gui_height} {}

// The innermost clip is enough, since push_clip_rect() has already cut it to the ones around it.
std::optional<PixelRect> GuiDrawList::clip() const {
    if (clips_.empty()) return std::nullopt;
    return clips_.back();
}

// Computes an item's bounds from transformed corners in any order, and copies the innermost clip.
// Callers that build other kinds of record pass a scratch DrawItem and take these two fields from
// it.
void GuiDrawList::box_and_clip(std::span<const Point> corners, DrawItem& item) const {
    // NaN marks "no value yet", so the first real coordinate replaces it, and NaN coordinates are
    // skipped instead of spoiling the minimum and maximum.
    float min_x = NAN, min_y = NAN, max_x = NAN, max_y = NAN;
    for (const Point& p : corners) {
        if (!std::isnan(p[0])) {
            min_x = std::isnan(min_x) ? p[0] : std::min(min_x, p[0]);
            max_x = std::isnan(max_x) ? p[0] : std::max(max_x, p[0]);
        }
        if (!std::isnan(p[1])) {
            min_y = std::isnan(min_y) ? p[1] : std::min(min_y, p[1]);
            max_y = std::isnan(max_y) ? p[1] : std::max(max_y, p[1]);
        }
    }
    // The origin is rounded down and the extent, subtracted in double, is rounded up: corners from
    // 1.25 to 3.5 give x 1 and width 3.
    const PixelRect box{sat(std::floor(min_x)), sat(std::floor(min_y)),
                        sat(std::ceil(static_cast<double>(max_x) - min_x)),
                        sat(std::ceil(static_cast<double>(max_y) - min_y))};
    // Without a clip the box is kept as it is, not cut to the window, so bounds are set even for
    // something off screen.
    if (clips_.empty()) {
        item.clip.reset();
        item.bounds = box;
        return;
    }
    item.clip = clips_.back();
    // Bounds become none when the box lies outside the clip or has no area; item() uses this to
    // drop icons.
    item.bounds = intersect(clips_.back(), box);
}

// Stores the vertices as one draw item. The box corners come separately so that tiled() can pass
// the four corners of its whole area instead of every tile's.
void GuiDrawList::push_quad_group(GuiPipeline kind, const TextureKey& texture,
                                  std::vector<GuiVertex> vertices,
                                  std::span<const Point> box_corners) {
    DrawItem item;
    item.vertices = std::move(vertices);
    item.material = texture;
    item.pipeline = kind;
    box_and_clip(box_corners, item);
    push_draw_item(store_, std::move(item));
}

// Corners go in the order (x0, y0), (x0, y1), (x1, y1), (x1, y0), and colour_top belongs to y0
// even if y0 is the larger. Swapping both pairs of coordinates keeps the winding; swapping just
// one reverses it.
void GuiDrawList::quad(GuiPipeline kind, std::int32_t x0, std::int32_t y0, std::int32_t x1,
                       std::int32_t y1, std::uint32_t colour_top, std::uint32_t colour_bottom) {
    const std::array<Point, 4> p{transform_.apply(f(x0), f(y0)), transform_.apply(f(x0), f(y1)),
                                 transform_.apply(f(x1), f(y1)), transform_.apply(f(x1), f(y0))};
    std::vector<GuiVertex> v{{p[0][0], p[0][1], 0, 0, colour_top},
                             {p[1][0], p[1][1], 0, 0, colour_bottom},
                             {p[2][0], p[2][1], 0, 0, colour_bottom},
                             {p[3][0], p[3][1], 0, 0, colour_top}};
    push_quad_group(kind, TextureKey(), std::move(v), p);
}

// Takes both x values before the y values, unlike quad(). UvRect is likewise filled as u0, u1, v0,
// v1.
void GuiDrawList::textured_quad(GuiPipeline kind, const TextureKey& texture, std::int32_t x0,
                                std::int32_t x1, std::int32_t y0, std::int32_t y1, UvRect uv,
                                std::uint32_t colour) {
    const std::array<Point, 4> p{transform_.apply(f(x0), f(y0)), transform_.apply(f(x0), f(y1)),
                                 transform_.apply(f(x1), f(y1)), transform_.apply(f(x1), f(y0))};
    std::vector<GuiVertex> v{{p[0][0], p[0][1], uv.u0, uv.v0, colour},
                             {p[1][0], p[1][1], uv.u0, uv.v1, colour},
                             {p[2][0], p[2][1], uv.u1, uv.v1, colour},
                             {p[3][0], p[3][1], uv.u1, uv.v0, colour}};
    push_quad_group(kind, texture, std::move(v), p);
}

// Draws nothing without a sprite source. A nine-slice lacking a positive nominal size falls
// through to the stretched quad, which keeps nine_slice() from dividing by zero.
void GuiDrawList::sprite(GuiPipeline kind, std::string_view id, std::int32_t x, std::int32_t y,
                         std::int32_t width, std::int32_t height, std::uint32_t colour) {
    if (sprites_ == nullptr) return;
    const DrawSprite s = sprites_->sprite(id);
    const SpriteScaling& scaling = s.scaling;
    switch (scaling.kind) {
        case ScalingKind::Tile:
            tiled(kind, s, {x, y, width, height}, {0, 0, scaling.width, scaling.height},
                  scaling.width, scaling.height, colour);
            return;
        case ScalingKind::NineSlice:
            // A nine-slice without a size has no fractions to cut by.
            if (scaling.width > 0 && scaling.height > 0) {
                nine_slice(kind, s, x, y, width, height, colour);
                return;
            }
            break;
        case ScalingKind::Stretch:
            break;
    }
    if (width != 0 && height != 0)
        textured_quad(kind, TextureKey::gui_page(s.page), x, x + width, y, y + height,
                      {s.u0, s.u1, s.v0, s.v1}, colour);
}

// Cuts the sprite by its borders, measured in its nominal size W x H, which must be positive.
// Corners keep their border size while the edges and the centre are stretched or tiled to fill the
// rest.
void GuiDrawList::nine_slice(GuiPipeline kind, const DrawSprite& s, std::int32_t x, std::int32_t y,
                             std::int32_t w, std::int32_t h, std::uint32_t colour) {
    const SpriteScaling& m = s.scaling;
    const std::int32_t W = m.width, H = m.height;
    // Opposite borders may take at most half the drawn size each, so they never overlap: at w = 5,
    // borders of 3 and 3 become 2 and 2, leaving 1 for the middle.
    const std::int32_t L = std::min(m.border_left, w / 2), R = std::min(m.border_right, w / 2);
    const std::int32_t T = std::min(m.border_top, h / 2), B = std::min(m.border_bottom, h / 2);
    const TextureKey key = TextureKey::gui_page(s.page);
    // Cut positions are fractions of the nominal size: with W = 200 and borders of 20, u_left lies
    // at 0.1 and u_right at 0.9 of the sprite's width.
    const float u_left = lerp(s.u0, s.u1, double(L) / W);
    const float u_right = lerp(s.u0, s.u1, double(W - R) / W);
    const float v_top = lerp(s.v0, s.v1, double(T) / H);
    const float v_bottom = lerp(s.v0, s.v1, double(H - B) / H);
    const bool inner = m.stretch_inner;
    auto piece = [&](std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                     UvRect uv) { textured_quad(kind, key, x0, x1, y0, y1, uv, colour); };
    // At nominal size the pieces would join up to the plain image, so one quad does.
    if (w == W && h == H) {
        if (w != 0 && h != 0) piece(x, y, x + w, y + h, {s.u0, s.u1, s.v0, s.v1});
        return;
    }
    // At nominal width only the height needs filling, so three bands suffice. With H = 20, borders
    // of 3 and h = 60, the middle band fills 54 rows from 14 source rows.
    if (w == W) {
        if (w != 0 && T != 0) piece(x, y, x + w, y + T, {s.u0, s.u1, s.v0, v_top});
        sprite_part(kind, s, inner, {x, y + T, w, h - T - B}, {0, T, w, H - B - T}, w, H, colour);
        if (w != 0 && B != 0) piece(x, y + h - B, x + w, y + h, {s.u0, s.u1, v_bottom, s.v1});
        return;
    }
    // The same with the axes exchanged: left, middle and right. Passing h as the source's full
    // height is right because h equals H here.
    if (h == H) {
        if (h != 0 && L != 0) piece(x, y, x + L, y + h, {s.u0, u_left, s.v0, s.v1});
        sprite_part(kind, s, inner, {x + L, y, w - L - R, h}, {L, 0, W - R - L, h}, W, h, colour);
        if (h != 0 && R != 0) piece(x + w - R, y, x + w, y + h, {u_right, s.u1, s.v0, s.v1});
        return;
    }
    // Both sizes differ, so all nine pieces are needed. Corners check for zero borders themselves;
    // edges and centre leave that to sprite_part(), which drops empty destinations.
    if (L != 0 && T != 0) piece(x, y, x + L, y + T, {s.u0, u_left, s.v0, v_top});
    sprite_part(kind, s, inner, {x + L, y, w - L - R, T}, {L, 0, W - R - L, T}, W, H, colour);
    if (T != 0 && R != 0) piece(x + w - R, y, x + w, y + T, {u_right, s.u1, s.v0, v_top});
    if (L != 0 && B != 0) piece(x, y + h - B, x + L, y + h, {s.u0, u_left, v_bottom, s.v1});
    sprite_part(kind, s, inner, {x + L, y + h - B, w - L - R, B}, {L, H - B, W - R - L, B}, W, H,
                colour);
    if (R != 0 && B != 0)
        piece(x + w - R, y + h - B, x + w, y + h, {u_right, s.u1, v_bottom, s.v1});
    sprite_part(kind, s, inner, {x, y + T, L, h - B - T}, {0, T, L, H - B - T}, W, H, colour);
    sprite_part(kind, s, inner, {x + L, y + T, w - L - R, h - B - T}, {L, T, W - R - L, H - B - T},
                W, H, colour);
    sprite_part(kind, s, inner, {x + w - R, y + T, R, h - B - T}, {W - R, T, R, H - B - T}, W, H,
                colour);
}

// Fills dest with the part of the sprite given by source, which is measured in the sw x sh layout
// and not in atlas texels.
void GuiDrawList::sprite_part(GuiPipeline kind, const DrawSprite& s, bool stretch, PixelRect dest,
                              PixelRect source, std::int32_t sw, std::int32_t sh,
                              std::uint32_t colour) {
    if (dest.width < 1 || dest.height < 1) return;
    if (!stretch) {
        tiled(kind, s, dest, source, sw, sh, colour);
        return;
    }
    if (sw <= 0 || sh <= 0) return;
    // Adding in double keeps source.x + source.width from overflowing int32.
    const UvRect uv{lerp(s.u0, s.u1, double(source.x) / sw),
                    lerp(s.u0, s.u1, (double(source.x) + source.width) / sw),
                    lerp(s.v0, s.v1, double(source.y) / sh),
                    lerp(s.v0, s.v1, (double(source.y) + source.height) / sh)};
    textured_quad(kind, TextureKey::gui_page(s.page), dest.x, dest.x + dest.width, dest.y,
                  dest.y + dest.height, uv, colour);
}

// Repeats the source part from the top left corner of dest, cutting the last column and row to
// fit. The tiles share one draw item, so a large area costs vertices but no further items.
void GuiDrawList::tiled(GuiPipeline kind, const DrawSprite& s, PixelRect dest, PixelRect source,
                        std::int32_t sw_total, std::int32_t sh_total, std::uint32_t colour) {
    // The source size is the loops' step and the totals are divisors, so zero must not get past
    // this line.
    if (dest.width <= 0 || dest.height <= 0 || source.width <= 0 || source.height <= 0 ||
        sw_total <= 0 || sh_total <= 0)
        return;
    const float us = lerp(s.u0, s.u1, double(source.x) / sw_total);
    const float ue = lerp(s.u0, s.u1, (double(source.x) + source.width) / sw_total);
    const float vs = lerp(s.v0, s.v1, double(source.y) / sh_total);
    const float ve = lerp(s.v0, s.v1, (double(source.y) + source.height) / sh_total);
    std::vector<GuiVertex> vertices;
    // Division rounded up: 50 wide with tiles of 16 gives (50 + 15) / 16 = 4 columns, the last one
    // 2 wide.
    const std::int64_t columns = (std::int64_t{dest.width} + source.width - 1) / source.width;
    const std::int64_t rows = (std::int64_t{dest.height} + source.height - 1) / source.height;
    vertices.reserve(static_cast<std::size_t>(columns * rows * 4));
    for (std::int64_t cx = 0; cx < dest.width; cx += source.width) {
        const std::int64_t cw = std::min<std::int64_t>(source.width, dest.width - cx);
        // A cut tile shows the same share of the texture, 2/16 of it for a tile 2 wide out of 16,
        // so its texels keep their scale. Whole tiles take ue itself, free of another rounding.
        const float u_end = cw == source.width ? ue : lerp(us, ue, double(cw) / source.width);
        for (std::int64_t cy = 0; cy < dest.height; cy += source.height) {
            const std::int64_t ch = std::min<std::int64_t>(source.height, dest.height - cy);
            const float v_end = ch == source.height ? ve : lerp(vs, ve, double(ch) / source.height);
            const float x0 = static_cast<float>(dest.x + cx), y0 = static_cast<float>(dest.y + cy);
            const float x1 = static_cast<float>(dest.x + cx + cw);
            const float y1 = static_cast<float>(dest.y + cy + ch);
            const Point a = transform_.apply(x0, y0), b = transform_.apply(x0, y1),
                        c = transform_.apply(x1, y1), d = transform_.apply(x1, y0);
            vertices.push_back({a[0], a[1], us, vs, colour});
            vertices.push_back({b[0], b[1], us, v_end, colour});
            vertices.push_back({c[0], c[1], u_end, v_end, colour});
            vertices.push_back({d[0], d[1], u_end, vs, colour});
        }
    }
    // The tiles fill dest exactly, so its four corners bound them all.
    const float x0 = f(dest.x), y0 = f(dest.y);
    const float x1 = static_cast<float>(std::int64_t{dest.x} + dest.width);
    const float y1 = static_cast<float>(std::int64_t{dest.y} + dest.height);
    const std::array<Point, 4> box{transform_.apply(x0, y0), transform_.apply(x0, y1),
                                   transform_.apply(x1, y1), transform_.apply(x1, y0)};
    push_quad_group(kind, TextureKey::gui_page(s.page), std::move(vertices), box);
}

// Draws the width x height window at (u, v) of a sprite laid out at tw x th, with the window's top
// left corner at (x, y).
void GuiDrawList::sprite_region(GuiPipeline kind, std::string_view id, std::int32_t tw,
                                std::int32_t th, std::int32_t u, std::int32_t v, std::int32_t x,
                                std::int32_t y, std::int32_t width, std::int32_t height,
                                std::uint32_t colour) {
    if (sprites_ == nullptr) return;
    const DrawSprite s = sprites_->sprite(id);
    // Tiles and nine-slices do not map layout positions linearly to the texture, so the whole
    // sprite is drawn shifted and clipped to the window: with x = 50 and u = 10 it starts at 40
    // and shows from 50.
    if (s.scaling.kind != ScalingKind::Stretch) {
        push_clip_rect(x, y, x + width, y + height);
        sprite(kind, id, x - u, y - v, tw, th, colour);
        pop_clip_rect();
        return;
    }
    // tw and th are divisors below.
    if (width == 0 || height == 0 || tw == 0 || th == 0) return;
    const UvRect uv{lerp(s.u0, s.u1, double(u) / tw), lerp(s.u0, s.u1, (double(u) + width) / tw),
                    lerp(s.v0, s.v1, double(v) / th), lerp(s.v0, s.v1, (double(v) + height) / th)};
    textured_quad(kind, TextureKey::gui_page(s.page), x, x + width, y, y + height, uv, colour);
}

// Transforms two opposite corners only, which is enough while the transform just moves and scales.
// Later changes to the transform do not move a clip already pushed.
void GuiDrawList::push_clip_rect(std::int32_t x0, std::int32_t y0, std::int32_t x1,
                                 std::int32_t y1) {
    const Point p0 = transform_.apply(f(x0), f(y0));
    const Point p1 = transform_.apply(f(x1), f(y1));
    const PixelRect rect{sat(std::floor(p0[0])), sat(std::floor(p0[1])),
                         sat(std::floor(static_cast<double>(p1[0]) - p0[0])),
                         sat(std::floor(static_cast<double>(p1[1]) - p0[1]))};
    // The outermost clip is cut to the GUI's own area. The intersection is computed before
    // push_back() can reallocate, so the reference into clips_ is still valid when read.
    const PixelRect& base = clips_.empty() ? bounds_ : clips_.back();
    // A clip with no overlap is pushed as an empty rectangle, not left out: the matching pop still
    // finds its entry, and what is drawn meanwhile gets no bounds.
    clips_.push_back(intersect(rect, base).value_or(PixelRect{}));
}

void GuiDrawList::pop_clip_rect() {
    if (!clips_.empty()) clips_.pop_back();
}

// Saves a copy and leaves the current transform in force, so later moves and scales build on it
// until the pop.
void GuiDrawList::push_transform() {
    transforms_.push_back(transform_);
}

void GuiDrawList::pop_transform() {
    // A pop without a push keeps the current transform.
    if (transforms_.empty()) return;
    transform_ = transforms_.back();
    transforms_.pop_back();
}

// The offset goes through the current scale first, so it counts in local units: from the identity,
// scale(2) then translate(3, 0) moves by 6, while the opposite order moves by 3.
void GuiDrawList::translate(float dx, float dy) {
    transform_.m4 += transform_.m0 * dx + transform_.m2 * dy;
    transform_.m5 += transform_.m1 * dx + transform_.m3 * dy;
}

// m4 and m5 stay as they are, so scaling is about the current local origin, not the window's
// corner.
void GuiDrawList::scale(float factor) {
    transform_.m0 *= factor;
    transform_.m1 *= factor;
    transform_.m2 *= factor;
    transform_.m3 *= factor;
}

// Opens a new root layer and makes it current. Layers are referred to by index, which stays valid
// when the vector grows.
void GuiDrawList::new_batch() {
    store_.layers.emplace_back();
    const std::size_t index = store_.layers.size() - 1;
    store_.roots.push_back(index);
    store_.current = index;
    // Only the first batch sets the split, as its position in roots; later ones leave it alone.
    if (!store_.split) store_.split = store_.roots.size() - 1;
}

// Lays the glyphs out at untransformed coordinates and stores the transform with them; only the
// bounds are transformed here.
void GuiDrawList::text(std::span<const StyledChar> chars, std::int32_t x, std::int32_t y,
                       std::uint32_t colour, bool shadow) {
    // The top byte is alpha, and zero alpha draws nothing: 0x00FFFFFF is skipped, so callers must
    // give an alpha, as in 0xFFFFFFFF.
    if (colour < 0x01000000u || fonts_.fonts == nullptr) return;
    TextRecord record;
    record.layout = layout_text_glyphs(fonts_, chars, f(x), f(y), colour, shadow, false, 0);
    // These flags are only ever raised here, so one such text marks the whole store.
    if (record.layout.glyphs_added) store_.glyphs_added = true;
    if (record.layout.obfuscated) store_.animated = true;
    record.transform = transform_;
    // The layout's box is widened to whole units before the transform. Text whose box is missing
    // or empty is still pushed, with its clip alone.
    if (const auto& b = record.layout.bounds; b && b->x0 < b->x1 && b->y0 < b->y1) {
        const float x0 = f(sat(std::floor(b->x0))), y0 = f(sat(std::floor(b->y0)));
        const float x1 = f(sat(std::ceil(b->x1))), y1 = f(sat(std::ceil(b->y1)));
        const std::array<Point, 4> corners{transform_.apply(x0, y0), transform_.apply(x0, y1),
                                           transform_.apply(x1, y1), transform_.apply(x1, y0)};
        DrawItem boxed;
        box_and_clip(corners, boxed);
        record.clip = boxed.clip;
        record.bounds = boxed.bounds;
    } else {
        record.clip = clip();
    }
    push_text_record(store_, std::move(record));
}

void GuiDrawList::plain_text(std::string_view text_value, std::int32_t x, std::int32_t y,
                             std::uint32_t colour, bool shadow) {
    const std::vector<StyledChar> chars = text_runs_from_str(text_value);
    text(chars, x, y, colour, shadow);
}

// Four strips one unit thick, inside the rectangle. The sides leave out the top and bottom rows,
// so a translucent colour is not blended twice in the corners: at height 5 they cover y + 1 to y +
// 4.
void GuiDrawList::outline(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                          std::uint32_t colour) {
    const auto kind = GuiPipeline::Plain;
    quad(kind, x + width, y + 1, x, y, colour, colour);
    quad(kind, x + width, y + height, x, y + height - 1, colour, colour);
    quad(kind, x + 1, y + height - 1, x, y + 1, colour, colour);
    quad(kind, x + width, y + height - 1, x + width - 1, y + 1, colour, colour);
}

// An icon covers 16 x 16 local units. One wholly outside the clip is dropped here, unlike text,
// which is pushed even without bounds.
void GuiDrawList::item(UvRect icon, std::int32_t x, std::int32_t y) {
    const std::array<Point, 4> corners{
        transform_.apply(f(x), f(y)), transform_.apply(f(x) + 16, f(y)),
        transform_.apply(f(x), f(y) + 16), transform_.apply(f(x) + 16, f(y) + 16)};
    DrawItem boxed;
    box_and_clip(corners, boxed);
    if (!boxed.bounds) return;
    IconRecord record;
    record.clip = boxed.clip;
    record.bounds = boxed.bounds;
    record.u0 = icon.u0;
    record.u1 = icon.u1;
    record.v0 = icon.v0;
    record.v1 = icon.v1;
    record.transform = transform_;
    record.x = x;
    record.y = y;
    push_icon_record(store_, std::move(record));
}

void GuiDrawList::item_decorations(std::uint32_t count, std::optional<DurabilityBar> bar,
                                   std::int32_t x, std::int32_t y) {
    if (bar) {
        // The black backing is 13 wide and 2 high; the coloured bar takes its upper row, so a
        // bar->width of 13 spans it fully.
        quad(GuiPipeline::Plain, x + 15, y + 15, x + 2, y + 13, 0xFF000000u, 0xFF000000u);
        // Alpha is forced to opaque, so the bar's colour may come without one.
        const std::uint32_t c = bar->colour | 0xFF000000u;
        quad(GuiPipeline::Plain, x + 2 + bar->width, y + 14, x + 2, y + 13, c, c);
    }
    // A single item shows no number, but a count of 0 is drawn as "0".
    if (count != 1 && fonts_.fonts != nullptr) {
        const std::string digits = std::to_string(count);
        const std::int32_t width = text_width(fonts_, digits);
        // Right-aligned to x + 17 whatever the number of digits: a text 12 wide starts at x + 5.
        plain_text(digits, x + 17 - width, y + 9, 0xFFFFFFFFu, true);
    }
}

}  // namespace client::gui
