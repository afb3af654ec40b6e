/*
 * Turns name tag requests into world quads, frame by frame. prepare_name_tags comes first, since
 * it stores the rotation and decides whether the cached labels survive; cached_text_layout then
 * lays out a label if needed and adds an instance that refers to it by index; name_tag_world_quads
 * joins instances with labels and empties the instances. Label quads stay in layout pixels, so a
 * moving camera or player costs only new axes and positions.
 */
#include "client/gui/name_tags.hpp"

#include "client/gui/scoreboard.hpp"

#include "platform/base/numeric.hpp"

#include <algorithm>
#include <cmath>

namespace client::gui {

NameTagLabel::NameTagLabel() = default;
NameTagLabel::NameTagLabel(const NameTagLabel&) = default;
NameTagLabel& NameTagLabel::operator=(const NameTagLabel&) = default;
NameTagLabel::NameTagLabel(NameTagLabel&&) noexcept = default;
NameTagLabel& NameTagLabel::operator=(NameTagLabel&&) noexcept = default;
NameTagLabel::~NameTagLabel() = default;

namespace {

// The top byte is alpha: 0x80 is 128 of 255, about half, and 0x3F is 63 of 255, about a quarter.
constexpr std::uint32_t see_through_colour = 0x80FFFFFFu;
constexpr std::uint32_t see_through_background = 0x3F000000u;
// World units per layout pixel, so 40 pixels span one unit.
constexpr float label_pixel = 0.025f;

WorldQuad quad_of(const TextureKey& key, const QuadCorners& c, float z, std::uint32_t colour) {
    WorldQuad q;
    q.material = key;
    for (std::size_t i = 0; i < 4; ++i) q.corners[i] = {c[i].x, c[i].y, z, c[i].u, c[i].v};
    q.colour = colour;
    return q;
}

// The objects of the characters' styles need their textures before layout.
void register_object_textures(std::span<const StyledChar> chars, TextureRegistry& registry) {
    // Compares addresses, not values: neighbouring characters that share one style register its
    // object once, while an object met again after a different one is registered again.
    const client_net::TextObject* last = nullptr;
    for (const StyledChar& c : chars) {
        const auto& object = c.style->object;
        if (!object || &*object == last) continue;
        last = &*object;
        if (const auto* sprite = std::get_if<client_net::text_object::AtlasSprite>(&*object))
            registry.register_texture(
                registry.texture_id_for_sprite(sprite->atlas, sprite->sprite));
        else
            registry.register_player_skin(
                std::get<client_net::text_object::Player>(*object).profile);
    }
}

}  // namespace

std::uint64_t scoreboard_stamp(const HudScoreboard& scoreboard) {
    return scoreboard.stamp;
}

void prepare_name_tags(NameTagState& state, std::array<float, 4> rotation,
                       const std::optional<std::string>& local_player,
                       std::uint64_t scoreboard_stamp, std::uint64_t texture_stamp) {
    state.rotation = rotation;
    // Instances go even when the labels are kept, because their axes and positions hold for one
    // frame only.
    state.instances.clear();
    // An unset key matches nothing, so the first call always falls through and sets it; the labels
    // read the viewer's name from it later.
    if (state.key && state.key->local_player == local_player &&
        state.key->scoreboard_stamp == scoreboard_stamp &&
        state.key->texture_stamp == texture_stamp)
        return;
    // Index and labels must be cleared together, as the index holds positions in the label list.
    // No instance can keep an old position, since the instances are already empty.
    state.label_index.clear();
    state.labels.clear();
    state.key = NameTagCacheKey{local_player, scoreboard_stamp, texture_stamp};
}

std::vector<WorldQuad> label_quads(const TextLayout& layout, TextureRegistry* registry) {
    std::vector<WorldQuad> out;
    out.reserve(layout.glyphs.size() + 1);
    // The key is captured by value because callers pass temporaries that are gone before the sink
    // runs.
    auto sink_for = [&](const TextureKey& key) {
        return [&out, key](const QuadCorners& c, float z, std::uint32_t colour) {
            out.push_back(quad_of(key, c, z, colour));
        };
    };
    // The background samples the white spot of a font page, so it is a textured quad like the
    // glyphs and needs no material of its own.
    if (layout.background) {
        auto sink = sink_for(
            TextureKey::font_page(static_cast<std::uint16_t>(layout.background->white.page)));
        emit_effect_quad(*layout.background, sink);
    }
    for (const GlyphQuad& glyph : layout.glyphs) {
        auto sink = sink_for(glyph_texture_key(glyph, registry));
        emit_glyph_quads(glyph, false, sink);
    }
    for (const EffectRect& bar : layout.effects) {
        auto sink = sink_for(TextureKey::font_page(static_cast<std::uint16_t>(bar.white.page)));
        emit_effect_quad(bar, sink);
    }
    return out;
}

void cached_text_layout(NameTagState& state, NameTagText context, const NameTagRequest& request,
                        bool show_teamless) {
    // Visibility is worked out once, when a name is first requested, and kept with the label until
    // prepare_name_tags drops it.
    std::size_t index;
    if (const auto it = state.label_index.find(request.name); it != state.label_index.end()) {
        index = it->second;
    } else {
        const std::optional<std::string> viewer =
            state.key ? state.key->local_player : std::nullopt;
        NameTagLabel label;
        label.visibility = name_tag_visible(context.scoreboard, request.name, viewer);
        index = state.labels.size();
        state.labels.push_back(std::move(label));
        state.label_index.emplace(std::string(request.name), index);
    }
    NameTagLabel& label = state.labels[index];
    // A normal request shows visibility 1, and 2 only with show_teamless; the local player and
    // marked players need 1. A teamless name with show_teamless off therefore gets no instance.
    const bool shown = request.normal
                           ? label.visibility == 1 || (label.visibility == 2 && show_teamless)
                           : label.visibility == 1;
    // Leaving before the layout means a hidden label costs just the lookup.
    if (!shown) return;

    if (!label.see_through_quads || label.refresh) {
        const HudText name = team_styled_name(context.scoreboard, request.name,
                                              literal_text(std::string(request.name)));
        const std::vector<StyledChar> chars = text_runs(context.text, name);
        if (context.registry != nullptr) register_object_textures(chars, *context.registry);
        const FontContext fonts = context.text.font_context();
        // Negative zero is the exact neutral start for a float sum: adding any x to it gives x,
        // even when x is itself -0.
        float width = -0.0f;
        for (const StyledChar& c : chars) width += glyph_advance(fonts, c.style, c.ch);
        // Centres the text on local x = 0 by whole pixels: a width of 37.2 rounds up to 38 and the
        // text starts at -19.
        const float offset =
            static_cast<float>(platform::saturating_cast<std::int32_t>(std::ceil(width))) * -0.5f;
        // Both layouts use the same characters and offset, so the two looks cover each other
        // exactly; they differ in colour and background.
        const TextLayout see = layout_text_glyphs(fonts, chars, offset, 0, see_through_colour,
                                                  false, false, see_through_background);
        const TextLayout normal =
            layout_text_glyphs(fonts, chars, offset, 0, 0xFFFFFFFFu, false, false, 0);
        label.see_through_quads = label_quads(see, context.registry);
        label.normal_quads = label_quads(normal, context.registry);
        // One flag serves both looks, since they come from the same characters.
        label.refresh = see.obfuscated;
        ++state.layouts;
    }

    // The columns of the rotation matrix of a unit quaternion. Identity (0, 0, 0, 1) gives the
    // plain x, y and z axes; (0, 1, 0, 0), a half turn about y, gives (-1, 0, 0), (0, 1, 0) and
    // (0, 0, -1).
    const auto [x, y, z, w] = state.rotation;
    const std::array<float, 3> c0{1 - 2 * (y * y + z * z), 2 * (x * y + w * z),
                                  2 * (x * z - w * y)};
    const std::array<float, 3> c1{2 * (x * y - w * z), 1 - 2 * (x * x + z * z),
                                  2 * (y * z + w * x)};
    const std::array<float, 3> c2{2 * (x * z + w * y), 2 * (y * z - w * x),
                                  1 - 2 * (x * x + y * y)};
    auto axis = [](const std::array<float, 3>& c, float s) {
        return std::array<float, 4>{c[0] * s, c[1] * s, c[2] * s, c[2] * s};
    };
    const auto& p = request.position;
    // The y axis is negated because layout y grows downwards: unrotated, local (10, 8) lands 0.25
    // right of and 0.2 below the anchor. The label is stored by index, which stays valid when the
    // label list grows.
    state.instances.push_back({axis(c0, label_pixel),
                               axis(c1, -label_pixel),
                               axis(c2, label_pixel),
                               {p[0], p[1], p[2], p[2]},
                               index,
                               request.distance_sq,
                               request.crouching});
}

void append_instance_label_quads(std::span<const WorldQuad> quads, const NameTagInstance& in,
                                 WorldQuadKind layer, const TextureKey* only,
                                 std::vector<WorldQuad>& out) {
    for (const WorldQuad& q : quads) {
        if (only != nullptr && !(q.material == *only)) continue;
        // Works on a copy, as the cached quads are reused by later frames and by both layers.
        WorldQuad placed = q;
        for (QuadVertex& v : placed.corners) {
            // All three coordinates are read before the first is overwritten, since each result
            // needs all of them.
            const float lx = v.x, ly = v.y, lz = v.z;
            v.x = in.axis_x[0] * lx + in.axis_y[0] * ly + in.axis_z[0] * lz + in.position[0];
            v.y = in.axis_x[1] * lx + in.axis_y[1] * ly + in.axis_z[1] * lz + in.position[1];
            v.z = in.axis_x[2] * lx + in.axis_y[2] * ly + in.axis_z[2] * lz + in.position[2];
        }
        placed.kind = layer;
        out.push_back(std::move(placed));
    }
}

void name_tag_world_quads(NameTagState& state, std::vector<WorldQuad>& out) {
    // Reuses the state's buffer. Its pointers lead into the instance list, so they hold only until
    // that list is emptied at the end of this call.
    std::vector<const NameTagInstance*>& standing = state.standing;
    standing.clear();
    for (const NameTagInstance& in : state.instances)
        if (!in.crouching) standing.push_back(&in);
    // Farthest first; tags at one distance keep their order, by their place
    // in the list (a stable sort would want a buffer of its own).
    std::sort(standing.begin(), standing.end(), [](const auto* a, const auto* b) {
        const auto ka = platform::total_order_key(a->distance_sq);
        const auto kb = platform::total_order_key(b->distance_sq);
        return ka != kb ? ka > kb : a < b;
    });
    for (const NameTagInstance* in : standing) {
        const NameTagLabel& label = state.labels[in->label];
        if (label.see_through_quads)
            append_instance_label_quads(*label.see_through_quads, *in,
                                        WorldQuadKind::SeeThroughText, nullptr, out);
    }
    // Picks the look for the second pass: a crouching tag, left out of the first pass, uses its
    // see-through quads here, but as PlainText. Null means the label has no layout.
    auto chosen = [&](const NameTagInstance& in) -> const std::vector<WorldQuad>* {
        const NameTagLabel& label = state.labels[in.label];
        if (!label.see_through_quads) return nullptr;
        return in.crouching ? &*label.see_through_quads : &label.normal_quads;
    };
    // Collects each texture once, in order of first use.
    std::vector<TextureKey>& keys = state.keys;
    keys.clear();
    for (const NameTagInstance& in : state.instances)
        if (const auto* quads = chosen(in))
            for (const WorldQuad& q : *quads)
                if (std::find(keys.begin(), keys.end(), q.material) == keys.end())
                    keys.push_back(q.material);
    // One sweep per texture puts quads of the same texture next to each other in the output;
    // within a texture, tags keep their request order.
    for (const TextureKey& key : keys)
        for (const NameTagInstance& in : state.instances)
            if (const auto* quads = chosen(in))
                append_instance_label_quads(*quads, in, WorldQuadKind::PlainText, &key, out);
    state.instances.clear();
}

}  // namespace client::gui
