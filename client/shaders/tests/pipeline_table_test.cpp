/*
 * Compares the vertex format and pipeline tables with rows written out by hand, then checks the
 * depth and blend states derived from them. A format name goes through layout_of() and is compared
 * with a layout from expected(), while a pipeline id goes through pipeline_shader_info(), whose
 * fields are checked one by one. The tests share no state and can run in any order. Loops over
 * rows attach the row's name or id to failures, except the blend loop.
 */
#include "client/shaders/pipeline_table.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

namespace client::shaders {
namespace {

using platform::gpu::VertexAttribute;
using F = platform::gpu::VertexFormat;

// The rows below fill this by position: format, byte offset, shader location. Locations belong to
// the kind of element and not to its place in the vertex, so POSITION_TEX goes from location 0
// straight to 2, because 1 is the colour's.
struct Attr {
    F format;
    std::uint64_t offset;
    std::uint32_t location;
};

// An unknown name is reported with a non-fatal EXPECT, since gtest's ASSERT macros need a function
// returning void. The empty layout returned then keeps the missing optional from being
// dereferenced, and the caller's own comparison goes on.
VertexLayout layout_of(std::string_view name) {
    auto elements = vertex_format_by_name(name);
    EXPECT_TRUE(elements) << name;
    return elements ? vertex_format_elements(*elements) : VertexLayout{};
}

// The stride is passed in and not summed from the attributes, so a wrong total in the code under
// test cannot be repeated here.
VertexLayout expected(std::vector<Attr> attrs, std::uint64_t stride) {
    VertexLayout out;
    for (const Attr& a : attrs) out.attributes.push_back({a.format, a.offset, a.location});
    out.stride = stride;
    return out;
}

// Each offset is the sum of the sizes before it. ENTITY, for example, has 12 + 4 + 8 + 4 + 4 + 4
// bytes, which puts its last element at 32 and its stride at 36. It is also the one row that uses
// location 3.
TEST(VertexFormats, EveryFormatGivesItsAttributesOffsetsAndStride) {
    const struct {
        std::string_view name;
        VertexLayout layout;
    } table[] = {
        {"POSITION", expected({{F::Float32x3, 0, 0}}, 12)},
        {"POSITION_COLOR", expected({{F::Float32x3, 0, 0}, {F::Unorm8x4, 12, 1}}, 16)},
        {"POSITION_TEX", expected({{F::Float32x3, 0, 0}, {F::Float32x2, 12, 2}}, 20)},
        {"POSITION_TEX_COLOR",
         expected({{F::Float32x3, 0, 0}, {F::Float32x2, 12, 2}, {F::Unorm8x4, 20, 1}}, 24)},
        {"POSITION_COLOR_NORMAL",
         expected({{F::Float32x3, 0, 0}, {F::Unorm8x4, 12, 1}, {F::Snorm8x4, 16, 5}}, 20)},
        {"POSITION_COLOR_LIGHTMAP",
         expected({{F::Float32x3, 0, 0}, {F::Unorm8x4, 12, 1}, {F::Sint16x2, 16, 4}}, 20)},
        {"POSITION_COLOR_LINE_WIDTH",
         expected({{F::Float32x3, 0, 0}, {F::Unorm8x4, 12, 1}, {F::Float32, 16, 6}}, 20)},
        {"POSITION_TEX_COLOR_NORMAL", expected({{F::Float32x3, 0, 0},
                                                {F::Float32x2, 12, 2},
                                                {F::Unorm8x4, 20, 1},
                                                {F::Snorm8x4, 24, 5}},
                                               28)},
        {"POSITION_TEX_LIGHTMAP_COLOR", expected({{F::Float32x3, 0, 0},
                                                  {F::Float32x2, 12, 2},
                                                  {F::Sint16x2, 20, 4},
                                                  {F::Unorm8x4, 24, 1}},
                                                 28)},
        {"POSITION_COLOR_TEX_LIGHTMAP", expected({{F::Float32x3, 0, 0},
                                                  {F::Unorm8x4, 12, 1},
                                                  {F::Float32x2, 16, 2},
                                                  {F::Sint16x2, 24, 4}},
                                                 28)},
        {"PARTICLE", expected({{F::Float32x3, 0, 0},
                               {F::Float32x2, 12, 2},
                               {F::Unorm8x4, 20, 1},
                               {F::Sint16x2, 24, 4}},
                              28)},
        {"POSITION_COLOR_NORMAL_LINE_WIDTH", expected({{F::Float32x3, 0, 0},
                                                       {F::Unorm8x4, 12, 1},
                                                       {F::Snorm8x4, 16, 5},
                                                       {F::Float32, 20, 6}},
                                                      24)},
        {"ENTITY", expected({{F::Float32x3, 0, 0},
                             {F::Unorm8x4, 12, 1},
                             {F::Float32x2, 16, 2},
                             {F::Sint16x2, 24, 3},
                             {F::Sint16x2, 28, 4},
                             {F::Snorm8x4, 32, 5}},
                            36)},
    };
    for (const auto& row : table) EXPECT_EQ(layout_of(row.name), row.layout) << row.name;
    // BLOCK has no row of its own: it must equal a format whose layout the table has just checked.
    EXPECT_EQ(layout_of("BLOCK"), layout_of("POSITION_COLOR_TEX_LIGHTMAP"));
}

// Lookup must not fold case, trim spaces or accept a prefix of a longer name; the empty name finds
// nothing either.
TEST(VertexFormats, NamesMatchExactly) {
    for (std::string_view name : {"position_color", "POSITION_COLOR ", "", "POSITION_"})
        EXPECT_FALSE(vertex_format_by_name(name)) << name;
}

// Padding gets no attribute, but its 4 bytes push Color from offset 12 to 16 and count in the
// stride: 12 + 4 + 4 = 20.
TEST(VertexFormats, AnElementWithoutALocationStillMovesTheOffset) {
    const VertexFormatElement elements[] = {
        {"Position", 12, F::Float32x3}, {"Padding", 4, F::Float32}, {"Color", 4, F::Unorm8x4}};
    EXPECT_EQ(vertex_format_elements(elements),
              expected({{F::Float32x3, 0, 0}, {F::Unorm8x4, 16, 1}}, 20));
    // Having no location is what drops Padding from the attributes above; LineWidth shows that a
    // known name does get one.
    EXPECT_EQ(vertex_attribute_location("Padding"), std::nullopt);
    EXPECT_EQ(vertex_attribute_location("LineWidth"), 6u);
}

// A row gives one shader name because both stages use the same path. `depth` says only whether the
// pipeline has depth settings; their bias is checked in the depth test further down.
TEST(PipelineTable, RowsGiveShadersFormatDefinesAndState) {
    const struct {
        std::string_view id, shader, format;
        std::vector<std::string> flags;
        bool depth;
        std::uint32_t samplers;
        PackBlend blend;
    } table[] = {
        {"pipeline/gui", "core/gui", "POSITION_COLOR", {}, false, 0, PackBlend::Alpha},
        {"pipeline/gui_invert", "core/gui", "POSITION_COLOR", {}, false, 0, PackBlend::Invert},
        {"pipeline/gui_text_highlight",
         "core/gui",
         "POSITION_COLOR",
         {},
         false,
         0,
         PackBlend::Additive},
        {"pipeline/gui_textured",
         "core/position_tex_color",
         "POSITION_TEX_COLOR",
         {},
         false,
         1,
         PackBlend::Alpha},
        {"pipeline/gui_textured_premultiplied_alpha",
         "core/position_tex_color",
         "POSITION_TEX_COLOR",
         {},
         false,
         1,
         PackBlend::Premultiplied},
        {"pipeline/crosshair",
         "core/position_tex_color",
         "POSITION_TEX_COLOR",
         {},
         false,
         1,
         PackBlend::Invert},
        {"pipeline/gui_text",
         "core/text",
         "POSITION_TEX_COLOR",
         {"IS_GUI"},
         false,
         1,
         PackBlend::Alpha},
        {"pipeline/gui_text_grayscale",
         "core/text",
         "POSITION_TEX_COLOR",
         {"IS_GUI", "IS_GRAYSCALE"},
         false,
         1,
         PackBlend::Alpha},
        {"pipeline/text",
         "core/text",
         "POSITION_TEX_LIGHTMAP_COLOR",
         {},
         true,
         3,
         PackBlend::Alpha},
        {"pipeline/text_polygon_offset",
         "core/text",
         "POSITION_TEX_LIGHTMAP_COLOR",
         {},
         true,
         3,
         PackBlend::Alpha},
        {"pipeline/text_see_through",
         "core/text",
         "POSITION_TEX_COLOR",
         {"IS_SEE_THROUGH"},
         false,
         1,
         PackBlend::Alpha},
        {"pipeline/text_background",
         "core/text_background",
         "POSITION_COLOR_LIGHTMAP",
         {},
         true,
         3,
         PackBlend::Alpha},
        {"pipeline/text_background_see_through",
         "core/text_background",
         "POSITION_COLOR",
         {"IS_SEE_THROUGH"},
         false,
         0,
         PackBlend::Alpha},
        {"pipeline/lines",
         "core/rendertype_lines",
         "POSITION_COLOR_NORMAL_LINE_WIDTH",
         {},
         true,
         0,
         PackBlend::Alpha},
        {"pipeline/item_cutout", "core/item", "ENTITY", {}, true, 3, PackBlend::None},
        {"pipeline/item_translucent", "core/item", "ENTITY", {}, true, 3, PackBlend::Alpha},
    };
    for (const auto& row : table) {
        // Adds the pipeline id to every failure in this pass of the loop, as the checks below do
        // not print it themselves.
        SCOPED_TRACE(row.id);
        const auto info = pipeline_shader_info(row.id);
        // Fatal, because the lines below dereference `info`.
        ASSERT_TRUE(info);
        EXPECT_EQ(info->vertex_shader, row.shader);
        EXPECT_EQ(info->fragment_shader, row.shader);
        EXPECT_EQ(info->vertex_format, row.format);
        // Ties the two tables together: a format named by a pipeline must also exist among the
        // vertex formats.
        EXPECT_TRUE(vertex_format_by_name(info->vertex_format));
        EXPECT_EQ(info->defines.flags, row.flags);
        EXPECT_EQ(info->depth.has_value(), row.depth);
        EXPECT_EQ(info->sampler_count, row.samplers);
        EXPECT_EQ(info->blend, row.blend);
        // Of these rows only the lines pipeline draws both faces.
        EXPECT_EQ(info->cull_back_faces, row.id != "pipeline/lines");
        // The two core/item rows carry one define with a value, kept as the text "0.1". The other
        // rows have plain flags at most.
        const bool cutout = row.shader == "core/item";
        EXPECT_EQ(info->defines.values.size(), cutout ? 1u : 0u);
        if (cutout) {
            EXPECT_EQ(info->defines.values[0],
                      (std::pair<std::string, std::string>{"ALPHA_CUTOUT", "0.1"}));
        }
    }
}

// With and without "minecraft:" the id must lead to the same vertex format. The refused ids cover
// a foreign namespace, an unknown path, a prefix with nothing after it and a path lacking
// "pipeline/".
TEST(PipelineTable, OnlyTheGameNamespaceOrNoneFindsARow) {
    ASSERT_TRUE(pipeline_shader_info("minecraft:pipeline/text"));
    EXPECT_EQ(pipeline_shader_info("minecraft:pipeline/text")->vertex_format,
              pipeline_shader_info("pipeline/text")->vertex_format);
    for (std::string_view id : {"foo:pipeline/text", "pipeline/nope", "minecraft:", "text"})
        EXPECT_FALSE(pipeline_shader_info(id)) << id;
}

// Depth is reversed, with nearer surfaces holding larger values, so a fragment passes when its
// depth is greater than or equal to the stored one. A positive bias therefore moves a surface
// towards the viewer.
TEST(PipelineTable, DepthStateIsReverseWithTheRowsBias) {
    using platform::gpu::CompareFunction;
    using platform::gpu::TextureFormat;
    const auto offset = depth_stencil_state(
        pipeline_shader_info("pipeline/text_polygon_offset")->depth, TextureFormat::Depth32Float);
    EXPECT_EQ(offset.depth_compare, CompareFunction::GreaterEqual);
    EXPECT_TRUE(offset.depth_write_enabled);
    EXPECT_EQ(offset.bias.constant, 10);
    EXPECT_EQ(offset.bias.slope_scale, 1.0f);
    // The plain text row matches the offset row in the table above, so the bias is what tells the
    // two apart.
    const auto plain = depth_stencil_state(pipeline_shader_info("pipeline/text")->depth,
                                           TextureFormat::Depth32Float);
    EXPECT_EQ(plain.bias.constant, 0);
    // A pipeline without depth settings still gets a state for the depth format. Always with
    // writing off means the depth buffer neither rejects its fragments nor changes.
    const auto none = depth_stencil_state(std::nullopt, TextureFormat::Depth32Float);
    EXPECT_EQ(none.depth_compare, CompareFunction::Always);
    EXPECT_FALSE(none.depth_write_enabled);
    // Outside the integer range the constant saturates; NaN gives none.
    EXPECT_EQ(depth_stencil_state(DepthSettings{0, 1e20f, true}, TextureFormat::Depth32Float)
                  .bias.constant,
              2147483647);
    // The lowest int is written as a subtraction because 2147483648 does not fit an int, so
    // negating it directly would give a wider type.
    EXPECT_EQ(depth_stencil_state(DepthSettings{0, -1e20f, true}, TextureFormat::Depth32Float)
                  .bias.constant,
              -2147483647 - 1);
    EXPECT_EQ(
        depth_stencil_state(DepthSettings{0, std::nanf(""), true}, TextureFormat::Depth32Float)
            .bias.constant,
        0);
    // The fraction is cut towards zero: -2.7 becomes -2, where rounding down or to the nearest
    // would give -3.
    EXPECT_EQ(depth_stencil_state(DepthSettings{0, -2.7f, true}, TextureFormat::Depth32Float)
                  .bias.constant,
              -2);
}

// With the Add operation the result is source times its factor plus destination times its factor.
// Invert gives src * (1 - dst) + dst * (1 - src), so a white source turns the destination into 1 -
// dst and a black one leaves it unchanged. Premultiplied differs from Alpha only in the colour
// source factor, since its colour already contains the alpha.
TEST(PipelineTable, BlendCodesGiveTheirFactors) {
    using B = platform::gpu::BlendFactor;
    // None yields no blend state at all, which is why it is checked apart from the table of
    // factors.
    EXPECT_FALSE(blend_state(PackBlend::None));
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
        // Fatal for the same reason as in the pipeline loop: the optional is dereferenced right
        // after.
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
