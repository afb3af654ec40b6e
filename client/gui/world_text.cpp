/*
 * Turns texts into world quads in two stages. The first lays out a text's lines as glyph and bar
 * quads in its own pixels; the second moves them through the text's matrix and files them by
 * see-through flag and texture. A placer is used as begin, one place per text, then finish, which
 * sorts and appends the result. Panels are kept in a list of their own so that they can come out
 * before any glyph.
 */
#include "client/gui/world_text.hpp"

#include "platform/base/numeric.hpp"

#include <algorithm>
#include <cstring>

namespace client::gui {

namespace {

std::array<float, 3> map_point(const Mat4& m, float x, float y, float z) {
    const render::Float3 p = m.transform_point({x, y, z});
    return {p.x, p.y, p.z};
}

// The squared length of the corners' average. Positions are relative to the camera, so this orders
// quads by distance without a square root.
float centre_distance(const std::array<QuadVertex, 4>& c) {
    const float mx = (c[0].x + c[1].x + c[2].x + c[3].x) / 4;
    const float my = (c[0].y + c[1].y + c[2].y + c[3].y) / 4;
    const float mz = (c[0].z + c[1].z + c[2].z + c[3].z) / 4;
    return mx * mx + my * my + mz * mz;
}

// Quads at one distance keep their order of filing (a stable sort would
// want a buffer of its own every frame).
void sort_farthest_first(std::span<WorldTextQuad> quads) {
    // The keys stand in for the floats because a NaN compared directly would break the strict weak
    // ordering std::sort relies on.
    std::sort(quads.begin(), quads.end(), [](const WorldTextQuad& a, const WorldTextQuad& b) {
        const auto ka = platform::total_order_key(a.distance);
        const auto kb = platform::total_order_key(b.distance);
        return ka != kb ? ka > kb : a.order < b.order;
    });
}

WorldTextQuad placed_quad(const Mat4& view, bool see_through, const TextureKey& texture,
                          const QuadCorners& corners, float z, std::uint32_t colour) {
    WorldTextQuad q;
    for (std::size_t i = 0; i < 4; ++i) {
        const auto p = map_point(view, corners[i].x, corners[i].y, z);
        q.quad.corners[i] = {p[0], p[1], p[2], corners[i].u, corners[i].v};
    }
    q.distance = centre_distance(q.quad.corners);
    q.quad.material = texture;
    q.quad.colour = colour;
    q.quad.kind = see_through ? WorldQuadKind::SeeThroughText : WorldQuadKind::Text;
    return q;
}

}  // namespace

// Overwrites what out held, so one WorldTextGlyphs can serve text after text and keep its storage.
void layout_world_text_glyphs(GuiTextState& text, const WorldTextEntry& e,
                              TextureForGlyph texture_for_glyph, WorldTextGlyphs& out) {
    out.quads.clear();
    out.obfuscated = false;
    const float width = static_cast<float>(e.width);
    // The opacity becomes the alpha byte over white: 0x80 gives 0x80FFFFFF.
    const std::uint32_t colour = (std::uint32_t{e.text_opacity} << 24) | 0x00FFFFFFu;
    for (std::size_t i = 0; i < e.lines.size(); ++i) {
        const WorldTextLine& line = e.lines[i];
        const float lw = static_cast<float>(line.width);
        // Left wins when both alignment flags are set, and neither means centred. For a text 100
        // wide and a line of 40, x is 0 on the left, 60 on the right and 30 in the centre.
        const float x = (e.flags & 0x08) != 0   ? 0.0f
                        : (e.flags & 0x10) != 0 ? width - lw
                                                : width / 2 - lw / 2;
        // Lines stand 10 pixels apart, the same step that place uses for the panel's height.
        const TextLayout layout =
            layout_text_glyphs(text.font_context(), line.chars, x, 10.0f * static_cast<float>(i),
                               colour, (e.flags & 0x01) != 0, false, 0);
        out.obfuscated = out.obfuscated || layout.obfuscated;
        for (const GlyphQuad& glyph : layout.glyphs) {
            const TextureKey material = texture_for_glyph(glyph);
            auto sink = [&](const QuadCorners& c, float z, std::uint32_t colour_of_quad) {
                out.quads.push_back({material, c, z, colour_of_quad});
            };
            emit_glyph_quads(glyph, false, sink);
        }
        for (const EffectRect& bar : layout.effects) {
            // A bar takes the font page of its white texel, so it can share a batch with the
            // glyphs of that page.
            const TextureKey material =
                TextureKey::font_page(static_cast<std::uint16_t>(bar.white.page));
            auto sink = [&](const QuadCorners& c, float z, std::uint32_t colour_of_quad) {
                out.quads.push_back({material, c, z, colour_of_quad});
            };
            emit_effect_quad(bar, sink);
        }
    }
}

void WorldTextPlacer::begin() {
    backgrounds_.clear();
    // Batches past batches_used_ are already empty, so only the used ones need clearing. Clearing
    // keeps their capacity for the next frame.
    for (std::size_t i = 0; i < batches_used_; ++i) batches_[i].quads.clear();
    batches_used_ = 0;
    filed_ = 0;
}

void WorldTextPlacer::file(const Mat4& view, bool see_through, const TextureKey& texture,
                           const QuadCorners& corners, float z, std::uint32_t colour) {
    WorldTextQuad q = placed_quad(view, see_through, texture, corners, z, colour);
    q.order = filed_++;
    // A batch is identified by both the see-through flag and the texture. The search is linear
    // over the batches in use.
    for (std::size_t i = 0; i < batches_used_; ++i) {
        WorldTextBatch& batch = batches_[i];
        if (batch.see_through == see_through && batch.texture == texture) {
            batch.quads.push_back(std::move(q));
            return;
        }
    }
    // A batch left from an earlier frame is taken over before the list grows; its flag and texture
    // are overwritten below.
    if (batches_used_ == batches_.size()) batches_.emplace_back();
    WorldTextBatch& batch = batches_[batches_used_++];
    batch.see_through = see_through;
    batch.texture = texture;
    batch.quads.push_back(std::move(q));
}

void WorldTextPlacer::place(const WorldTextPlacement& e, std::span<const LocalTextQuad> glyphs) {
    // A half turn about y as f32 computes it, then text pixels of 1/40 block
    // with y downwards.
    constexpr float sin_pi = 8.742278e-8f;
    const Mat4 rotation{{-1, 0, sin_pi, 0, 0, 1, 0, 0, -sin_pi, 0, -1, 0, 0, 0, 0, 1}};
    const Mat4 scale = Mat4::scaling(-0.025f, -0.025f, -0.025f);
    const float n = static_cast<float>(e.lines);
    const float width = static_cast<float>(e.width);
    // The rightmost factor acts first: the shift is in text pixels, then come scale, half turn and
    // the text's own transform. With width 40 and 2 lines the shift is (-19, -19), so the panel's
    // lower edge at y 19 lands on 0 and the text rises from the transform's origin.
    const Mat4 t = e.transform * rotation * scale * Mat4::translation(1 - width / 2, 1 - 10 * n, 0);
    const bool see_through = (e.flags & 0x02) != 0;
    // The default-background flag overrides the entry's colour with black at alpha 63 of 255. A
    // panel colour of 0 files no panel.
    const std::uint32_t panel = (e.flags & 0x04) != 0 ? 0x3F000000u : e.background;
    if (panel != 0) {
        WorldTextQuad q;
        const std::array<std::array<float, 2>, 4> corners{
            {{-1, -1}, {-1, 10 * n - 1}, {width, 10 * n - 1}, {width, -1}}};
        for (std::size_t i = 0; i < 4; ++i) {
            // The small z offset keeps the panel off the depth of glyphs lying at z 0.
            const auto p = map_point(t, corners[i][0], corners[i][1], -0.01f);
            q.quad.corners[i] = {p[0], p[1], p[2], 0, 0};
        }
        q.distance = centre_distance(q.quad.corners);
        q.quad.colour = panel;
        q.quad.kind = see_through ? WorldQuadKind::SeeThroughBackground : WorldQuadKind::Background;
        // Panels are numbered apart from the glyph quads, since they are sorted only among
        // themselves.
        q.order = static_cast<std::uint32_t>(backgrounds_.size());
        backgrounds_.push_back(std::move(q));
    }
    for (const LocalTextQuad& g : glyphs)
        file(t, see_through, g.material, g.corners, g.z, g.colour);
}

void WorldTextPlacer::finish(std::vector<WorldQuad>& out) {
    sort_farthest_first(backgrounds_);
    for (WorldTextQuad& q : backgrounds_) out.push_back(q.quad);
    // Batches come out in the order they were first filed. Sorting happens within a batch and not
    // across batches, so each texture stays in one run; see-through batches keep their filing
    // order.
    for (std::size_t i = 0; i < batches_used_; ++i) {
        WorldTextBatch& batch = batches_[i];
        if (!batch.see_through) sort_farthest_first(batch.quads);
        for (WorldTextQuad& q : batch.quads) out.push_back(q.quad);
    }
}

std::vector<WorldQuad> layout_world_text(GuiTextState& text,
                                         std::span<const WorldTextEntry> entries,
                                         TextureForGlyph texture_for_glyph) {
    WorldTextPlacer placer;
    placer.begin();
    WorldTextGlyphs glyphs;
    for (const WorldTextEntry& e : entries) {
        layout_world_text_glyphs(text, e, texture_for_glyph, glyphs);
        placer.place({e.transform, e.background, e.flags, e.lines.size(), e.width}, glyphs.quads);
    }
    std::vector<WorldQuad> out;
    placer.finish(out);
    return out;
}

// The quads keep their input order; nothing is sorted again for the new positions.
std::vector<WorldQuad> transform_world_quads(std::span<const WorldQuad> quads, const Mat4& matrix) {
    std::vector<WorldQuad> out;
    out.reserve(quads.size());
    for (const WorldQuad& q : quads) {
        WorldQuad copy = q;
        copy.corners = transform_quad_vertices(q.corners, matrix);
        copy.kind = WorldQuadKind::SeeThroughText;
        out.push_back(std::move(copy));
    }
    return out;
}

}  // namespace client::gui
