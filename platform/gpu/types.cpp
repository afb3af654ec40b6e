/*
 * Answers questions about GPU descriptions by computing on the arguments alone, with no driver
 * calls and no state kept between calls. Sizes build on one another: the bytes of a texel give
 * those of a mip level, and the levels add up to a texture. Environment overrides are laid over
 * the caller's descriptor through a lookup passed in, and required limits are compared with
 * available ones until the first that fails. Where a switch has no default, the return after it
 * serves values outside the enum.
 */
#include "platform/gpu/types.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>

namespace platform::gpu {

std::string_view backend_name(Backend backend) {
    switch (backend) {
        case Backend::Vulkan:
            return "Vulkan";
    }
    return "Noop";
}

namespace {
// Gives three answers: none when the variable is unset or empty, so the caller's flag stands;
// false for exactly "0"; true for any other text, even "false".
std::optional<bool> env_flag(const EnvLookup& getenv, const char* name) {
    const char* value = getenv(name);
    if (!value || !*value) return std::nullopt;
    return std::strcmp(value, "0") != 0;
}
}  // namespace

// Works on its own copy of the descriptor and returns it; fields without a variable, such as
// window_systems, pass through unchanged.
InstanceDescriptor with_env_overrides(InstanceDescriptor descriptor, const EnvLookup& getenv) {
    if (const char* backends = getenv("QUENK_GPU_BACKEND"); backends && *backends) {
        // A non-empty list replaces the caller's choice instead of adding to it, so the flag
        // starts at false and only a matching name sets it again.
        descriptor.vulkan = false;
        std::string_view rest = backends;
        while (!rest.empty()) {
            // For "gl,Vulkan" the comma is at 2, so the name is "gl" and the rest "Vulkan". The
            // next pass finds no comma: substr with npos takes the whole text, and the rest
            // becomes empty, which ends the loop.
            auto comma = rest.find(',');
            std::string_view name = rest.substr(0, comma);
            rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
            std::string lower(name);
            // The lambda takes unsigned char because std::tolower is undefined for negative
            // values, which a plain char above 127 can have.
            std::transform(lower.begin(), lower.end(), lower.begin(),
                           [](unsigned char c) { return std::tolower(c); });
            // The whole name has to match and spaces are not trimmed; unknown names are passed
            // over without an error.
            if (lower == "vulkan" || lower == "vk") descriptor.vulkan = true;
        }
    }
    if (auto debug = env_flag(getenv, "QUENK_GPU_DEBUG")) descriptor.flags.debug = *debug;
    if (auto validation = env_flag(getenv, "QUENK_GPU_VALIDATION"))
        descriptor.flags.validation = *validation;
    return descriptor;
}

std::optional<std::string> unmet_limit(const Limits& required, const Limits& available) {
    // An equal value passes. The parameters are generic because some limits are 32-bit and others
    // 64-bit.
    auto at_most = [](const char* name, auto need, auto have) -> std::optional<std::string> {
        if (need > have) return fmt::format("{} {} is above the adapter's {}", name, need, have);
        return std::nullopt;
    };
    auto at_least = [](const char* name, auto need, auto have) -> std::optional<std::string> {
        if (need < have) return fmt::format("{} {} is below the adapter's {}", name, need, have);
        return std::nullopt;
    };
// The field's name is turned into text for the message, so the two cannot drift apart. The return
// leaves unmet_limit itself, which is why the first failure ends the comparison.
#define QUENK_LIMIT_MAX(field) \
    if (auto m = at_most(#field, required.field, available.field)) return m;
#define QUENK_LIMIT_MIN(field) \
    if (auto m = at_least(#field, required.field, available.field)) return m;
    // The order here decides which limit is named when several fail. Only fields listed here are
    // compared, so a field added to Limits needs its own line, with MIN where smaller is better.
    QUENK_LIMIT_MAX(max_texture_dimension_1d)
    QUENK_LIMIT_MAX(max_texture_dimension_2d)
    QUENK_LIMIT_MAX(max_texture_dimension_3d)
    QUENK_LIMIT_MAX(max_texture_array_layers)
    QUENK_LIMIT_MAX(max_bind_groups)
    QUENK_LIMIT_MAX(max_bindings_per_bind_group)
    QUENK_LIMIT_MAX(max_dynamic_uniform_buffers_per_pipeline_layout)
    QUENK_LIMIT_MAX(max_dynamic_storage_buffers_per_pipeline_layout)
    QUENK_LIMIT_MAX(max_sampled_textures_per_shader_stage)
    QUENK_LIMIT_MAX(max_samplers_per_shader_stage)
    QUENK_LIMIT_MAX(max_storage_buffers_per_shader_stage)
    QUENK_LIMIT_MAX(max_uniform_buffers_per_shader_stage)
    QUENK_LIMIT_MAX(max_uniform_buffer_binding_size)
    QUENK_LIMIT_MAX(max_storage_buffer_binding_size)
    QUENK_LIMIT_MIN(min_uniform_buffer_offset_alignment)
    QUENK_LIMIT_MIN(min_storage_buffer_offset_alignment)
    QUENK_LIMIT_MAX(max_vertex_buffers)
    QUENK_LIMIT_MAX(max_buffer_size)
    QUENK_LIMIT_MAX(max_vertex_attributes)
    QUENK_LIMIT_MAX(max_vertex_buffer_array_stride)
    QUENK_LIMIT_MAX(max_color_attachments)
#undef QUENK_LIMIT_MAX
#undef QUENK_LIMIT_MIN
    return std::nullopt;
}

std::string_view format_name(TextureFormat format) {
    switch (format) {
        case TextureFormat::R8Unorm:
            return "R8Unorm";
        case TextureFormat::Rg8Unorm:
            return "Rg8Unorm";
        case TextureFormat::Rgba8Unorm:
            return "Rgba8Unorm";
        case TextureFormat::Rgba8UnormSrgb:
            return "Rgba8UnormSrgb";
        case TextureFormat::Bgra8Unorm:
            return "Bgra8Unorm";
        case TextureFormat::Bgra8UnormSrgb:
            return "Bgra8UnormSrgb";
        case TextureFormat::Rgb10a2Unorm:
            return "Rgb10a2Unorm";
        case TextureFormat::R16Float:
            return "R16Float";
        case TextureFormat::Rgba16Float:
            return "Rgba16Float";
        case TextureFormat::R32Float:
            return "R32Float";
        case TextureFormat::Rgba32Float:
            return "Rgba32Float";
        case TextureFormat::Depth32Float:
            return "Depth32Float";
        case TextureFormat::Depth24PlusStencil8:
            return "Depth24PlusStencil8";
    }
    return "?";
}

// The default stands for the four-byte formats, among them Depth24PlusStencil8. A new format of
// another size needs its own case, or the texture sizes computed from it will be wrong.
std::uint32_t bytes_per_texel(TextureFormat format) {
    switch (format) {
        case TextureFormat::R8Unorm:
            return 1;
        case TextureFormat::Rg8Unorm:
        case TextureFormat::R16Float:
            return 2;
        case TextureFormat::Rgba16Float:
            return 8;
        case TextureFormat::Rgba32Float:
            return 16;
        default:
            return 4;
    }
}

bool is_depth(TextureFormat format) {
    return format == TextureFormat::Depth32Float || format == TextureFormat::Depth24PlusStencil8;
}

// Relies on linear_counterpart changing only sRGB formats, so a pair added there is recognised
// here as well.
bool is_srgb(TextureFormat format) {
    return linear_counterpart(format) != format;
}

TextureFormat linear_counterpart(TextureFormat format) {
    switch (format) {
        case TextureFormat::Rgba8UnormSrgb:
            return TextureFormat::Rgba8Unorm;
        case TextureFormat::Bgra8UnormSrgb:
            return TextureFormat::Bgra8Unorm;
        default:
            return format;
    }
}

// Each level halves width and height, rounding down but never below 1, while the layer count stays
// the same: a 5×3 Rgba8Unorm texture with one layer has 2×1 texels, or 8 bytes, at level 1. The
// shift is capped at 63 because shifting a 64-bit value by 64 or more is undefined, and the 64-bit
// operands keep the product from wrapping at 32 bits.
std::uint64_t mip_level_bytes(const TextureDescriptor& d, std::uint32_t level) {
    std::uint64_t w =
        std::max<std::uint64_t>(1, std::uint64_t{d.size.width} >> std::min(level, 63u));
    std::uint64_t h =
        std::max<std::uint64_t>(1, std::uint64_t{d.size.height} >> std::min(level, 63u));
    return w * h * d.size.depth_or_array_layers * bytes_per_texel(d.format);
}

std::uint64_t texture_bytes(const TextureDescriptor& d) {
    std::uint64_t total = 0;
    for (std::uint32_t level = 0; level < d.mip_level_count; ++level)
        total += mip_level_bytes(d, level);
    return total;
}

// Expects source colour not yet multiplied by its alpha, since the blend does that. Alpha takes
// One as its source factor so that it is not multiplied by itself: 0.5 over 0.5 gives 0.5 + 0.5 ×
// 0.5 = 0.75, where SrcAlpha would give 0.5.
BlendState BlendState::alpha_blending() {
    return BlendState{
        .color = {BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha, BlendOperation::Add},
        .alpha = {BlendFactor::One, BlendFactor::OneMinusSrcAlpha, BlendOperation::Add},
    };
}

// The size is the component's bytes times the component count, so Float16x4 and Float32x2 both
// take 8.
std::uint32_t vertex_format_size(VertexFormat format) {
    switch (format) {
        case VertexFormat::Uint8x4:
        case VertexFormat::Unorm8x4:
        case VertexFormat::Snorm8x4:
        case VertexFormat::Uint16x2:
        case VertexFormat::Sint16x2:
        case VertexFormat::Unorm16x2:
        case VertexFormat::Float16x2:
        case VertexFormat::Float32:
        case VertexFormat::Uint32:
        case VertexFormat::Sint32:
            return 4;
        case VertexFormat::Float16x4:
        case VertexFormat::Float32x2:
        case VertexFormat::Uint32x2:
            return 8;
        case VertexFormat::Float32x3:
            return 12;
        case VertexFormat::Float32x4:
        case VertexFormat::Uint32x4:
            return 16;
    }
    return 0;
}

std::string_view present_mode_name(PresentMode mode) {
    switch (mode) {
        case PresentMode::Fifo:
            return "Fifo";
        case PresentMode::Immediate:
            return "Immediate";
        case PresentMode::Mailbox:
            return "Mailbox";
        case PresentMode::FifoRelaxed:
            return "FifoRelaxed";
    }
    return "?";
}

std::string_view acquire_status_name(AcquireStatus status) {
    switch (status) {
        case AcquireStatus::Success:
            return "Success";
        case AcquireStatus::Suboptimal:
            return "Suboptimal";
        case AcquireStatus::Timeout:
            return "Timeout";
        case AcquireStatus::Occluded:
            return "Occluded";
        case AcquireStatus::Outdated:
            return "Outdated";
        case AcquireStatus::Lost:
            return "Lost";
        case AcquireStatus::Other:
            return "Other";
    }
    return "?";
}

// NativeWindow has just two alternatives, so a window that is not Xlib must be Wayland; a third
// alternative would need its own branch here. The result is a single flag, never a combination.
WindowSystems window_system_of(const NativeWindow& window) {
    return std::holds_alternative<XlibWindow>(window) ? WindowSystems::Xlib
                                                      : WindowSystems::Wayland;
}

}  // namespace platform::gpu
