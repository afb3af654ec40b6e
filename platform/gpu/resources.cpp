// Buffers, textures, views, samplers, shader modules, bind groups and
// pipelines: each checked against the rules of the portable interface
// before the driver sees it.

#include "platform/gpu/detail/core.hpp"

#include "platform/base/try.hpp"

#include <algorithm>
#include <cstring>

namespace platform::gpu::detail {

VkFormat vk_format(TextureFormat format) {
    switch (format) {
        case TextureFormat::R8Unorm:
            return VK_FORMAT_R8_UNORM;
        case TextureFormat::Rg8Unorm:
            return VK_FORMAT_R8G8_UNORM;
        case TextureFormat::Rgba8Unorm:
            return VK_FORMAT_R8G8B8A8_UNORM;
        case TextureFormat::Rgba8UnormSrgb:
            return VK_FORMAT_R8G8B8A8_SRGB;
        case TextureFormat::Bgra8Unorm:
            return VK_FORMAT_B8G8R8A8_UNORM;
        case TextureFormat::Bgra8UnormSrgb:
            return VK_FORMAT_B8G8R8A8_SRGB;
        case TextureFormat::Rgb10a2Unorm:
            return VK_FORMAT_A2B10G10R10_UNORM_PACK32;
        case TextureFormat::R16Float:
            return VK_FORMAT_R16_SFLOAT;
        case TextureFormat::Rgba16Float:
            return VK_FORMAT_R16G16B16A16_SFLOAT;
        case TextureFormat::R32Float:
            return VK_FORMAT_R32_SFLOAT;
        case TextureFormat::Rgba32Float:
            return VK_FORMAT_R32G32B32A32_SFLOAT;
        case TextureFormat::Depth32Float:
            return VK_FORMAT_D32_SFLOAT;
        case TextureFormat::Depth24PlusStencil8:
            return VK_FORMAT_D24_UNORM_S8_UINT;
    }
    return VK_FORMAT_UNDEFINED;
}

std::optional<TextureFormat> from_vk_format(VkFormat format) {
    for (auto f :
         {TextureFormat::R8Unorm, TextureFormat::Rg8Unorm, TextureFormat::Rgba8Unorm,
          TextureFormat::Rgba8UnormSrgb, TextureFormat::Bgra8Unorm, TextureFormat::Bgra8UnormSrgb,
          TextureFormat::Rgb10a2Unorm, TextureFormat::R16Float, TextureFormat::Rgba16Float,
          TextureFormat::R32Float, TextureFormat::Rgba32Float, TextureFormat::Depth32Float,
          TextureFormat::Depth24PlusStencil8}) {
        if (vk_format(f) == format) return f;
    }
    return std::nullopt;
}

VkImageAspectFlags aspect_of(TextureFormat format) {
    if (format == TextureFormat::Depth24PlusStencil8)
        return VK_IMAGE_ASPECT_DEPTH_BIT | VK_IMAGE_ASPECT_STENCIL_BIT;
    return is_depth(format) ? VK_IMAGE_ASPECT_DEPTH_BIT : VK_IMAGE_ASPECT_COLOR_BIT;
}

VkImageUsageFlags vk_image_usage(TextureUsage usage, TextureFormat format) {
    VkImageUsageFlags out = 0;
    if (has(usage, TextureUsage::CopySrc)) out |= VK_IMAGE_USAGE_TRANSFER_SRC_BIT;
    if (has(usage, TextureUsage::CopyDst)) out |= VK_IMAGE_USAGE_TRANSFER_DST_BIT;
    if (has(usage, TextureUsage::TextureBinding)) out |= VK_IMAGE_USAGE_SAMPLED_BIT;
    if (has(usage, TextureUsage::StorageBinding)) out |= VK_IMAGE_USAGE_STORAGE_BIT;
    if (has(usage, TextureUsage::RenderAttachment))
        out |= is_depth(format) ? VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT
                                : VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT;
    return out;
}

VkImageLayout resting_layout(TextureUsage usage, TextureFormat format) {
    if (has(usage, TextureUsage::TextureBinding)) return VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
    if (has(usage, TextureUsage::RenderAttachment))
        return is_depth(format) ? VK_IMAGE_LAYOUT_DEPTH_ATTACHMENT_OPTIMAL
                                : VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
    if (has(usage, TextureUsage::StorageBinding)) return VK_IMAGE_LAYOUT_GENERAL;
    if (has(usage, TextureUsage::CopySrc)) return VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL;
    return VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL;
}

// The layer keeps ordering simple: every recorded step waits for all earlier
// GPU work. The renderer's frames have few such steps.
void full_barrier(VkCommandBuffer commands) {
    VkMemoryBarrier2 barrier{VK_STRUCTURE_TYPE_MEMORY_BARRIER_2};
    barrier.srcStageMask = VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT;
    barrier.srcAccessMask = VK_ACCESS_2_MEMORY_WRITE_BIT;
    barrier.dstStageMask = VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT;
    barrier.dstAccessMask = VK_ACCESS_2_MEMORY_READ_BIT | VK_ACCESS_2_MEMORY_WRITE_BIT;
    VkDependencyInfo info{VK_STRUCTURE_TYPE_DEPENDENCY_INFO};
    info.memoryBarrierCount = 1;
    info.pMemoryBarriers = &barrier;
    vkCmdPipelineBarrier2(commands, &info);
}

void image_barrier(VkCommandBuffer commands, VkImage image, const VkImageSubresourceRange& range,
                   VkImageLayout from, VkImageLayout to) {
    VkImageMemoryBarrier2 barrier{VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER_2};
    barrier.srcStageMask = VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT;
    barrier.srcAccessMask = VK_ACCESS_2_MEMORY_WRITE_BIT;
    barrier.dstStageMask = VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT;
    barrier.dstAccessMask = VK_ACCESS_2_MEMORY_READ_BIT | VK_ACCESS_2_MEMORY_WRITE_BIT;
    barrier.oldLayout = from;
    barrier.newLayout = to;
    barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    barrier.image = image;
    barrier.subresourceRange = range;
    VkDependencyInfo info{VK_STRUCTURE_TYPE_DEPENDENCY_INFO};
    info.imageMemoryBarrierCount = 1;
    info.pImageMemoryBarriers = &barrier;
    vkCmdPipelineBarrier2(commands, &info);
}

BufferCore::~BufferCore() {
    if (!buffer) return;
    device->retire([d = device->device, b = buffer, m = memory] {
        vkDestroyBuffer(d, b, nullptr);
        vkFreeMemory(d, m, nullptr);
    });
}

TextureCore::~TextureCore() {
    if (!memory) return;  // a surface's image belongs to its swapchain
    device->retire([d = device->device, i = image, m = memory] {
        vkDestroyImage(d, i, nullptr);
        vkFreeMemory(d, m, nullptr);
    });
}

TextureViewCore::~TextureViewCore() {
    if (view)
        texture->device->retire(
            [d = texture->device->device, v = view] { vkDestroyImageView(d, v, nullptr); });
}

SamplerCore::~SamplerCore() {
    if (sampler)
        device->retire([d = device->device, s = sampler] { vkDestroySampler(d, s, nullptr); });
}

ShaderModuleCore::~ShaderModuleCore() {
    if (module)
        device->retire([d = device->device, m = module] { vkDestroyShaderModule(d, m, nullptr); });
}

BindGroupLayoutCore::~BindGroupLayoutCore() {
    if (layout)
        device->retire(
            [d = device->device, l = layout] { vkDestroyDescriptorSetLayout(d, l, nullptr); });
}

BindGroupCore::~BindGroupCore() {
    if (pool)
        device->retire([d = device->device, p = pool] { vkDestroyDescriptorPool(d, p, nullptr); });
}

PipelineLayoutCore::~PipelineLayoutCore() {
    if (layout)
        device->retire(
            [d = device->device, l = layout] { vkDestroyPipelineLayout(d, l, nullptr); });
}

RenderPipelineCore::~RenderPipelineCore() {
    if (pipeline)
        device->retire([d = device->device, p = pipeline] { vkDestroyPipeline(d, p, nullptr); });
}

namespace {

VkShaderStageFlags vk_stages(ShaderStage stages) {
    VkShaderStageFlags out = 0;
    if (has(stages, ShaderStage::Vertex)) out |= VK_SHADER_STAGE_VERTEX_BIT;
    if (has(stages, ShaderStage::Fragment)) out |= VK_SHADER_STAGE_FRAGMENT_BIT;
    return out;
}

VkDescriptorType descriptor_type(const BindingType& type) {
    if (auto* b = std::get_if<BufferBindingLayout>(&type)) {
        if (b->type == BufferBindingType::Uniform)
            return b->has_dynamic_offset ? VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER_DYNAMIC
                                         : VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER;
        return b->has_dynamic_offset ? VK_DESCRIPTOR_TYPE_STORAGE_BUFFER_DYNAMIC
                                     : VK_DESCRIPTOR_TYPE_STORAGE_BUFFER;
    }
    if (std::holds_alternative<SamplerBindingLayout>(type)) return VK_DESCRIPTOR_TYPE_SAMPLER;
    return VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE;
}

VkSamplerAddressMode vk_address(AddressMode mode) {
    switch (mode) {
        case AddressMode::Repeat:
            return VK_SAMPLER_ADDRESS_MODE_REPEAT;
        case AddressMode::MirrorRepeat:
            return VK_SAMPLER_ADDRESS_MODE_MIRRORED_REPEAT;
        default:
            return VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
    }
}

VkFilter vk_filter(FilterMode mode) {
    return mode == FilterMode::Linear ? VK_FILTER_LINEAR : VK_FILTER_NEAREST;
}

VkCompareOp vk_compare(CompareFunction f) {
    switch (f) {
        case CompareFunction::Never:
            return VK_COMPARE_OP_NEVER;
        case CompareFunction::Less:
            return VK_COMPARE_OP_LESS;
        case CompareFunction::Equal:
            return VK_COMPARE_OP_EQUAL;
        case CompareFunction::LessEqual:
            return VK_COMPARE_OP_LESS_OR_EQUAL;
        case CompareFunction::Greater:
            return VK_COMPARE_OP_GREATER;
        case CompareFunction::NotEqual:
            return VK_COMPARE_OP_NOT_EQUAL;
        case CompareFunction::GreaterEqual:
            return VK_COMPARE_OP_GREATER_OR_EQUAL;
        case CompareFunction::Always:
            return VK_COMPARE_OP_ALWAYS;
    }
    return VK_COMPARE_OP_ALWAYS;
}

VkFormat vk_vertex_format(VertexFormat f) {
    switch (f) {
        case VertexFormat::Uint8x4:
            return VK_FORMAT_R8G8B8A8_UINT;
        case VertexFormat::Unorm8x4:
            return VK_FORMAT_R8G8B8A8_UNORM;
        case VertexFormat::Snorm8x4:
            return VK_FORMAT_R8G8B8A8_SNORM;
        case VertexFormat::Uint16x2:
            return VK_FORMAT_R16G16_UINT;
        case VertexFormat::Sint16x2:
            return VK_FORMAT_R16G16_SINT;
        case VertexFormat::Unorm16x2:
            return VK_FORMAT_R16G16_UNORM;
        case VertexFormat::Float16x2:
            return VK_FORMAT_R16G16_SFLOAT;
        case VertexFormat::Float16x4:
            return VK_FORMAT_R16G16B16A16_SFLOAT;
        case VertexFormat::Float32:
            return VK_FORMAT_R32_SFLOAT;
        case VertexFormat::Float32x2:
            return VK_FORMAT_R32G32_SFLOAT;
        case VertexFormat::Float32x3:
            return VK_FORMAT_R32G32B32_SFLOAT;
        case VertexFormat::Float32x4:
            return VK_FORMAT_R32G32B32A32_SFLOAT;
        case VertexFormat::Uint32:
            return VK_FORMAT_R32_UINT;
        case VertexFormat::Uint32x2:
            return VK_FORMAT_R32G32_UINT;
        case VertexFormat::Uint32x4:
            return VK_FORMAT_R32G32B32A32_UINT;
        case VertexFormat::Sint32:
            return VK_FORMAT_R32_SINT;
    }
    return VK_FORMAT_UNDEFINED;
}

VkBlendFactor vk_blend(BlendFactor f) {
    switch (f) {
        case BlendFactor::Zero:
            return VK_BLEND_FACTOR_ZERO;
        case BlendFactor::One:
            return VK_BLEND_FACTOR_ONE;
        case BlendFactor::Src:
            return VK_BLEND_FACTOR_SRC_COLOR;
        case BlendFactor::OneMinusSrc:
            return VK_BLEND_FACTOR_ONE_MINUS_SRC_COLOR;
        case BlendFactor::SrcAlpha:
            return VK_BLEND_FACTOR_SRC_ALPHA;
        case BlendFactor::OneMinusSrcAlpha:
            return VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA;
        case BlendFactor::Dst:
            return VK_BLEND_FACTOR_DST_COLOR;
        case BlendFactor::OneMinusDst:
            return VK_BLEND_FACTOR_ONE_MINUS_DST_COLOR;
        case BlendFactor::DstAlpha:
            return VK_BLEND_FACTOR_DST_ALPHA;
        case BlendFactor::OneMinusDstAlpha:
            return VK_BLEND_FACTOR_ONE_MINUS_DST_ALPHA;
    }
    return VK_BLEND_FACTOR_ONE;
}

VkBlendOp vk_blend_op(BlendOperation op) {
    switch (op) {
        case BlendOperation::Add:
            return VK_BLEND_OP_ADD;
        case BlendOperation::Subtract:
            return VK_BLEND_OP_SUBTRACT;
        case BlendOperation::ReverseSubtract:
            return VK_BLEND_OP_REVERSE_SUBTRACT;
        case BlendOperation::Min:
            return VK_BLEND_OP_MIN;
        case BlendOperation::Max:
            return VK_BLEND_OP_MAX;
    }
    return VK_BLEND_OP_ADD;
}

VkPrimitiveTopology vk_topology(PrimitiveTopology t) {
    switch (t) {
        case PrimitiveTopology::PointList:
            return VK_PRIMITIVE_TOPOLOGY_POINT_LIST;
        case PrimitiveTopology::LineList:
            return VK_PRIMITIVE_TOPOLOGY_LINE_LIST;
        case PrimitiveTopology::LineStrip:
            return VK_PRIMITIVE_TOPOLOGY_LINE_STRIP;
        case PrimitiveTopology::TriangleList:
            return VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST;
        case PrimitiveTopology::TriangleStrip:
            return VK_PRIMITIVE_TOPOLOGY_TRIANGLE_STRIP;
    }
    return VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST;
}

}  // namespace
}  // namespace platform::gpu::detail

namespace platform::gpu {

using namespace detail;

std::uint64_t Buffer::size() const {
    return core->size;
}
BufferUsage Buffer::usage() const {
    return core->usage;
}

Result<std::vector<std::byte>> Buffer::read(std::uint64_t offset, std::uint64_t size) const {
    if (!core->mapped)
        return tl::unexpected(validation_error("the buffer cannot be mapped for reading"));
    if (offset > core->size || size > core->size - offset)
        return tl::unexpected(validation_error(fmt::format(
            "reading {} bytes at {} overruns a buffer of {} bytes", size, offset, core->size)));
    TRY(core->device->wait_for(core->device->submitted));
    VkMappedMemoryRange range{VK_STRUCTURE_TYPE_MAPPED_MEMORY_RANGE};
    range.memory = core->memory;
    range.size = VK_WHOLE_SIZE;
    vkInvalidateMappedMemoryRanges(core->device->device, 1, &range);
    std::vector<std::byte> out(size);
    std::memcpy(out.data(), core->mapped + offset, size);
    return out;
}

Result<Buffer> Device::create_buffer(const BufferDescriptor& d) const {
    if (d.size == 0 || d.size > core->limits.max_buffer_size)
        return tl::unexpected(
            validation_error(fmt::format("buffer \"{}\" of {} bytes is outside 1 .. {}", d.label,
                                         d.size, core->limits.max_buffer_size)));
    if (has(d.usage, BufferUsage::MapRead) && has(d.usage, BufferUsage::MapWrite))
        return tl::unexpected(
            validation_error("a buffer maps for reading or for writing, not both"));
    // Every buffer starts zeroed, as the portable interface promises, which
    // a fill on the GPU does for those the host cannot reach.
    VkBufferUsageFlags usage = VK_BUFFER_USAGE_TRANSFER_DST_BIT;
    if (has(d.usage, BufferUsage::CopySrc) || has(d.usage, BufferUsage::MapWrite))
        usage |= VK_BUFFER_USAGE_TRANSFER_SRC_BIT;
    if (has(d.usage, BufferUsage::CopyDst) || has(d.usage, BufferUsage::MapRead))
        usage |= VK_BUFFER_USAGE_TRANSFER_DST_BIT;
    if (has(d.usage, BufferUsage::Index)) usage |= VK_BUFFER_USAGE_INDEX_BUFFER_BIT;
    if (has(d.usage, BufferUsage::Vertex)) usage |= VK_BUFFER_USAGE_VERTEX_BUFFER_BIT;
    if (has(d.usage, BufferUsage::Uniform)) usage |= VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT;
    if (has(d.usage, BufferUsage::Storage)) usage |= VK_BUFFER_USAGE_STORAGE_BUFFER_BIT;

    auto buffer = std::make_shared<BufferCore>();
    buffer->device = core;
    buffer->size = d.size;
    buffer->usage = d.usage;
    VkBufferCreateInfo info{VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO};
    // Buffers round up to 4 bytes so copies and fills of the whole buffer
    // stay aligned.
    info.size = (d.size + 3) / 4 * 4;
    info.usage = usage;
    if (VkResult r = vkCreateBuffer(core->device, &info, nullptr, &buffer->buffer);
        r != VK_SUCCESS) {
        buffer->buffer = VK_NULL_HANDLE;
        return tl::unexpected(vk_error(r, fmt::format("creating buffer \"{}\"", d.label)));
    }
    VkMemoryRequirements req;
    vkGetBufferMemoryRequirements(core->device, buffer->buffer, &req);
    bool mappable = has(d.usage, BufferUsage::MapRead) || has(d.usage, BufferUsage::MapWrite);
    auto memory = mappable ? core->allocate(req,
                                            VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT |
                                                VK_MEMORY_PROPERTY_HOST_COHERENT_BIT,
                                            VK_MEMORY_PROPERTY_HOST_CACHED_BIT)
                           : core->allocate(req, 0, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT);
    if (!memory) {
        vkDestroyBuffer(core->device, buffer->buffer, nullptr);
        buffer->buffer = VK_NULL_HANDLE;
        return tl::unexpected(memory.error());
    }
    buffer->memory = *memory;
    VkResult r = vkBindBufferMemory(core->device, buffer->buffer, buffer->memory, 0);
    void* mapped = nullptr;
    if (r == VK_SUCCESS && mappable)
        r = vkMapMemory(core->device, buffer->memory, 0, VK_WHOLE_SIZE, 0, &mapped);
    if (r != VK_SUCCESS)
        return tl::unexpected(vk_error(r, fmt::format("binding memory to buffer \"{}\"", d.label)));
    buffer->mapped = static_cast<std::byte*>(mapped);
    if (buffer->mapped) {
        std::memset(buffer->mapped, 0, info.size);
    } else {
        VkCommandBuffer uploads = TRY(core->upload_commands());
        vkCmdFillBuffer(uploads, buffer->buffer, 0, VK_WHOLE_SIZE, 0);
        full_barrier(uploads);
        core->upload_keep.push_back(buffer);
    }
    core->name(VK_OBJECT_TYPE_BUFFER, reinterpret_cast<std::uint64_t>(buffer->buffer), d.label);
    return Buffer{std::move(buffer)};
}

Result<Buffer> Device::create_buffer_init(std::string label, BufferUsage usage,
                                          std::span<const std::byte> contents) {
    // Writes move whole 4-byte words, so the contents are padded to them.
    std::uint64_t size = std::max<std::uint64_t>((contents.size() + 3) / 4 * 4, 4);
    Buffer buffer = TRY(create_buffer({std::move(label), size, usage | BufferUsage::CopyDst}));
    if (contents.size() % 4 != 0) {
        std::vector<std::byte> padded(size);
        std::copy(contents.begin(), contents.end(), padded.begin());
        TRY(queue_.write_buffer(buffer, 0, padded));
    } else if (!contents.empty()) {
        TRY(queue_.write_buffer(buffer, 0, contents));
    }
    return buffer;
}

Result<Texture> Device::create_texture(const TextureDescriptor& d) const {
    const Limits& limits = core->limits;
    if (d.size.width == 0 || d.size.height == 0 || d.size.depth_or_array_layers == 0 ||
        d.size.width > limits.max_texture_dimension_2d ||
        d.size.height > limits.max_texture_dimension_2d ||
        d.size.depth_or_array_layers > limits.max_texture_array_layers)
        return tl::unexpected(validation_error(
            fmt::format("texture \"{}\" of {}x{}x{} is outside the limits", d.label, d.size.width,
                        d.size.height, d.size.depth_or_array_layers)));
    std::uint32_t max_levels = 1;
    while ((std::max(d.size.width, d.size.height) >> max_levels) > 0) ++max_levels;
    if (d.mip_level_count == 0 || d.mip_level_count > max_levels)
        return tl::unexpected(validation_error(
            fmt::format("texture \"{}\" asks for {} mip levels; its size allows 1 .. {}", d.label,
                        d.mip_level_count, max_levels)));
    if (d.usage == TextureUsage::None)
        return tl::unexpected(
            validation_error(fmt::format("texture \"{}\" has no usage", d.label)));

    auto texture = std::make_shared<TextureCore>();
    texture->device = core;
    texture->descriptor = d;
    texture->resting = resting_layout(d.usage, d.format);
    VkImageCreateInfo info{VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO};
    info.imageType = VK_IMAGE_TYPE_2D;
    info.format = vk_format(d.format);
    info.extent = {d.size.width, d.size.height, 1};
    info.mipLevels = d.mip_level_count;
    info.arrayLayers = d.size.depth_or_array_layers;
    info.samples = VK_SAMPLE_COUNT_1_BIT;
    info.tiling = VK_IMAGE_TILING_OPTIMAL;
    // Cleared at creation, so its contents start as zeros.
    info.usage = vk_image_usage(d.usage, d.format) | VK_IMAGE_USAGE_TRANSFER_DST_BIT;
    info.initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;
    VkImageFormatProperties props;
    if (VkResult r = vkGetPhysicalDeviceImageFormatProperties(core->adapter->physical, info.format,
                                                              info.imageType, info.tiling,
                                                              info.usage, 0, &props);
        r != VK_SUCCESS)
        return tl::unexpected(
            vk_error(r, fmt::format("texture \"{}\" in {}", d.label, format_name(d.format))));
    if (VkResult r = vkCreateImage(core->device, &info, nullptr, &texture->image); r != VK_SUCCESS)
        return tl::unexpected(vk_error(r, fmt::format("creating texture \"{}\"", d.label)));
    VkMemoryRequirements req;
    vkGetImageMemoryRequirements(core->device, texture->image, &req);
    auto memory = core->allocate(req, 0, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT);
    if (!memory) {
        vkDestroyImage(core->device, texture->image, nullptr);
        return tl::unexpected(memory.error());
    }
    texture->memory = *memory;
    if (VkResult r = vkBindImageMemory(core->device, texture->image, texture->memory, 0);
        r != VK_SUCCESS)
        return tl::unexpected(
            vk_error(r, fmt::format("binding memory to texture \"{}\"", d.label)));
    core->name(VK_OBJECT_TYPE_IMAGE, reinterpret_cast<std::uint64_t>(texture->image), d.label);

    // Zeroed and brought into its resting layout before the next
    // submission uses it.
    VkCommandBuffer uploads = TRY(core->upload_commands());
    VkImageSubresourceRange range{aspect_of(d.format), 0, d.mip_level_count, 0,
                                  d.size.depth_or_array_layers};
    image_barrier(uploads, texture->image, range, VK_IMAGE_LAYOUT_UNDEFINED,
                  VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
    if (is_depth(d.format)) {
        VkClearDepthStencilValue zero{0.0f, 0};
        vkCmdClearDepthStencilImage(uploads, texture->image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                                    &zero, 1, &range);
    } else {
        VkClearColorValue zero{};
        vkCmdClearColorImage(uploads, texture->image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &zero,
                             1, &range);
    }
    image_barrier(uploads, texture->image, range, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                  texture->resting);
    core->upload_keep.push_back(texture);
    return Texture{std::move(texture)};
}

Result<Texture> Device::create_texture_with_data(const TextureDescriptor& d,
                                                 std::span<const std::byte> contents) {
    TextureDescriptor with_copy = d;
    with_copy.usage = d.usage | TextureUsage::CopyDst;
    // Checked before the texture is made, so a wrong size allocates nothing.
    if (d.mip_level_count > 0 && d.mip_level_count <= 32 &&
        contents.size() != texture_bytes(with_copy))
        return tl::unexpected(
            validation_error(fmt::format("texture \"{}\" needs {} bytes of contents, not {}",
                                         d.label, texture_bytes(with_copy), contents.size())));
    Texture texture = TRY(create_texture(with_copy));
    std::uint64_t at = 0;
    for (std::uint32_t level = 0; level < d.mip_level_count; ++level) {
        std::uint32_t w = std::max(1u, d.size.width >> level),
                      h = std::max(1u, d.size.height >> level);
        std::uint64_t bytes = mip_level_bytes(with_copy, level);
        TRY(queue_.write_texture(texture, level, {}, contents.subspan(at, bytes),
                                 {0, w * bytes_per_texel(d.format), h},
                                 {w, h, d.size.depth_or_array_layers}));
        at += bytes;
    }
    return texture;
}

const TextureDescriptor& Texture::descriptor() const {
    return core->descriptor;
}

Result<TextureView> Texture::create_view(const TextureViewDescriptor& d) const {
    const TextureDescriptor& t = core->descriptor;
    // Views keep their texture's format: other encodings would need the
    // image made for several formats, which nothing here asks for.
    TextureFormat format = d.format.value_or(t.format);
    if (format != t.format)
        return tl::unexpected(validation_error(
            fmt::format("a view of {} cannot be {}", format_name(t.format), format_name(format))));
    if (d.base_mip_level >= t.mip_level_count || d.base_array_layer >= t.size.depth_or_array_layers)
        return tl::unexpected(validation_error("the view starts beyond the texture"));
    std::uint32_t levels = d.mip_level_count.value_or(t.mip_level_count - d.base_mip_level);
    std::uint32_t layers =
        d.array_layer_count.value_or(t.size.depth_or_array_layers - d.base_array_layer);
    if (levels == 0 || levels > t.mip_level_count - d.base_mip_level || layers == 0 ||
        layers > t.size.depth_or_array_layers - d.base_array_layer)
        return tl::unexpected(
            validation_error("the view's levels or layers run beyond the texture"));
    TextureViewDimension dimension = d.dimension.value_or(
        layers == 1 ? TextureViewDimension::D2 : TextureViewDimension::D2Array);
    if (dimension == TextureViewDimension::D2 && layers != 1)
        return tl::unexpected(validation_error("a 2D view has one layer"));

    auto view = std::make_shared<TextureViewCore>();
    view->texture = core;
    view->format = format;
    view->dimension = dimension;
    view->range = {aspect_of(format), d.base_mip_level, levels, d.base_array_layer, layers};
    view->size = {std::max(1u, t.size.width >> d.base_mip_level),
                  std::max(1u, t.size.height >> d.base_mip_level), layers};
    VkImageViewCreateInfo info{VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO};
    info.image = core->image;
    info.viewType =
        dimension == TextureViewDimension::D2 ? VK_IMAGE_VIEW_TYPE_2D : VK_IMAGE_VIEW_TYPE_2D_ARRAY;
    info.format = vk_format(format);
    info.subresourceRange = view->range;
    if (VkResult r = vkCreateImageView(core->device->device, &info, nullptr, &view->view);
        r != VK_SUCCESS) {
        view->view = VK_NULL_HANDLE;
        return tl::unexpected(vk_error(r, "creating a texture view"));
    }
    return TextureView{std::move(view)};
}

TextureFormat TextureView::format() const {
    return core->format;
}
Extent3d TextureView::size() const {
    return core->size;
}

Result<Sampler> Device::create_sampler(const SamplerDescriptor& d) const {
    if (!(d.lod_min_clamp >= 0.0f) || !(d.lod_max_clamp >= d.lod_min_clamp) ||
        d.anisotropy_clamp == 0)
        return tl::unexpected(validation_error(
            fmt::format("sampler \"{}\" has a wrong level range or anisotropy", d.label)));
    VkSamplerCreateInfo info{VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO};
    info.magFilter = vk_filter(d.mag_filter);
    info.minFilter = vk_filter(d.min_filter);
    info.mipmapMode = d.mipmap_filter == FilterMode::Linear ? VK_SAMPLER_MIPMAP_MODE_LINEAR
                                                            : VK_SAMPLER_MIPMAP_MODE_NEAREST;
    info.addressModeU = vk_address(d.address_mode_u);
    info.addressModeV = vk_address(d.address_mode_v);
    info.addressModeW = vk_address(d.address_mode_w);
    info.minLod = d.lod_min_clamp;
    info.maxLod = d.lod_max_clamp;
    if (d.anisotropy_clamp > 1 && core->anisotropy) {
        info.anisotropyEnable = VK_TRUE;
        info.maxAnisotropy = std::min<float>(d.anisotropy_clamp, core->max_anisotropy);
    }
    if (d.compare) {
        info.compareEnable = VK_TRUE;
        info.compareOp = vk_compare(*d.compare);
    }
    auto sampler = std::make_shared<SamplerCore>();
    sampler->device = core;
    if (VkResult r = vkCreateSampler(core->device, &info, nullptr, &sampler->sampler);
        r != VK_SUCCESS) {
        sampler->sampler = VK_NULL_HANDLE;
        return tl::unexpected(vk_error(r, fmt::format("creating sampler \"{}\"", d.label)));
    }
    core->name(VK_OBJECT_TYPE_SAMPLER, reinterpret_cast<std::uint64_t>(sampler->sampler), d.label);
    return Sampler{std::move(sampler)};
}

Result<ShaderModule> Device::create_shader_module(std::string label,
                                                  std::span<const std::uint32_t> spirv) const {
    constexpr std::uint32_t magic = 0x07230203;
    if (spirv.size() < 5 || spirv[0] != magic)
        return tl::unexpected(
            validation_error(fmt::format("shader module \"{}\" is not SPIR-V", label)));
    VkShaderModuleCreateInfo info{VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO};
    info.codeSize = spirv.size_bytes();
    info.pCode = spirv.data();
    auto module = std::make_shared<ShaderModuleCore>();
    module->device = core;
    if (VkResult r = vkCreateShaderModule(core->device, &info, nullptr, &module->module);
        r != VK_SUCCESS) {
        module->module = VK_NULL_HANDLE;
        return tl::unexpected(vk_error(r, fmt::format("creating shader module \"{}\"", label)));
    }
    core->name(VK_OBJECT_TYPE_SHADER_MODULE, reinterpret_cast<std::uint64_t>(module->module),
               label);
    return ShaderModule{std::move(module)};
}

Result<BindGroupLayout> Device::create_bind_group_layout(const BindGroupLayoutDescriptor& d) const {
    if (d.entries.size() > core->limits.max_bindings_per_bind_group)
        return tl::unexpected(validation_error(
            fmt::format("bind group layout \"{}\" has too many entries", d.label)));
    std::vector<VkDescriptorSetLayoutBinding> bindings;
    auto layout = std::make_shared<BindGroupLayoutCore>();
    layout->device = core;
    for (const auto& e : d.entries) {
        if (std::any_of(bindings.begin(), bindings.end(),
                        [&](auto& b) { return b.binding == e.binding; }))
            return tl::unexpected(validation_error(
                fmt::format("bind group layout \"{}\" repeats binding {}", d.label, e.binding)));
        VkDescriptorSetLayoutBinding b{};
        b.binding = e.binding;
        b.descriptorType = descriptor_type(e.type);
        b.descriptorCount = 1;
        b.stageFlags = vk_stages(e.visibility);
        bindings.push_back(b);
        if (auto* buffer = std::get_if<BufferBindingLayout>(&e.type);
            buffer && buffer->has_dynamic_offset)
            ++layout->dynamic_offsets;
    }
    layout->entries = d.entries;
    // Dynamic offsets are given in binding order.
    std::sort(layout->entries.begin(), layout->entries.end(),
              [](auto& a, auto& b) { return a.binding < b.binding; });
    VkDescriptorSetLayoutCreateInfo info{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO};
    info.bindingCount = static_cast<std::uint32_t>(bindings.size());
    info.pBindings = bindings.data();
    if (VkResult r = vkCreateDescriptorSetLayout(core->device, &info, nullptr, &layout->layout);
        r != VK_SUCCESS) {
        layout->layout = VK_NULL_HANDLE;
        return tl::unexpected(
            vk_error(r, fmt::format("creating bind group layout \"{}\"", d.label)));
    }
    return BindGroupLayout{std::move(layout)};
}

Result<BindGroup> Device::create_bind_group(const BindGroupDescriptor& d) const {
    if (!d.layout || !d.layout->core)
        return tl::unexpected(
            validation_error(fmt::format("bind group \"{}\" has no layout", d.label)));
    const auto& layout = d.layout->core;
    if (d.entries.size() != layout->entries.size())
        return tl::unexpected(
            validation_error(fmt::format("bind group \"{}\" has {} entries; its layout has {}",
                                         d.label, d.entries.size(), layout->entries.size())));
    auto group = std::make_shared<BindGroupCore>();
    group->device = core;
    group->layout = layout;

    std::vector<VkDescriptorPoolSize> sizes;
    for (const auto& e : layout->entries) {
        VkDescriptorType type = descriptor_type(e.type);
        auto it = std::find_if(sizes.begin(), sizes.end(), [&](auto& s) { return s.type == type; });
        if (it == sizes.end())
            sizes.push_back({type, 1});
        else
            ++it->descriptorCount;
    }
    std::vector<VkDescriptorBufferInfo> buffers(d.entries.size());
    std::vector<VkDescriptorImageInfo> images(d.entries.size());
    std::vector<VkWriteDescriptorSet> writes;
    auto fail = [&](std::uint32_t binding, std::string_view why) {
        return tl::unexpected(validation_error(
            fmt::format("bind group \"{}\" binding {}: {}", d.label, binding, why)));
    };
    for (std::size_t i = 0; i < d.entries.size(); ++i) {
        const auto& entry = d.entries[i];
        auto slot = std::find_if(layout->entries.begin(), layout->entries.end(),
                                 [&](auto& l) { return l.binding == entry.binding; });
        if (slot == layout->entries.end()) return fail(entry.binding, "not in the layout");
        if (std::any_of(d.entries.begin(), d.entries.begin() + static_cast<std::ptrdiff_t>(i),
                        [&](auto& o) { return o.binding == entry.binding; }))
            return fail(entry.binding, "given twice");
        VkWriteDescriptorSet write{VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET};
        write.dstBinding = entry.binding;
        write.descriptorCount = 1;
        write.descriptorType = descriptor_type(slot->type);
        if (auto* b = std::get_if<BufferBindingLayout>(&slot->type)) {
            auto* res = std::get_if<BufferBinding>(&entry.resource);
            if (!res || !res->buffer || !res->buffer->core)
                return fail(entry.binding, "needs a buffer");
            const auto& buffer = res->buffer->core;
            bool uniform = b->type == BufferBindingType::Uniform;
            if (!has(buffer->usage, uniform ? BufferUsage::Uniform : BufferUsage::Storage))
                return fail(entry.binding, "the buffer lacks the usage");
            if (res->offset > buffer->size)
                return fail(entry.binding, "the offset is beyond the buffer");
            std::uint64_t size = res->size.value_or(buffer->size - res->offset);
            std::uint32_t align = uniform ? core->limits.min_uniform_buffer_offset_alignment
                                          : core->limits.min_storage_buffer_offset_alignment;
            std::uint64_t max = uniform ? core->limits.max_uniform_buffer_binding_size
                                        : core->limits.max_storage_buffer_binding_size;
            if (size == 0 || size > buffer->size - res->offset || res->offset % align != 0 ||
                size > max || size < b->min_binding_size)
                return fail(entry.binding, "the range is empty, unaligned or beyond the buffer");
            buffers[i] = {buffer->buffer, res->offset, size};
            write.pBufferInfo = &buffers[i];
            group->keep.push_back(buffer);
        } else if (std::holds_alternative<SamplerBindingLayout>(slot->type)) {
            auto* res = std::get_if<const Sampler*>(&entry.resource);
            if (!res || !*res || !(*res)->core) return fail(entry.binding, "needs a sampler");
            images[i].sampler = (*res)->core->sampler;
            write.pImageInfo = &images[i];
            group->keep.push_back((*res)->core);
        } else {
            const auto& t = std::get<TextureBindingLayout>(slot->type);
            auto* res = std::get_if<const TextureView*>(&entry.resource);
            if (!res || !*res || !(*res)->core) return fail(entry.binding, "needs a texture view");
            const auto& view = (*res)->core;
            if (!has(view->texture->descriptor.usage, TextureUsage::TextureBinding))
                return fail(entry.binding, "the texture lacks the texture-binding usage");
            if (view->dimension != t.view_dimension)
                return fail(entry.binding, "the view's dimension differs from the layout's");
            if (is_depth(view->format) != (t.sample_type == TextureSampleType::Depth))
                return fail(entry.binding, "the view's sample type differs from the layout's");
            images[i].imageView = view->view;
            images[i].imageLayout = view->texture->resting;
            write.pImageInfo = &images[i];
            group->keep.push_back(view);
        }
        writes.push_back(write);
    }

    VkDescriptorPoolCreateInfo pool{VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO};
    pool.maxSets = 1;
    pool.poolSizeCount = static_cast<std::uint32_t>(sizes.size());
    pool.pPoolSizes = sizes.data();
    if (sizes.empty()) {
        // A pool must offer something even for an empty group.
        static const VkDescriptorPoolSize one{VK_DESCRIPTOR_TYPE_SAMPLER, 1};
        pool.poolSizeCount = 1;
        pool.pPoolSizes = &one;
    }
    if (VkResult r = vkCreateDescriptorPool(core->device, &pool, nullptr, &group->pool);
        r != VK_SUCCESS) {
        group->pool = VK_NULL_HANDLE;
        return tl::unexpected(vk_error(r, fmt::format("creating bind group \"{}\"", d.label)));
    }
    VkDescriptorSetAllocateInfo alloc{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO};
    alloc.descriptorPool = group->pool;
    alloc.descriptorSetCount = 1;
    alloc.pSetLayouts = &layout->layout;
    if (VkResult r = vkAllocateDescriptorSets(core->device, &alloc, &group->set); r != VK_SUCCESS)
        return tl::unexpected(vk_error(r, fmt::format("allocating bind group \"{}\"", d.label)));
    for (auto& w : writes) w.dstSet = group->set;
    vkUpdateDescriptorSets(core->device, static_cast<std::uint32_t>(writes.size()), writes.data(),
                           0, nullptr);
    return BindGroup{std::move(group)};
}

Result<PipelineLayout> Device::create_pipeline_layout(const PipelineLayoutDescriptor& d) const {
    if (d.bind_group_layouts.size() > core->limits.max_bind_groups)
        return tl::unexpected(validation_error(
            fmt::format("pipeline layout \"{}\" has {} bind groups; at most {}", d.label,
                        d.bind_group_layouts.size(), core->limits.max_bind_groups)));
    auto layout = std::make_shared<PipelineLayoutCore>();
    layout->device = core;
    std::vector<VkDescriptorSetLayout> sets;
    for (const BindGroupLayout* group : d.bind_group_layouts) {
        if (!group || !group->core)
            return tl::unexpected(
                validation_error(fmt::format("pipeline layout \"{}\" has an empty slot", d.label)));
        sets.push_back(group->core->layout);
        layout->groups.push_back(group->core);
    }
    VkPipelineLayoutCreateInfo info{VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO};
    info.setLayoutCount = static_cast<std::uint32_t>(sets.size());
    info.pSetLayouts = sets.data();
    if (VkResult r = vkCreatePipelineLayout(core->device, &info, nullptr, &layout->layout);
        r != VK_SUCCESS) {
        layout->layout = VK_NULL_HANDLE;
        return tl::unexpected(vk_error(r, fmt::format("creating pipeline layout \"{}\"", d.label)));
    }
    return PipelineLayout{std::move(layout)};
}

Result<RenderPipeline> Device::create_render_pipeline(const RenderPipelineDescriptor& d) const {
    auto fail = [&](std::string_view why) {
        return tl::unexpected(
            validation_error(fmt::format("render pipeline \"{}\": {}", d.label, why)));
    };
    if (!d.layout || !d.layout->core) return fail("no layout");
    if (!d.vertex.module || !d.vertex.module->core) return fail("no vertex module");
    if (d.fragment && (!d.fragment->module || !d.fragment->module->core))
        return fail("no fragment module");
    const Limits& limits = core->limits;
    if (d.vertex.buffers.size() > limits.max_vertex_buffers) return fail("too many vertex buffers");

    std::vector<VkVertexInputBindingDescription> bindings;
    std::vector<VkVertexInputAttributeDescription> attributes;
    for (std::uint32_t slot = 0; slot < d.vertex.buffers.size(); ++slot) {
        const auto& buffer = d.vertex.buffers[slot];
        if (buffer.array_stride > limits.max_vertex_buffer_array_stride ||
            buffer.array_stride % 4 != 0)
            return fail("a vertex stride is unaligned or too large");
        bindings.push_back({slot, static_cast<std::uint32_t>(buffer.array_stride),
                            buffer.step_mode == VertexStepMode::Instance
                                ? VK_VERTEX_INPUT_RATE_INSTANCE
                                : VK_VERTEX_INPUT_RATE_VERTEX});
        for (const auto& a : buffer.attributes) {
            std::uint64_t end = a.offset + vertex_format_size(a.format);
            if (a.shader_location >= limits.max_vertex_attributes || a.offset % 4 != 0 ||
                (buffer.array_stride != 0 && end > buffer.array_stride))
                return fail(
                    "a vertex attribute lies outside its buffer's stride or location range");
            if (std::any_of(attributes.begin(), attributes.end(),
                            [&](auto& o) { return o.location == a.shader_location; }))
                return fail("two vertex attributes share a location");
            attributes.push_back({a.shader_location, slot, vk_vertex_format(a.format),
                                  static_cast<std::uint32_t>(a.offset)});
        }
    }
    VkPipelineVertexInputStateCreateInfo vertex_input{
        VK_STRUCTURE_TYPE_PIPELINE_VERTEX_INPUT_STATE_CREATE_INFO};
    vertex_input.vertexBindingDescriptionCount = static_cast<std::uint32_t>(bindings.size());
    vertex_input.pVertexBindingDescriptions = bindings.data();
    vertex_input.vertexAttributeDescriptionCount = static_cast<std::uint32_t>(attributes.size());
    vertex_input.pVertexAttributeDescriptions = attributes.data();

    VkPipelineInputAssemblyStateCreateInfo assembly{
        VK_STRUCTURE_TYPE_PIPELINE_INPUT_ASSEMBLY_STATE_CREATE_INFO};
    assembly.topology = vk_topology(d.primitive.topology);

    VkPipelineViewportStateCreateInfo viewport{
        VK_STRUCTURE_TYPE_PIPELINE_VIEWPORT_STATE_CREATE_INFO};
    viewport.viewportCount = 1;
    viewport.scissorCount = 1;

    VkPipelineRasterizationStateCreateInfo raster{
        VK_STRUCTURE_TYPE_PIPELINE_RASTERIZATION_STATE_CREATE_INFO};
    raster.polygonMode = VK_POLYGON_MODE_FILL;
    raster.cullMode = d.primitive.cull_mode == CullMode::Back    ? VK_CULL_MODE_BACK_BIT
                      : d.primitive.cull_mode == CullMode::Front ? VK_CULL_MODE_FRONT_BIT
                                                                 : VK_CULL_MODE_NONE;
    // The viewport is flipped to give clip space y up, which also turns the
    // winding seen in the framebuffer around.
    raster.frontFace = d.primitive.front_face == FrontFace::Ccw ? VK_FRONT_FACE_COUNTER_CLOCKWISE
                                                                : VK_FRONT_FACE_CLOCKWISE;
    raster.lineWidth = 1.0f;

    VkPipelineMultisampleStateCreateInfo multisample{
        VK_STRUCTURE_TYPE_PIPELINE_MULTISAMPLE_STATE_CREATE_INFO};
    multisample.rasterizationSamples = VK_SAMPLE_COUNT_1_BIT;

    VkPipelineDepthStencilStateCreateInfo depth{
        VK_STRUCTURE_TYPE_PIPELINE_DEPTH_STENCIL_STATE_CREATE_INFO};
    if (d.depth_stencil) {
        if (!is_depth(d.depth_stencil->format))
            return fail("the depth format is not a depth format");
        depth.depthTestEnable = VK_TRUE;
        depth.depthWriteEnable = d.depth_stencil->depth_write_enabled;
        depth.depthCompareOp = vk_compare(d.depth_stencil->depth_compare);
        const DepthBiasState& bias = d.depth_stencil->bias;
        if (bias.constant != 0 || bias.slope_scale != 0.0f) {
            raster.depthBiasEnable = VK_TRUE;
            raster.depthBiasConstantFactor = static_cast<float>(bias.constant);
            raster.depthBiasSlopeFactor = bias.slope_scale;
        }
    }

    std::vector<VkPipelineColorBlendAttachmentState> blends;
    std::vector<VkFormat> color_formats;
    auto pipeline = std::make_shared<RenderPipelineCore>();
    if (d.fragment) {
        if (d.fragment->targets.size() > limits.max_color_attachments)
            return fail("too many colour targets");
        for (const auto& target : d.fragment->targets) {
            if (is_depth(target.format)) return fail("a colour target has a depth format");
            VkPipelineColorBlendAttachmentState b{};
            if (target.blend) {
                b.blendEnable = VK_TRUE;
                b.srcColorBlendFactor = vk_blend(target.blend->color.src_factor);
                b.dstColorBlendFactor = vk_blend(target.blend->color.dst_factor);
                b.colorBlendOp = vk_blend_op(target.blend->color.operation);
                b.srcAlphaBlendFactor = vk_blend(target.blend->alpha.src_factor);
                b.dstAlphaBlendFactor = vk_blend(target.blend->alpha.dst_factor);
                b.alphaBlendOp = vk_blend_op(target.blend->alpha.operation);
            }
            b.colorWriteMask = static_cast<VkColorComponentFlags>(target.write_mask);
            blends.push_back(b);
            color_formats.push_back(vk_format(target.format));
            pipeline->color_formats.push_back(target.format);
        }
    }
    VkPipelineColorBlendStateCreateInfo blend{
        VK_STRUCTURE_TYPE_PIPELINE_COLOR_BLEND_STATE_CREATE_INFO};
    blend.attachmentCount = static_cast<std::uint32_t>(blends.size());
    blend.pAttachments = blends.data();

    VkDynamicState dynamic_states[] = {VK_DYNAMIC_STATE_VIEWPORT, VK_DYNAMIC_STATE_SCISSOR};
    VkPipelineDynamicStateCreateInfo dynamic{VK_STRUCTURE_TYPE_PIPELINE_DYNAMIC_STATE_CREATE_INFO};
    dynamic.dynamicStateCount = 2;
    dynamic.pDynamicStates = dynamic_states;

    VkPipelineRenderingCreateInfo rendering{VK_STRUCTURE_TYPE_PIPELINE_RENDERING_CREATE_INFO};
    rendering.colorAttachmentCount = static_cast<std::uint32_t>(color_formats.size());
    rendering.pColorAttachmentFormats = color_formats.data();
    if (d.depth_stencil) {
        rendering.depthAttachmentFormat = vk_format(d.depth_stencil->format);
        if (d.depth_stencil->format == TextureFormat::Depth24PlusStencil8)
            rendering.stencilAttachmentFormat = rendering.depthAttachmentFormat;
    }

    VkPipelineShaderStageCreateInfo stages[2]{};
    stages[0].sType = VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO;
    stages[0].stage = VK_SHADER_STAGE_VERTEX_BIT;
    stages[0].module = d.vertex.module->core->module;
    stages[0].pName = d.vertex.entry_point.c_str();
    std::uint32_t stage_count = 1;
    if (d.fragment) {
        stages[1].sType = VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO;
        stages[1].stage = VK_SHADER_STAGE_FRAGMENT_BIT;
        stages[1].module = d.fragment->module->core->module;
        stages[1].pName = d.fragment->entry_point.c_str();
        stage_count = 2;
    }

    VkGraphicsPipelineCreateInfo info{VK_STRUCTURE_TYPE_GRAPHICS_PIPELINE_CREATE_INFO};
    info.pNext = &rendering;
    info.stageCount = stage_count;
    info.pStages = stages;
    info.pVertexInputState = &vertex_input;
    info.pInputAssemblyState = &assembly;
    info.pViewportState = &viewport;
    info.pRasterizationState = &raster;
    info.pMultisampleState = &multisample;
    info.pDepthStencilState = &depth;
    info.pColorBlendState = &blend;
    info.pDynamicState = &dynamic;
    info.layout = d.layout->core->layout;

    pipeline->device = core;
    pipeline->layout = d.layout->core;
    pipeline->vertex_buffers = d.vertex.buffers;
    if (d.depth_stencil) pipeline->depth_format = d.depth_stencil->format;
    if (VkResult r = vkCreateGraphicsPipelines(core->device, VK_NULL_HANDLE, 1, &info, nullptr,
                                               &pipeline->pipeline);
        r != VK_SUCCESS) {
        pipeline->pipeline = VK_NULL_HANDLE;
        return tl::unexpected(vk_error(r, fmt::format("creating render pipeline \"{}\"", d.label)));
    }
    core->name(VK_OBJECT_TYPE_PIPELINE, reinterpret_cast<std::uint64_t>(pipeline->pipeline),
               d.label);
    return RenderPipeline{std::move(pipeline)};
}

}  // namespace platform::gpu
