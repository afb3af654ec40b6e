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

float centre_distance(const std::array<QuadVertex, 4>& c) {
    const float mx = (c[0].x + c[1].x + c[2].x + c[3].x) / 4;
    const float my = (c[0].y + c[1].y + c[2].y + c[3].y) / 4;
    const float mz = (c[0].z + c[1].z + c[2].z + c[3].z) / 4;
    return mx * mx + my * my + mz * mz;
}

void sort_farthest_first(std::vector<WorldTextQuad>& quads) {
    std::stable_sort(
        quads.begin(), quads.end(), [](const WorldTextQuad& a, const WorldTextQuad& b) {
            return platform::total_order_key(a.distance) > platform::total_order_key(b.distance);
        });
}

}  // namespace

void push_world_text_quad(const Mat4& view, bool see_through, std::vector<WorldTextBatch>& batches,
                          const TextureKey& texture, const QuadCorners& corners, float z,
                          std::uint32_t colour) {
    WorldTextQuad q;
    for (std::size_t i = 0; i < 4; ++i) {
        const auto p = map_point(view, corners[i].x, corners[i].y, z);
        q.quad.corners[i] = {p[0], p[1], p[2], corners[i].u, corners[i].v};
    }
    q.distance = centre_distance(q.quad.corners);
    q.quad.material = texture;
    q.quad.colour = colour;
    q.quad.kind = see_through ? WorldQuadKind::SeeThroughText : WorldQuadKind::Text;
    for (WorldTextBatch& batch : batches) {
        if (batch.see_through == see_through && batch.texture == texture) {
            batch.quads.push_back(std::move(q));
            return;
        }
    }
    batches.push_back({see_through, texture, {}});
    batches.back().quads.push_back(std::move(q));
}

std::vector<WorldQuad> layout_world_text(GuiTextState& text,
                                         std::span<const WorldTextEntry> entries,
                                         TextureForGlyph texture_for_glyph) {
    // A half turn about y as f32 computes it, then text pixels of 1/40 block
    // with y downwards.
    constexpr float sin_pi = 8.742278e-8f;
    const Mat4 rotation{{-1, 0, sin_pi, 0, 0, 1, 0, 0, -sin_pi, 0, -1, 0, 0, 0, 0, 1}};
    const Mat4 scale = Mat4::scaling(-0.025f, -0.025f, -0.025f);
    std::vector<WorldTextQuad> backgrounds;
    std::vector<WorldTextBatch> batches;
    for (const WorldTextEntry& e : entries) {
        const float n = static_cast<float>(e.lines.size());
        const float width = static_cast<float>(e.width);
        const Mat4 t =
            e.transform * rotation * scale * Mat4::translation(1 - width / 2, 1 - 10 * n, 0);
        const bool see_through = (e.flags & 0x02) != 0;
        const std::uint32_t panel = (e.flags & 0x04) != 0 ? 0x3F000000u : e.background;
        if (panel != 0) {
            WorldTextQuad q;
            const std::array<std::array<float, 2>, 4> corners{
                {{-1, -1}, {-1, 10 * n - 1}, {width, 10 * n - 1}, {width, -1}}};
            for (std::size_t i = 0; i < 4; ++i) {
                const auto p = map_point(t, corners[i][0], corners[i][1], -0.01f);
                q.quad.corners[i] = {p[0], p[1], p[2], 0, 0};
            }
            q.distance = centre_distance(q.quad.corners);
            q.quad.colour = panel;
            q.quad.kind =
                see_through ? WorldQuadKind::SeeThroughBackground : WorldQuadKind::Background;
            backgrounds.push_back(std::move(q));
        }
        const std::uint32_t colour = (std::uint32_t{e.text_opacity} << 24) | 0x00FFFFFFu;
        for (std::size_t i = 0; i < e.lines.size(); ++i) {
            const WorldTextLine& line = e.lines[i];
            const float lw = static_cast<float>(line.width);
            const float x = (e.flags & 0x08) != 0   ? 0.0f
                            : (e.flags & 0x10) != 0 ? width - lw
                                                    : width / 2 - lw / 2;
            const TextLayout layout = layout_text_glyphs(text.font_context(), line.chars, x,
                                                         10.0f * static_cast<float>(i), colour,
                                                         (e.flags & 0x01) != 0, false, 0);
            for (const GlyphQuad& glyph : layout.glyphs) {
                const TextureKey material = texture_for_glyph(glyph);
                auto sink = [&](const QuadCorners& c, float z, std::uint32_t colour_of_quad) {
                    push_world_text_quad(t, see_through, batches, material, c, z, colour_of_quad);
                };
                emit_glyph_quads(glyph, false, sink);
            }
            for (const EffectRect& bar : layout.effects) {
                const TextureKey material =
                    TextureKey::font_page(static_cast<std::uint16_t>(bar.white.page));
                auto sink = [&](const QuadCorners& c, float z, std::uint32_t colour_of_quad) {
                    push_world_text_quad(t, see_through, batches, material, c, z, colour_of_quad);
                };
                emit_effect_quad(bar, sink);
            }
        }
    }
    sort_farthest_first(backgrounds);
    std::vector<WorldQuad> out;
    for (WorldTextQuad& q : backgrounds) out.push_back(std::move(q.quad));
    for (WorldTextBatch& batch : batches) {
        if (!batch.see_through) sort_farthest_first(batch.quads);
        for (WorldTextQuad& q : batch.quads) out.push_back(std::move(q.quad));
    }
    return out;
}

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
