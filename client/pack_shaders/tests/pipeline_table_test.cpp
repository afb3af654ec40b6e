/*
 * Checks how a pack's pipeline id becomes GPU state: the vertex layout behind a format name, the
 * row of shader, samplers, blend, depth and defines behind an id, and the depth and blend
 * descriptors made from such a row. Expected layouts are mostly built by helpers that read the
 * format's own name, so a wrong offset shows up without a second table to maintain. The row checks
 * rest on the layout checks, because they work out samplers, light and depth from the attribute
 * locations that a row's format yields. The tests share no mutable state and can run in any order.
 */
#include "client/pack_shaders/pipeline_table.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

namespace client::shaders {
namespace {

using platform::gpu::VertexAttribute;
using F = platform::gpu::VertexFormat;

// An unknown name records a failure and yields an empty layout, so the calling test carries on to
// its own comparison instead of reading through an empty result.
VertexLayout layout_of(std::string_view name) {
    auto elements = vertex_format_by_name(name);
    EXPECT_TRUE(elements) << name;
    return elements ? vertex_format_elements(*elements) : VertexLayout{};
}

struct Attr {
    F format;
    std::uint64_t offset;
    std::uint32_t location;
};

// The stride is passed in and not summed from the attributes, so a layout whose stride also covers
// an element without an attribute can be described.
VertexLayout expected(std::vector<Attr> attrs, std::uint64_t stride) {
    VertexLayout out;
    for (const Attr& a : attrs) out.attributes.push_back({a.format, a.offset, a.location});
    out.stride = stride;
    return out;
}

// A format's name spells its elements in order: each word is one attribute
// of a known size and location, packed one after another.
VertexLayout spelled(std::string_view name) {
    struct Word {
        std::string_view word;
        F format;
        std::uint64_t size;
        std::uint32_t location;
    };
    // No word here is the start of another, so at most one matches at any position. The search
    // does not stop at a hit, so if a new word began with an existing one, the later of the two in
    // this list would win.
    const Word words[] = {
        {"POSITION", F::Float32x3, 12, 0}, {"COLOR", F::Unorm8x4, 4, 1},
        {"TEX", F::Float32x2, 8, 2},       {"OVERLAY", F::Sint16x2, 4, 3},
        {"LIGHTMAP", F::Sint16x2, 4, 4},   {"NORMAL", F::Snorm8x4, 4, 5},
        {"LINE_WIDTH", F::Float32, 4, 6},
    };
    VertexLayout out;
    // For POSITION_TEX, POSITION becomes an attribute at offset 0 and raises the stride to 12, the
    // underscore is dropped, and TEX lands at offset 12, location 2, leaving a stride of 20.
    while (!name.empty()) {
        const Word* hit = nullptr;
        for (const Word& w : words)
            if (name.starts_with(w.word)) hit = &w;
        EXPECT_NE(hit, nullptr) << name;
        // EXPECT_NE only records the failure, so this return is what keeps the null pointer from
        // being read below.
        if (hit == nullptr) return {};
        // The stride so far doubles as the offset of the next attribute, so the push has to come
        // before the addition.
        out.attributes.push_back({hit->format, out.stride, hit->location});
        out.stride += hit->size;
        name.remove_prefix(hit->word.size());
        // Only a separator after a whole word is dropped here. The underscore inside LINE_WIDTH is
        // already gone, because that word is matched and removed in one piece.
        if (name.starts_with('_')) name.remove_prefix(1);
    }
    return out;
}

TEST(VertexFormats, EveryFormatIsTheElementsItsNameSpells) {
    for (std::string_view name :
         {"POSITION", "POSITION_COLOR", "POSITION_TEX", "POSITION_TEX_COLOR",
          "POSITION_COLOR_NORMAL", "POSITION_COLOR_LIGHTMAP", "POSITION_COLOR_LINE_WIDTH",
          "POSITION_TEX_COLOR_NORMAL", "POSITION_TEX_LIGHTMAP_COLOR", "POSITION_COLOR_TEX_LIGHTMAP",
          "POSITION_COLOR_NORMAL_LINE_WIDTH"})
        EXPECT_EQ(layout_of(name), spelled(name)) << name;
    // The three named for what they draw.
    EXPECT_EQ(layout_of("BLOCK"), spelled("POSITION_COLOR_TEX_LIGHTMAP"));
    EXPECT_EQ(layout_of("PARTICLE"), spelled("POSITION_TEX_COLOR_LIGHTMAP"));
    EXPECT_EQ(layout_of("ENTITY"), spelled("POSITION_COLOR_TEX_OVERLAY_LIGHTMAP_NORMAL"));
    // 12 + 4 + 8 + 4 + 4 + 4 = 36. The literal pins the total independently of the sizes in the
    // helper's word table.
    EXPECT_EQ(layout_of("ENTITY").stride, 36u);
}

TEST(VertexFormats, NamesMatchExactly) {
    // Lower case, a trailing space, an empty name and a dangling underscore must all miss. The
    // helper above would read the last one as plain POSITION, so the lookup has to be the stricter
    // of the two.
    for (std::string_view name : {"position_color", "POSITION_COLOR ", "", "POSITION_"})
        EXPECT_FALSE(vertex_format_by_name(name)) << name;
}

TEST(VertexFormats, AnElementWithoutALocationStillMovesTheOffset) {
    // Position covers bytes 0 to 11 and Padding 12 to 15, so Color starts at 16 and the stride is
    // 20. Padding has no shader location, so it yields no attribute, yet dropping its four bytes
    // would shift the colour.
    const VertexFormatElement elements[] = {
        {"Position", 12, F::Float32x3}, {"Padding", 4, F::Float32}, {"Color", 4, F::Unorm8x4}};
    EXPECT_EQ(vertex_format_elements(elements),
              expected({{F::Float32x3, 0, 0}, {F::Unorm8x4, 16, 1}}, 20));
    EXPECT_EQ(vertex_attribute_location("Padding"), std::nullopt);
    EXPECT_EQ(vertex_attribute_location("LineWidth"), 6u);
}

// What a row holds follows from what its pipeline draws; each row is checked
// against that rather than against a second copy of the table.
TEST(PipelineTable, EachRowHoldsWhatItsDrawingNeeds) {
    // The GUI's eight layers, in layer order: the three flat-colour ones
    // (2 to 4) send position and colour, the others texture coordinates too.
    const std::string_view gui[] = {"pipeline/gui_text",
                                    "pipeline/gui_text_grayscale",
                                    "pipeline/gui",
                                    "pipeline/gui_invert",
                                    "pipeline/gui_text_highlight",
                                    "pipeline/gui_textured",
                                    "pipeline/gui_textured_premultiplied_alpha",
                                    "pipeline/crosshair"};
    const std::string_view world[] = {"pipeline/text",
                                      "pipeline/text_polygon_offset",
                                      "pipeline/text_see_through",
                                      "pipeline/text_background",
                                      "pipeline/text_background_see_through",
                                      "pipeline/lines",
                                      "pipeline/item_cutout",
                                      "pipeline/item_translucent"};
    const auto has = [](std::string_view id, std::string_view part) {
        return id.find(part) != std::string_view::npos;
    };
    const auto check = [&](std::string_view id, bool in_gui) {
        SCOPED_TRACE(id);
        const auto info = pipeline_shader_info(id);
        // A fatal assertion leaves only the lambda, not the whole test, and it compiles here
        // because the lambda returns nothing.
        ASSERT_TRUE(info);
        EXPECT_EQ(info->vertex_shader, info->fragment_shader);
        EXPECT_TRUE(info->vertex_shader.starts_with("core/"));
        const VertexLayout layout = layout_of(info->vertex_format);
        // Locations identify the kind of data, as in the word table above: 2 is texture
        // coordinates and 4 is the lightmap.
        const auto carries = [&](std::uint32_t location) {
            for (const VertexAttribute& a : layout.attributes)
                if (a.shader_location == location) return true;
            return false;
        };
        // Texture coordinates come with a texture; light from the world's
        // lightmap, bound as the third sampler.
        EXPECT_EQ(info->sampler_count, carries(4) ? 3u : carries(2) ? 1u : 0u);
        // The GUI and see-through text draw over everything; the world's
        // pipelines test and write depth.
        const bool see_through = has(id, "see_through");
        EXPECT_EQ(info->depth.has_value(), !in_gui && !see_through);
        // The expectation before this does not stop the check, so the depth settings are read only
        // when they are present.
        if (info->depth) {
            EXPECT_TRUE(info->depth->depth_write);
        }
        // Light goes with depth testing except for lines, which are depth tested but carry no
        // lightmap coordinates.
        EXPECT_EQ(carries(4), !in_gui && !see_through && id != "pipeline/lines");
        // Lines are the one drawing seen from both sides.
        EXPECT_EQ(info->cull_back_faces, id != "pipeline/lines");
        // None of the listed ids holds two of these words, so the order of the tests does not
        // matter yet. The crosshair has no telling word and is named in full, and ids without a
        // match, such as pipeline/text, expect Alpha.
        const PackBlend blend = has(id, "invert") || id == "pipeline/crosshair" ? PackBlend::Invert
                                : has(id, "highlight")     ? PackBlend::Additive
                                : has(id, "premultiplied") ? PackBlend::Premultiplied
                                : has(id, "cutout")        ? PackBlend::None
                                                           : PackBlend::Alpha;
        EXPECT_EQ(info->blend, blend);
        // The text shader's switches, and the item shader's cut-out alpha.
        std::vector<std::string> flags;
        // Flags are compared as a list, so the order of these pushes is part of the expectation:
        // IS_GUI has to come before IS_GRAYSCALE.
        if (in_gui && info->vertex_shader == "core/text") flags.emplace_back("IS_GUI");
        if (has(id, "grayscale")) flags.emplace_back("IS_GRAYSCALE");
        if (see_through) flags.emplace_back("IS_SEE_THROUGH");
        EXPECT_EQ(info->defines.flags, flags);
        // The cut-out value is tied to the shader and not to the blend mode, so a translucent row
        // that uses core/item needs it as well.
        const bool item = info->vertex_shader == "core/item";
        EXPECT_EQ(info->defines.values,
                  (item ? std::vector<std::pair<std::string, std::string>>{{"ALPHA_CUTOUT", "0.1"}}
                        : std::vector<std::pair<std::string, std::string>>{}));
    };
    for (std::size_t layer = 0; layer < std::size(gui); ++layer) {
        check(gui[layer], true);
        // The index counts from zero, so 2 to 4 are gui, gui_invert and gui_text_highlight.
        // Reordering the array above breaks this range.
        const bool flat = layer >= 2 && layer <= 4;
        EXPECT_EQ(layout_of(pipeline_shader_info(gui[layer])->vertex_format),
                  spelled(flat ? "POSITION_COLOR" : "POSITION_TEX_COLOR"))
            << gui[layer];
    }
    for (std::string_view id : world) check(id, false);
}

TEST(PipelineTable, OnlyTheGameNamespaceOrNoneFindsARow) {
    ASSERT_TRUE(pipeline_shader_info("minecraft:pipeline/text"));
    EXPECT_EQ(pipeline_shader_info("minecraft:pipeline/text")->vertex_format,
              pipeline_shader_info("pipeline/text")->vertex_format);
    // In turn: a foreign namespace, an unknown path, a namespace with nothing after it, and a path
    // without its pipeline/ part.
    for (std::string_view id : {"foo:pipeline/text", "pipeline/nope", "minecraft:", "text"})
        EXPECT_FALSE(pipeline_shader_info(id)) << id;
}

TEST(PipelineTable, DepthStateIsReverseWithTheRowsBias) {
    using platform::gpu::CompareFunction;
    using platform::gpu::TextureFormat;
    const auto offset = depth_stencil_state(
        pipeline_shader_info("pipeline/text_polygon_offset")->depth, TextureFormat::Depth32Float);
    // With reversed depth, nearer fragments hold larger values, so GreaterEqual keeps the nearer
    // one and lets equal depth through. A positive bias therefore moves the offset text towards
    // the viewer.
    EXPECT_EQ(offset.depth_compare, CompareFunction::GreaterEqual);
    EXPECT_TRUE(offset.depth_write_enabled);
    EXPECT_EQ(offset.bias.constant, 10);
    EXPECT_EQ(offset.bias.slope_scale, 1.0f);
    const auto plain = depth_stencil_state(pipeline_shader_info("pipeline/text")->depth,
                                           TextureFormat::Depth32Float);
    EXPECT_EQ(plain.bias.constant, 0);
    // Missing depth settings still produce a full state, one that passes every fragment and writes
    // nothing. This is what lets the GUI and see-through rows draw over what is already there.
    const auto none = depth_stencil_state(std::nullopt, TextureFormat::Depth32Float);
    EXPECT_EQ(none.depth_compare, CompareFunction::Always);
    EXPECT_FALSE(none.depth_write_enabled);
    // Outside the integer range the constant saturates; NaN gives none.
    EXPECT_EQ(depth_stencil_state(DepthSettings{0, 1e20f, true}, TextureFormat::Depth32Float)
                  .bias.constant,
              2147483647);
    // The lowest int is written as a subtraction because 2147483648 does not fit an int, and the
    // minus sign applies only after the literal has its type.
    EXPECT_EQ(depth_stencil_state(DepthSettings{0, -1e20f, true}, TextureFormat::Depth32Float)
                  .bias.constant,
              -2147483647 - 1);
    // NaN compares false with both limits, so a range clamp by itself does not settle it, and
    // converting it to an integer is undefined in C++.
    EXPECT_EQ(
        depth_stencil_state(DepthSettings{0, std::nanf(""), true}, TextureFormat::Depth32Float)
            .bias.constant,
        0);
    // The fraction is cut towards zero: -2.7 becomes -2, where rounding or flooring would make it
    // -3.
    EXPECT_EQ(depth_stencil_state(DepthSettings{0, -2.7f, true}, TextureFormat::Depth32Float)
                  .bias.constant,
              -2);
}

TEST(PipelineTable, BlendCodesGiveTheirFactors) {
    using B = platform::gpu::BlendFactor;
    EXPECT_FALSE(blend_state(PackBlend::None));
    // Alpha and Premultiplied differ only in the colour's source factor, since premultiplied
    // colours arrive already scaled by alpha. Invert computes src * (1 - dst) + dst * (1 - src):
    // white over 0.25 leaves 0.75, while black leaves 0.25 as it was. Its alpha factors, One and
    // Zero, replace the target's alpha with the source's.
    const struct {
        PackBlend blend;
        B colour_src, colour_dst, alpha_src, alpha_dst;
    } table[] = {
        {PackBlend::Alpha, B::SrcAlpha, B::OneMinusSrcAlpha, B::One, B::OneMinusSrcAlpha},
        {PackBlend::Premultiplied, B::One, B::OneMinusSrcAlpha, B::One, B::OneMinusSrcAlpha},
        {PackBlend::Additive, B::One, B::One, B::One, B::One},
        {PackBlend::Invert, B::OneMinusDst, B::OneMinusSrc, B::One, B::Zero},
    };
    for (const auto& row : table) {
        const auto b = blend_state(row.blend);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->color.src_factor, row.colour_src);
        EXPECT_EQ(b->color.dst_factor, row.colour_dst);
        EXPECT_EQ(b->alpha.src_factor, row.alpha_src);
        EXPECT_EQ(b->alpha.dst_factor, row.alpha_dst);
        EXPECT_EQ(b->color.operation, platform::gpu::BlendOperation::Add);
    }
}

}  // namespace
}  // namespace client::shaders
