/*
 * Serves constant tables: a pipeline id gives one row's shader paths, defines, vertex format name
 * and fixed state, and a format name gives the elements of a vertex. The format name joins the
 * two: looked up, it yields elements that become offsets, locations and a stride. The last two
 * functions translate a row's blend and depth settings into the GPU layer's structs. The tables
 * are constant, and an unknown name gives an empty optional.
 */
#include "client/pack_shaders/pipeline_table.hpp"

#include <array>
#include <cmath>
#include <limits>

namespace client::shaders {

namespace {

using platform::gpu::VertexFormat;

// The size in bytes must match the GPU format, since offsets are summed from sizes alone:
// Float32x3 is 3 * 4 = 12, Sint16x2 is 2 * 2 = 4.
constexpr VertexFormatElement position{"Position", 12, VertexFormat::Float32x3};
constexpr VertexFormatElement colour{"Color", 4, VertexFormat::Unorm8x4};
constexpr VertexFormatElement uv0{"UV0", 8, VertexFormat::Float32x2};
constexpr VertexFormatElement uv1{"UV1", 4, VertexFormat::Sint16x2};
constexpr VertexFormatElement uv2{"UV2", 4, VertexFormat::Sint16x2};
constexpr VertexFormatElement normal{"Normal", 4, VertexFormat::Snorm8x4};
constexpr VertexFormatElement line_width{"LineWidth", 4, VertexFormat::Float32};

// Element order is the order in vertex memory. f_position_tex_lightmap_color and
// f_position_color_tex_lightmap hold the same 28 bytes of elements, but UV0 lies at 12 in the
// first and at 16 in the second.
constexpr std::array f_position{position};
constexpr std::array f_position_color{position, colour};
constexpr std::array f_position_tex{position, uv0};
constexpr std::array f_position_tex_color{position, uv0, colour};
constexpr std::array f_position_color_normal{position, colour, normal};
constexpr std::array f_position_color_lightmap{position, colour, uv2};
constexpr std::array f_position_color_line_width{position, colour, line_width};
constexpr std::array f_position_tex_color_normal{position, uv0, colour, normal};
constexpr std::array f_position_tex_lightmap_color{position, uv0, uv2, colour};
constexpr std::array f_position_color_tex_lightmap{position, colour, uv0, uv2};
constexpr std::array f_particle{position, uv0, colour, uv2};
constexpr std::array f_position_color_normal_line_width{position, colour, normal, line_width};
constexpr std::array f_entity{position, colour, uv0, uv1, uv2, normal};

struct NamedFormat {
    std::string_view name;
    std::span<const VertexFormatElement> elements;
};

// Keep the size equal to the number of entries: a spare one would have an empty name, which a
// lookup of an empty name would match.
constexpr std::array<NamedFormat, 14> formats{{
    {"POSITION", f_position},
    {"POSITION_COLOR", f_position_color},
    {"POSITION_TEX", f_position_tex},
    {"POSITION_TEX_COLOR", f_position_tex_color},
    {"POSITION_COLOR_NORMAL", f_position_color_normal},
    {"POSITION_COLOR_LIGHTMAP", f_position_color_lightmap},
    {"POSITION_COLOR_LINE_WIDTH", f_position_color_line_width},
    {"POSITION_TEX_COLOR_NORMAL", f_position_tex_color_normal},
    {"POSITION_TEX_LIGHTMAP_COLOR", f_position_tex_lightmap_color},
    {"POSITION_COLOR_TEX_LIGHTMAP", f_position_color_tex_lightmap},
    {"BLOCK", f_position_color_tex_lightmap},
    {"PARTICLE", f_particle},
    {"POSITION_COLOR_NORMAL_LINE_WIDTH", f_position_color_normal_line_width},
    {"ENTITY", f_entity},
}};

// A location belongs to the element's name, not to its place in a format, so Color is at 1 whether
// it lies at offset 12 or 20.
constexpr std::array<std::pair<std::string_view, std::uint32_t>, 7> locations{{
    {"Position", 0},
    {"Color", 1},
    {"UV0", 2},
    {"UV1", 3},
    {"UV2", 4},
    {"Normal", 5},
    {"LineWidth", 6},
}};

// One pipeline as plain data. The text fields view string literals, so the views that
// pipeline_shader_info copies out of a row stay valid.
struct Row {
    std::string_view id;
    std::string_view shader;
    // Must be a name in formats; the compiler does not check it.
    std::string_view format;
    std::array<std::string_view, 2> flags;  // empty names unused
    bool alpha_cutout;
    // Empty means no depth test and no depth writes, unlike depth_on, which has both and no bias.
    std::optional<DepthSettings> depth;
    std::uint32_t samplers;
    bool cull;
    PackBlend blend;
};

constexpr DepthSettings depth_on{0.0f, 0.0f, true};

// Built on the first call. Ids must be unique, because the lookup stops at the first match. Fields
// are given by position, in the order of Row.
const std::array<Row, 16>& rows() {
    static const std::array<Row, 16> table{{
        {"pipeline/gui", "core/gui", "POSITION_COLOR", {}, false, {}, 0, true, PackBlend::Alpha},
        {"pipeline/gui_invert",
         "core/gui",
         "POSITION_COLOR",
         {},
         false,
         {},
         0,
         true,
         PackBlend::Invert},
        {"pipeline/gui_text_highlight",
         "core/gui",
         "POSITION_COLOR",
         {},
         false,
         {},
         0,
         true,
         PackBlend::Additive},
        {"pipeline/gui_textured",
         "core/position_tex_color",
         "POSITION_TEX_COLOR",
         {},
         false,
         {},
         1,
         true,
         PackBlend::Alpha},
        {"pipeline/gui_textured_premultiplied_alpha",
         "core/position_tex_color",
         "POSITION_TEX_COLOR",
         {},
         false,
         {},
         1,
         true,
         PackBlend::Premultiplied},
        {"pipeline/crosshair",
         "core/position_tex_color",
         "POSITION_TEX_COLOR",
         {},
         false,
         {},
         1,
         true,
         PackBlend::Invert},
        {"pipeline/gui_text",
         "core/text",
         "POSITION_TEX_COLOR",
         {"IS_GUI"},
         false,
         {},
         1,
         true,
         PackBlend::Alpha},
        {"pipeline/gui_text_grayscale",
         "core/text",
         "POSITION_TEX_COLOR",
         {"IS_GUI", "IS_GRAYSCALE"},
         false,
         {},
         1,
         true,
         PackBlend::Alpha},
        {"pipeline/text",
         "core/text",
         "POSITION_TEX_LIGHTMAP_COLOR",
         {},
         false,
         depth_on,
         3,
         true,
         PackBlend::Alpha},
        {"pipeline/text_polygon_offset",
         "core/text",
         "POSITION_TEX_LIGHTMAP_COLOR",
         {},
         false,
         DepthSettings{1.0f, 10.0f, true},
         3,
         true,
         PackBlend::Alpha},
        {"pipeline/text_see_through",
         "core/text",
         "POSITION_TEX_COLOR",
         {"IS_SEE_THROUGH"},
         false,
         {},
         1,
         true,
         PackBlend::Alpha},
        {"pipeline/text_background",
         "core/text_background",
         "POSITION_COLOR_LIGHTMAP",
         {},
         false,
         depth_on,
         3,
         true,
         PackBlend::Alpha},
        {"pipeline/text_background_see_through",
         "core/text_background",
         "POSITION_COLOR",
         {"IS_SEE_THROUGH"},
         false,
         {},
         0,
         true,
         PackBlend::Alpha},
        {"pipeline/lines",
         "core/rendertype_lines",
         "POSITION_COLOR_NORMAL_LINE_WIDTH",
         {},
         false,
         depth_on,
         0,
         false,
         PackBlend::Alpha},
        {"pipeline/item_cutout",
         "core/item",
         "ENTITY",
         {},
         true,
         depth_on,
         3,
         true,
         PackBlend::None},
        {"pipeline/item_translucent",
         "core/item",
         "ENTITY",
         {},
         true,
         depth_on,
         3,
         true,
         PackBlend::Alpha},
    }};
    return table;
}

// The fraction dropped, saturating at the i32 range; NaN gives 0.
std::int32_t saturating_i32(float value) {
    // NaN compares false with everything, so it would pass both range checks and reach the cast,
    // which is undefined for it.
    if (std::isnan(value)) return 0;
    if (value <= static_cast<float>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    // The largest i32, 2147483647, has no exact float and rounds up to 2147483648. With >= that
    // value saturates too, and every float left over fits the cast.
    if (value >= static_cast<float>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value);
}

}  // namespace

// Attributes are compared place by place, so the same attributes in another order make a different
// layout.
bool VertexLayout::operator==(const VertexLayout& other) const {
    if (stride != other.stride || attributes.size() != other.attributes.size()) return false;
    for (std::size_t i = 0; i < attributes.size(); ++i) {
        const auto &a = attributes[i], &b = other.attributes[i];
        if (a.format != b.format || a.offset != b.offset || a.shader_location != b.shader_location)
            return false;
    }
    return true;
}

platform::gpu::VertexBufferLayout VertexLayout::buffer_layout() const {
    return {stride, platform::gpu::VertexStepMode::Vertex, attributes};
}

std::optional<std::span<const VertexFormatElement>> vertex_format_by_name(std::string_view name) {
    for (const NamedFormat& f : formats)
        if (f.name == name) return f.elements;
    return std::nullopt;
}

// Each offset is the stride summed so far, without padding. POSITION_TEX_COLOR gives Position
// offset 0 and location 0, UV0 12 and 2, Color 20 and 1, and a stride of 20 + 4 = 24.
VertexLayout vertex_format_elements(std::span<const VertexFormatElement> elements) {
    VertexLayout layout;
    for (const VertexFormatElement& e : elements) {
        if (auto location = vertex_attribute_location(e.name))
            layout.attributes.push_back({e.format, layout.stride, *location});
        // Counted even for an element without a location, so the offsets after it still match the
        // vertex memory.
        layout.stride += e.size;
    }
    return layout;
}

std::optional<std::uint32_t> vertex_attribute_location(std::string_view name) {
    for (const auto& [n, location] : locations)
        if (n == name) return location;
    return std::nullopt;
}

std::optional<PipelineShaderInfo> pipeline_shader_info(std::string_view id) {
    // Drops the 10 characters of the prefix once. An id with another namespace keeps it and
    // matches no row.
    if (id.starts_with("minecraft:")) id.remove_prefix(10);
    for (const Row& row : rows()) {
        if (row.id != id) continue;
        PipelineShaderInfo info;
        if (row.alpha_cutout) info.defines.values.emplace_back("ALPHA_CUTOUT", "0.1");
        // Unused slots are skipped, or they would become defines without a name.
        for (std::string_view flag : row.flags)
            if (!flag.empty()) info.defines.flags.emplace_back(flag);
        info.vertex_shader = info.fragment_shader = row.shader;
        info.vertex_format = row.format;
        info.depth = row.depth;
        info.sampler_count = row.samplers;
        info.cull_back_faces = row.cull;
        info.blend = row.blend;
        return info;
    }
    return std::nullopt;
}

// Colour and alpha have separate factors, each used as source * src + target * dst.
std::optional<platform::gpu::BlendState> blend_state(PackBlend blend) {
    using F = platform::gpu::BlendFactor;
    using platform::gpu::BlendOperation;
    const auto add = [](F src, F dst) {
        return platform::gpu::BlendComponent{src, dst, BlendOperation::Add};
    };
    switch (blend) {
        case PackBlend::None:
            return std::nullopt;
        // With source alpha 0.25 over an opaque target, colour is 0.25 * source + 0.75 * target
        // and alpha is 0.25 + 0.75 * 1 = 1.
        case PackBlend::Alpha:
            return platform::gpu::BlendState{add(F::SrcAlpha, F::OneMinusSrcAlpha),
                                             add(F::One, F::OneMinusSrcAlpha)};
        case PackBlend::Premultiplied:
            return platform::gpu::BlendState{add(F::One, F::OneMinusSrcAlpha),
                                             add(F::One, F::OneMinusSrcAlpha)};
        case PackBlend::Additive:
            return platform::gpu::BlendState{add(F::One, F::One), add(F::One, F::One)};
        // Colour is source * (1 - target) + target * (1 - source): white gives 1 - target, black
        // leaves the target as it is. Alpha is taken from the source.
        case PackBlend::Invert:
            return platform::gpu::BlendState{add(F::OneMinusDst, F::OneMinusSrc),
                                             add(F::One, F::Zero)};
    }
    return std::nullopt;
}

platform::gpu::DepthStencilState depth_stencil_state(const std::optional<DepthSettings>& depth,
                                                     platform::gpu::TextureFormat format) {
    using platform::gpu::CompareFunction;
    // The state still names the depth format, although the depth values are neither tested nor
    // changed.
    if (!depth) return {format, false, CompareFunction::Always, {}};
    // The constant bias is a whole number here, hence the conversion, and it comes before the
    // slope, the reverse of DepthSettings. pipeline/text_polygon_offset gives constant 10 and
    // slope 1.0.
    return {format,
            depth->depth_write,
            CompareFunction::GreaterEqual,
            {saturating_i32(depth->bias_constant), depth->bias_slope_scale}};
}

}  // namespace client::shaders
