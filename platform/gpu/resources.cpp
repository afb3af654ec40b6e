// Buffers, textures, views and samplers: each checked against the rules of
// the portable interface before the driver sees it.

#include "platform/gpu/detail/core.hpp"

#include "platform/base/try.hpp"

#include <algorithm>
#include <cstring>
#include <system_error>

namespace platform::gpu::detail {

namespace {

// A host view of the buffer's memory, kept until the memory is freed (which
// unmaps it), and the thread that faults its ranges in; none where the
// host cannot reach the memory.
std::byte* host_view(DeviceCore& device, const BufferCore& buffer,
                     const VkMemoryRequirements& req) {
    // These are the flags create_buffer passes to allocate for memory that is not mappable, so the
    // type found here should match the one the memory came from.
    auto type = device.memory_type(req.memoryTypeBits, 0, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT);
    if (!type || (device.memory_properties.memoryTypes[*type].propertyFlags &
                  VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT) == 0)
        return nullptr;
    // Without a thread for it, the first copies fault the pages in.
    if (!device.toucher) try {
            // One toucher serves the whole device and is made on the first request.
            device.toucher = std::make_unique<PageToucher>();
        } catch (const std::system_error&) {
            // Starting the thread may fail; the buffer then simply has no host view and is still
            // created.
            return nullptr;
        }
    void* mapped = nullptr;
    // A failed mapping is no error for the caller either: a null view turns touch_ahead into a
    // no-op.
    if (vkMapMemory(device.device, buffer.memory, 0, VK_WHOLE_SIZE, 0, &mapped) != VK_SUCCESS)
        return nullptr;
    return static_cast<std::byte*>(mapped);
}

}  // namespace

// create_texture and create_view take their formats from this table, and from_vk_format searches
// it backwards, so the two directions cannot disagree on a pair.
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
        // Vulkan names packed formats from the highest bits down, so this one keeps red in the
        // lowest 10 bits, matching the order in the portable name.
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
    // Reached for a value the switch does not list.
    return VK_FORMAT_UNDEFINED;
}

// Tries each listed format through vk_format until one matches. A format added to vk_format must
// be added to this list as well, or it comes back as nullopt.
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

// Picks the aspects that barriers, clears and views name for a format. The combined format is
// tested first because the is_depth branch would name depth alone, while a layout change on such
// an image normally has to cover both aspects.
VkImageAspectFlags aspect_of(TextureFormat format) {
    if (format == TextureFormat::Depth24PlusStencil8)
        return VK_IMAGE_ASPECT_DEPTH_BIT | VK_IMAGE_ASPECT_STENCIL_BIT;
    return is_depth(format) ? VK_IMAGE_ASPECT_DEPTH_BIT : VK_IMAGE_ASPECT_COLOR_BIT;
}

// Translates the portable flags one by one. Render attachments split by format, since Vulkan has
// separate usages for colour and depth. create_texture adds the transfer destination bit itself
// for its clear.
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

// Chooses the one layout an image returns to between recorded steps. The first matching usage
// wins, so the order matters: TextureBinding with RenderAttachment rests in the shader read
// layout, and CopySrc with CopyDst rests as a transfer source. A step that needs another layout
// must change it and change it back, as write_texture does.
VkImageLayout resting_layout(TextureUsage usage, TextureFormat format) {
    if (has(usage, TextureUsage::TextureBinding)) return VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
    if (has(usage, TextureUsage::RenderAttachment))
        return is_depth(format) ? VK_IMAGE_LAYOUT_DEPTH_ATTACHMENT_OPTIMAL
                                : VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
    // Shaders access storage images in the general layout.
    if (has(usage, TextureUsage::StorageBinding)) return VK_IMAGE_LAYOUT_GENERAL;
    if (has(usage, TextureUsage::CopySrc)) return VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL;
    // Left for a usage with none of the flags above, such as CopyDst alone, as create_texture
    // refuses an empty usage.
    return VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL;
}

// The layer keeps ordering simple: every recorded step waits for all earlier
// GPU work. The renderer's frames have few such steps.
void full_barrier(VkCommandBuffer commands) {
    VkMemoryBarrier2 barrier{VK_STRUCTURE_TYPE_MEMORY_BARRIER_2};
    barrier.srcStageMask = VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT;
    // Only writes need naming on the source side: for a write after a read, waiting for the
    // earlier stages is enough.
    barrier.srcAccessMask = VK_ACCESS_2_MEMORY_WRITE_BIT;
    barrier.dstStageMask = VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT;
    barrier.dstAccessMask = VK_ACCESS_2_MEMORY_READ_BIT | VK_ACCESS_2_MEMORY_WRITE_BIT;
    // A global memory barrier covers buffers and images alike but changes no image layout;
    // image_barrier does that.
    VkDependencyInfo info{VK_STRUCTURE_TYPE_DEPENDENCY_INFO};
    info.memoryBarrierCount = 1;
    info.pMemoryBarriers = &barrier;
    vkCmdPipelineBarrier2(commands, &info);
}

// The same full ordering as full_barrier, for one image, with a layout change. The range must
// really be in the layout given as from, or from must be UNDEFINED, which lets the driver discard
// the contents.
void image_barrier(VkCommandBuffer commands, VkImage image, const VkImageSubresourceRange& range,
                   VkImageLayout from, VkImageLayout to) {
    VkImageMemoryBarrier2 barrier{VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER_2};
    barrier.srcStageMask = VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT;
    barrier.srcAccessMask = VK_ACCESS_2_MEMORY_WRITE_BIT;
    barrier.dstStageMask = VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT;
    barrier.dstAccessMask = VK_ACCESS_2_MEMORY_READ_BIT | VK_ACCESS_2_MEMORY_WRITE_BIT;
    barrier.oldLayout = from;
    barrier.newLayout = to;
    // Ignored on both sides, so the barrier transfers no queue family ownership.
    barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    barrier.image = image;
    barrier.subresourceRange = range;
    VkDependencyInfo info{VK_STRUCTURE_TYPE_DEPENDENCY_INFO};
    info.imageMemoryBarrierCount = 1;
    info.pImageMemoryBarriers = &barrier;
    vkCmdPipelineBarrier2(commands, &info);
}

// Destruction goes through the device's retire rather than happening here, because GPU work may
// still use the handles. They are captured by value since this object is gone once the destructor
// ends. A core whose creation failed early has a null buffer and retires nothing.
BufferCore::~BufferCore() {
    if (!buffer) return;
    device->retire([d = device->device, b = buffer, m = memory] {
        vkDestroyBuffer(d, b, nullptr);
        vkFreeMemory(d, m, nullptr);
    });
}

TextureCore::~TextureCore() {
    if (!memory) return;  // a surface's image belongs to its swapchain
    // Memory marks ownership: create_texture sets it only after a successful allocation, so before
    // that point it must destroy the image itself.
    device->retire([d = device->device, i = image, m = memory] {
        vkDestroyImage(d, i, nullptr);
        vkFreeMemory(d, m, nullptr);
    });
}

// The body runs before the reference to the texture is released. If this view was the texture's
// last holder, the view is retired first and the image after it.
TextureViewCore::~TextureViewCore() {
    if (view)
        texture->device->retire(
            [d = texture->device->device, v = view] { vkDestroyImageView(d, v, nullptr); });
}

// A sampler has no memory of its own, so the handle alone is retired, and a null one from a failed
// creation is skipped.
SamplerCore::~SamplerCore() {
    if (sampler)
        device->retire([d = device->device, s = sampler] { vkDestroySampler(d, s, nullptr); });
}

// The comparison of samplers and of depth tests.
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
    // A value outside the enumerators passes every comparison.
    return VK_COMPARE_OP_ALWAYS;
}

namespace {

// Modes other than the two repeating ones clamp to the edge.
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

// Used for magnification and minification; the filter between mip levels has its own Vulkan type
// and is chosen in create_sampler.
VkFilter vk_filter(FilterMode mode) {
    return mode == FilterMode::Linear ? VK_FILTER_LINEAR : VK_FILTER_NEAREST;
}

}  // namespace
}  // namespace platform::gpu::detail

namespace platform::gpu {

using namespace detail;

// The size asked for, not the rounded one: a buffer of 10 bytes occupies 12 but reports 10, and
// range checks use the 10.
std::uint64_t Buffer::size() const {
    return core->size;
}
// The portable usage as requested. The transfer destination bit that create_buffer adds for
// zeroing does not show here, so write_buffer still refuses a buffer made without CopyDst.
BufferUsage Buffer::usage() const {
    return core->usage;
}
// A hint that cannot fail: without a host view, or with an offset past the end, it does nothing.
void Buffer::touch_ahead(std::uint64_t offset, std::uint64_t size) const {
    if (!core || !core->host || offset > core->size) return;
    // The toucher exists whenever host is set, because host_view makes it before mapping. The size
    // is cut to the buffer's end: 50 bytes at 80 in a buffer of 100 become 20.
    core->device->toucher->touch(core->host + offset, std::min(size, core->size - offset));
}

// Blocks until the GPU has finished the submitted work, then returns a copy that no longer depends
// on the buffer.
Result<std::vector<std::byte>> Buffer::read(std::uint64_t offset, std::uint64_t size) const {
    // The mapping exists for buffers created with MapRead or MapWrite; the host view used by
    // touch_ahead does not count.
    if (!core->mapped)
        return tl::unexpected(validation_error("the buffer cannot be mapped for reading"));
    // Comparing the offset first keeps the subtraction from wrapping when it lies past the end.
    if (offset > core->size || size > core->size - offset)
        return tl::unexpected(validation_error(fmt::format(
            "reading {} bytes at {} overruns a buffer of {} bytes", size, offset, core->size)));
    // The wait reaches up to the last accepted submission. Copies that are recorded but not yet
    // submitted are not part of it.
    TRY(core->device->wait_for(core->device->submitted));
    // Makes the GPU's writes visible to the host where memory is not coherent. Naming the whole
    // allocation from offset 0 avoids aligning the range to the device's atom size.
    VkMappedMemoryRange range{VK_STRUCTURE_TYPE_MAPPED_MEMORY_RANGE};
    range.memory = core->memory;
    range.size = VK_WHOLE_SIZE;
    vkInvalidateMappedMemoryRanges(core->device->device, 1, &range);
    std::vector<std::byte> out(size);
    std::memcpy(out.data(), core->mapped + offset, size);
    return out;
}

// Builds the core step by step: buffer, memory, binding, mapping, then zeroing. Once both handles
// are stored, an early return leaves the cleanup to BufferCore's destructor. Zeroing on the GPU is
// recorded into the shared uploads and takes effect with the next submit.
Result<Buffer> Device::create_buffer(const BufferDescriptor& d) const {
    if (d.size == 0 || d.size > core->limits.max_buffer_size)
        return tl::unexpected(
            validation_error(fmt::format("buffer \"{}\" of {} bytes is outside 1 .. {}", d.label,
                                         d.size, core->limits.max_buffer_size)));
    if (has(d.usage, BufferUsage::MapRead) && has(d.usage, BufferUsage::MapWrite))
        return tl::unexpected(
            validation_error("a buffer maps for reading or for writing, not both"));
    // Every buffer starts zeroed, as the portable interface promises, which
    // a fill on the GPU does for those the host cannot reach; one that is
    // written whole before it is read may skip it.
    VkBufferUsageFlags usage = VK_BUFFER_USAGE_TRANSFER_DST_BIT;
    // A buffer the host writes into serves as a source for GPU copies, so MapWrite brings the
    // transfer source bit with it.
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
        // A null handle tells the destructor that there is nothing to retire.
        buffer->buffer = VK_NULL_HANDLE;
        return tl::unexpected(vk_error(r, fmt::format("creating buffer \"{}\"", d.label)));
    }
    VkMemoryRequirements req;
    vkGetBufferMemoryRequirements(core->device, buffer->buffer, &req);
    bool mappable = has(d.usage, BufferUsage::MapRead) || has(d.usage, BufferUsage::MapWrite);
    // Mappable buffers need memory that is visible to the host and coherent, with cached memory
    // preferred; others just prefer memory local to the device.
    auto memory = mappable ? core->allocate(req,
                                            VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT |
                                                VK_MEMORY_PROPERTY_HOST_COHERENT_BIT,
                                            VK_MEMORY_PROPERTY_HOST_CACHED_BIT)
                           : core->allocate(req, 0, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT);
    if (!memory) {
        // No GPU work has seen this buffer, so it is destroyed at once. Clearing the handle then
        // keeps the destructor from retiring it a second time.
        vkDestroyBuffer(core->device, buffer->buffer, nullptr);
        buffer->buffer = VK_NULL_HANDLE;
        return tl::unexpected(memory.error());
    }
    buffer->memory = *memory;
    VkResult r = vkBindBufferMemory(core->device, buffer->buffer, buffer->memory, 0);
    void* mapped = nullptr;
    // Mapped once and left so: the pointer stays valid until the memory is freed, and Buffer::read
    // copies straight from it.
    if (r == VK_SUCCESS && mappable)
        r = vkMapMemory(core->device, buffer->memory, 0, VK_WHOLE_SIZE, 0, &mapped);
    if (r != VK_SUCCESS)
        return tl::unexpected(vk_error(r, fmt::format("binding memory to buffer \"{}\"", d.label)));
    buffer->mapped = static_cast<std::byte*>(mapped);
    // Runs after binding and takes just the unmappable case, because Vulkan does not allow the
    // same memory to be mapped twice.
    if (d.touch_ahead && !mappable) buffer->host = host_view(*core, *buffer, req);
    if (d.zeroed && buffer->mapped) {
        // Clears the rounded size, so the padding is zero too.
        std::memset(buffer->mapped, 0, info.size);
    } else if (d.zeroed) {
        VkCommandBuffer uploads = TRY(core->upload_commands());
        vkCmdFillBuffer(uploads, buffer->buffer, 0, VK_WHOLE_SIZE, 0);
        // The fill is not listed in staged_writes, so write_buffer's overlap test cannot see it.
        // This barrier is what keeps a later write from racing the zeros.
        full_barrier(uploads);
        core->upload_keep.push_back(buffer);
    }
    core->name(VK_OBJECT_TYPE_BUFFER, reinterpret_cast<std::uint64_t>(buffer->buffer), d.label);
    return Buffer{std::move(buffer)};
}

// Creates a buffer and stages its contents through the queue. Contents of 6 bytes give a buffer of
// 8, and empty contents give one of 4, since create_buffer refuses a size of 0.
Result<Buffer> Device::create_buffer_init(std::string label, BufferUsage usage,
                                          std::span<const std::byte> contents) {
    // Writes move whole 4-byte words, so the contents are padded to them.
    std::uint64_t size = std::max<std::uint64_t>((contents.size() + 3) / 4 * 4, 4);
    // CopyDst is added because write_buffer refuses a buffer without it; the finished buffer's
    // usage therefore includes it.
    Buffer buffer = TRY(create_buffer({std::move(label), size, usage | BufferUsage::CopyDst}));
    if (contents.size() % 4 != 0) {
        // The vector starts as zeros, so the bytes after the contents are zero: 6 bytes of
        // contents are followed by 2 of padding.
        std::vector<std::byte> padded(size);
        std::copy(contents.begin(), contents.end(), padded.begin());
        TRY(queue_.write_buffer(buffer, 0, padded));
    } else if (!contents.empty()) {
        TRY(queue_.write_buffer(buffer, 0, contents));
    }
    return buffer;
}

// Makes a 2D image with optional layers and mip levels, checks it against the device's limits, and
// records a clear that leaves it in its resting layout. Other code may then assume that layout
// from the first use on.
Result<Texture> Device::create_texture(const TextureDescriptor& d) const {
    const Limits& limits = core->limits;
    if (d.size.width == 0 || d.size.height == 0 || d.size.depth_or_array_layers == 0 ||
        d.size.width > limits.max_texture_dimension_2d ||
        d.size.height > limits.max_texture_dimension_2d ||
        d.size.depth_or_array_layers > limits.max_texture_array_layers)
        return tl::unexpected(validation_error(
            fmt::format("texture \"{}\" of {}x{}x{} is outside the limits", d.label, d.size.width,
                        d.size.height, d.size.depth_or_array_layers)));
    // Counts how often the larger side can be halved before it reaches zero. For 1024x256, 1024 >>
    // 10 is still 1 and 1024 >> 11 is 0, so 11 levels are allowed.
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
    // Fixed for the texture's life and derived from the usage, so every later barrier can read it
    // from the core.
    texture->resting = resting_layout(d.usage, d.format);
    VkImageCreateInfo info{VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO};
    info.imageType = VK_IMAGE_TYPE_2D;
    info.format = vk_format(d.format);
    // The third size always means array layers here, so the image's own depth stays 1.
    info.extent = {d.size.width, d.size.height, 1};
    info.mipLevels = d.mip_level_count;
    info.arrayLayers = d.size.depth_or_array_layers;
    info.samples = VK_SAMPLE_COUNT_1_BIT;
    info.tiling = VK_IMAGE_TILING_OPTIMAL;
    // Cleared at creation, so its contents start as zeros.
    info.usage = vk_image_usage(d.usage, d.format) | VK_IMAGE_USAGE_TRANSFER_DST_BIT;
    info.initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;
    // The call is made for its result: it tells whether the device supports this format with this
    // usage, which must be known before vkCreateImage. The limits it fills in are not read.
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
        // The destructor acts only when memory is set, so it would leave this image behind; it is
        // destroyed here instead.
        vkDestroyImage(core->device, texture->image, nullptr);
        return tl::unexpected(memory.error());
    }
    // From here on the destructor owns both handles, and the later error returns rely on it.
    texture->memory = *memory;
    if (VkResult r = vkBindImageMemory(core->device, texture->image, texture->memory, 0);
        r != VK_SUCCESS)
        return tl::unexpected(
            vk_error(r, fmt::format("binding memory to texture \"{}\"", d.label)));
    core->name(VK_OBJECT_TYPE_IMAGE, reinterpret_cast<std::uint64_t>(texture->image), d.label);

    // Zeroed and brought into its resting layout before the next
    // submission uses it.
    VkCommandBuffer uploads = TRY(core->upload_commands());
    // Covers each level and layer, so no part of the image is left in the undefined layout.
    VkImageSubresourceRange range{aspect_of(d.format), 0, d.mip_level_count, 0,
                                  d.size.depth_or_array_layers};
    // A new image has no contents worth keeping, so the change may start from UNDEFINED.
    image_barrier(uploads, texture->image, range, VK_IMAGE_LAYOUT_UNDEFINED,
                  VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
    // Vulkan clears depth and colour images with different commands. The range's aspects make the
    // depth clear cover stencil too where the format has it.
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
    // The reference is copied into the upload's list before the next line moves it into the
    // returned handle.
    core->upload_keep.push_back(texture);
    return Texture{std::move(texture)};
}

// Expects the contents tightly packed, largest level first, with the layers of a level together.
// Each level becomes one staged write, so the data arrives with the next submit.
Result<Texture> Device::create_texture_with_data(const TextureDescriptor& d,
                                                 std::span<const std::byte> contents) {
    // write_texture demands CopyDst, so it is added on a copy of the descriptor. The texture keeps
    // that copy, and its descriptor() reports the added usage.
    TextureDescriptor with_copy = d;
    with_copy.usage = d.usage | TextureUsage::CopyDst;
    // Checked before the texture is made, so a wrong size allocates nothing.
    if (d.mip_level_count > 0 && d.mip_level_count <= 32 &&
        contents.size() != texture_bytes(with_copy))
        return tl::unexpected(
            validation_error(fmt::format("texture \"{}\" needs {} bytes of contents, not {}",
                                         d.label, texture_bytes(with_copy), contents.size())));
    // A level count of 0 or above 32 skipped the size check above and is refused here.
    Texture texture = TRY(create_texture(with_copy));
    std::uint64_t at = 0;
    for (std::uint32_t level = 0; level < d.mip_level_count; ++level) {
        // Each side halves separately and stops at 1: level 2 of an 8x2 texture is 2x1.
        std::uint32_t w = std::max(1u, d.size.width >> level),
                      h = std::max(1u, d.size.height >> level);
        std::uint64_t bytes = mip_level_bytes(with_copy, level);
        // The layout describes rows without padding. For a 4x4 Rgba8Unorm texture with three
        // levels, the rows are 16, 8 and 4 bytes long.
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

// Fills in what the descriptor leaves open from the texture, then checks the result. The default
// view reaches from the base level and layer to the end.
Result<TextureView> Texture::create_view(const TextureViewDescriptor& d) const {
    const TextureDescriptor& t = core->descriptor;
    // Views keep their texture's format: other encodings would need the
    // image made for several formats, which nothing here asks for.
    TextureFormat format = d.format.value_or(t.format);
    if (format != t.format)
        return tl::unexpected(validation_error(
            fmt::format("a view of {} cannot be {}", format_name(t.format), format_name(format))));
    // Must come first: it guarantees that the subtractions below cannot wrap.
    if (d.base_mip_level >= t.mip_level_count || d.base_array_layer >= t.size.depth_or_array_layers)
        return tl::unexpected(validation_error("the view starts beyond the texture"));
    // With 5 levels and a base of 2, the default is 3 levels, and an explicit 4 is refused below.
    std::uint32_t levels = d.mip_level_count.value_or(t.mip_level_count - d.base_mip_level);
    std::uint32_t layers =
        d.array_layer_count.value_or(t.size.depth_or_array_layers - d.base_array_layer);
    if (levels == 0 || levels > t.mip_level_count - d.base_mip_level || layers == 0 ||
        layers > t.size.depth_or_array_layers - d.base_array_layer)
        return tl::unexpected(
            validation_error("the view's levels or layers run beyond the texture"));
    // Without an explicit dimension the layer count decides. A single layer of an array texture
    // gives a plain 2D view; a 2D array view of one layer has to be asked for.
    TextureViewDimension dimension = d.dimension.value_or(
        layers == 1 ? TextureViewDimension::D2 : TextureViewDimension::D2Array);
    if (dimension == TextureViewDimension::D2 && layers != 1)
        return tl::unexpected(validation_error("a 2D view has one layer"));

    auto view = std::make_shared<TextureViewCore>();
    // The view shares ownership of the texture, so the image outlives it even when the caller
    // drops the texture.
    view->texture = core;
    view->format = format;
    view->dimension = dimension;
    view->range = {aspect_of(format), d.base_mip_level, levels, d.base_array_layer, layers};
    // The size is that of the base level, with layers as the third part: a 256x64 texture viewed
    // from level 3 gives 32x8.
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
    // Counts views that were really created; refused and failed ones return before this.
    ++core->device->created.texture_views;
    return TextureView{std::move(view)};
}

TextureFormat TextureView::format() const {
    return core->format;
}
// Measured at the view's base level, so it can be smaller than the texture's own size.
Extent3d TextureView::size() const {
    return core->size;
}

// Validates the level range and anisotropy, then maps the descriptor onto a Vulkan sampler.
// Anisotropy and comparison stay off unless asked for.
Result<Sampler> Device::create_sampler(const SamplerDescriptor& d) const {
    // Written as negated comparisons so that a NaN is refused too: each comparison with NaN is
    // false.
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
    // On a device without anisotropy the request is dropped silently rather than refused.
    // Otherwise it is capped: 16 on a device with a maximum of 8 gives 8.
    if (d.anisotropy_clamp > 1 && core->anisotropy) {
        info.anisotropyEnable = VK_TRUE;
        info.maxAnisotropy = std::min<float>(d.anisotropy_clamp, core->max_anisotropy);
    }
    // With a comparison set, sampling compares a reference value against the texture, as shadow
    // maps need, instead of returning the texel.
    if (d.compare) {
        info.compareEnable = VK_TRUE;
        info.compareOp = vk_compare(*d.compare);
    }
    auto sampler = std::make_shared<SamplerCore>();
    sampler->device = core;
    if (VkResult r = vkCreateSampler(core->device, &info, nullptr, &sampler->sampler);
        r != VK_SUCCESS) {
        // Clearing the handle keeps the destructor from retiring a sampler that was never made.
        sampler->sampler = VK_NULL_HANDLE;
        return tl::unexpected(vk_error(r, fmt::format("creating sampler \"{}\"", d.label)));
    }
    core->name(VK_OBJECT_TYPE_SAMPLER, reinterpret_cast<std::uint64_t>(sampler->sampler), d.label);
    return Sampler{std::move(sampler)};
}

}  // namespace platform::gpu
