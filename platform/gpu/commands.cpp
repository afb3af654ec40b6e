// Command encoders and render passes: recording.

#include "platform/gpu/detail/core.hpp"

#include "platform/base/try.hpp"

#include <cmath>
#include <utility>

namespace platform::gpu::detail {

// Checks a region against one mip level and returns how many bytes of the buffer the copy spans,
// counted from the layout's offset. The offset itself is left to the caller, which compares it and
// this count with the buffer's size.
Result<std::uint64_t> texel_copy_bytes(const TextureDescriptor& t, std::uint32_t mip,
                                       Origin3d origin, Extent3d size,
                                       TexelCopyBufferLayout layout) {
    auto fail = [&](std::string_view why) {
        return tl::unexpected(
            validation_error(fmt::format("copy with texture \"{}\": {}", t.label, why)));
    };
    if (mip >= t.mip_level_count) return fail("no such mip level");
    // Each level halves the size, rounding down but never below 1: a width of 5 is 2 at level 1
    // and 1 at level 3. Array layers do not shrink with the level.
    std::uint64_t w = std::max(1u, t.size.width >> mip), h = std::max(1u, t.size.height >> mip);
    // The sums are made in 64 bits, since an origin near the 32-bit limit would otherwise wrap
    // round to a small number and pass.
    if (std::uint64_t{origin.x} + size.width > w || std::uint64_t{origin.y} + size.height > h ||
        std::uint64_t{origin.z} + size.depth_or_array_layers > t.size.depth_or_array_layers)
        return fail("the region lies outside the texture");
    if (is_depth(t.format)) return fail("depth textures are not copied");
    std::uint32_t bpp = bytes_per_texel(t.format);
    std::uint64_t row = std::uint64_t{size.width} * bpp;
    // Zero rows per image means that the layers follow one another without spare rows.
    std::uint32_t rows = layout.rows_per_image ? layout.rows_per_image : size.height;
    if (layout.bytes_per_row % bpp != 0 || layout.bytes_per_row < row || rows < size.height)
        return fail("the rows are shorter than the region or not whole texels");
    // An empty region must still pass the checks above. It leaves here because the formula below
    // subtracts 1 from the layer count and the height, which would wrap at zero.
    if (size.width == 0 || size.height == 0 || size.depth_or_array_layers == 0)
        return std::uint64_t{0};
    // The last row counts only its texels, not the full stride, so a buffer need not be padded at
    // its end. With 256 bytes per row, 4 rows per image and a region 10 texels wide, 3 high and 2
    // layers deep at 4 bytes a texel, this is 256 * (4 * 1 + 3 - 1) + 40 = 1576.
    return std::uint64_t{layout.bytes_per_row} *
               (std::uint64_t{rows} * (size.depth_or_array_layers - 1) + size.height - 1) +
           row;
}

// Does no checking of its own; the region must have passed texel_copy_bytes.
VkBufferImageCopy texel_region(const TextureDescriptor& t, VkDeviceSize offset, std::uint32_t mip,
                               Origin3d origin, Extent3d size, TexelCopyBufferLayout layout) {
    VkBufferImageCopy region{};
    region.bufferOffset = offset;
    // Vulkan measures the row length in texels, not bytes: 256 bytes at 4 a texel become 64. The
    // check that rows hold whole texels makes this division exact.
    region.bufferRowLength = layout.bytes_per_row / bytes_per_texel(t.format);
    region.bufferImageHeight = layout.rows_per_image ? layout.rows_per_image : size.height;
    // The origin's z picks the first array layer, so the image offset has z 0 and the extent has
    // depth 1.
    region.imageSubresource = {aspect_of(t.format), mip, origin.z, size.depth_or_array_layers};
    region.imageOffset = {static_cast<std::int32_t>(origin.x), static_cast<std::int32_t>(origin.y),
                          0};
    region.imageExtent = {size.width, size.height, 1};
    return region;
}

// Copies move every level and layer between layouts, even if they touch just one, because a
// texture has a single resting layout for all of them.
VkImageSubresourceRange whole(const TextureCore& t) {
    return {aspect_of(t.descriptor.format), 0, t.descriptor.mip_level_count, 0,
            t.descriptor.size.depth_or_array_layers};
}

// Gives back commands that are still held here, then empties the lists and offers them to the
// device for the next encoder. Clearing a vector keeps its memory, which is what makes the lists
// worth passing on.
EncoderState::~EncoderState() {
    if (commands) device->drop_commands({commands, pool});
    // What the lists kept goes before the encoder's own members.
    keep.clear();
    pass_views.clear();
    pass_colors.clear();
    pass_attachments.clear();
    surface_images.clear();
    // The groups' offset lists keep their room for the next encoder.
    for (auto& g : groups) {
        g.group.reset();
        g.dirty = false;
    }
    // A few sets cover the encoders of the frames in flight.
    if (device && device->spare_lists.size() < 4)
        device->spare_lists.push_back(std::move(static_cast<EncoderLists&>(*this)));
}

namespace {

// The layout to start a barrier from. If the texture has a defined flag and it is still false, the
// image has no contents to keep and starts as undefined. Otherwise it is in its resting layout,
// since passes and copies put it back there.
VkImageLayout current_layout(const TextureCore& t) {
    return t.defined && !*t.defined ? VK_IMAGE_LAYOUT_UNDEFINED : t.resting;
}

bool same_device(const EncoderState& s, const std::shared_ptr<DeviceCore>& d) {
    return s.device == d;
}

}  // namespace

}  // namespace platform::gpu::detail

namespace platform::gpu {

using namespace detail;

Result<CommandEncoder> Device::create_command_encoder(const std::string& label) const {
    // This comes first so that a failure returns before any state or spare lists are taken.
    const Recorded commands = TRY(core->begin_commands());
    auto state =
        std::allocate_shared<EncoderState>(PoolAllocator<EncoderState>(core->encoder_blocks));
    state->device = core;
    if (!core->spare_lists.empty()) {
        static_cast<EncoderLists&>(*state) = std::move(core->spare_lists.back());
        core->spare_lists.pop_back();
    }
    state->commands = commands.buffer;
    state->pool = commands.pool;
    core->name(VK_OBJECT_TYPE_COMMAND_BUFFER, reinterpret_cast<std::uint64_t>(state->commands),
               label);
    return CommandEncoder{std::move(state)};
}

// Checks all attachments, then moves them to their attachment layouts and begins rendering. It
// reports a failure through the encoder, not to the caller: the pass comes back without state, so
// its methods do nothing, and finish returns the error.
RenderPass CommandEncoder::begin_render_pass(const RenderPassDescriptor& d) {
    EncoderState& s = *core;
    RenderPass pass(&s);
    if (s.finished || s.in_pass) {
        s.fail(validation_error("a render pass began while another was open or after finish"));
        // The destructor calls end, so a refused pass must lose its state or it would end a
        // rendering that it never began.
        pass.state_ = nullptr;
        return pass;
    }
    std::optional<Extent3d> size;
    // Tests one attachment and notes its size. The first one sets the size that the others must
    // match.
    auto check_view = [&](const TextureView* view, bool depth) -> bool {
        if (!view || !view->core) {
            s.fail(validation_error(
                fmt::format("render pass \"{}\" has an empty attachment", d.label)));
            return false;
        }
        const auto& v = *view->core;
        // An image of a surface can be drawn to only while the swapchain it came from still
        // exists.
        if (v.texture->surface && v.texture->swapchain.expired()) {
            s.fail(validation_error(fmt::format(
                "render pass \"{}\": the surface was configured again since this image", d.label)));
            return false;
        }
        if (!same_device(s, v.texture->device) ||
            !has(v.texture->descriptor.usage, TextureUsage::RenderAttachment) ||
            is_depth(v.format) != depth || v.range.levelCount != 1 || v.range.layerCount != 1) {
            s.fail(validation_error(fmt::format(
                "render pass \"{}\": an attachment is not a single-level {} render attachment",
                d.label, depth ? "depth" : "colour")));
            return false;
        }
        if (size && (size->width != v.size.width || size->height != v.size.height)) {
            s.fail(validation_error(
                fmt::format("render pass \"{}\": attachments differ in size", d.label)));
            return false;
        }
        size = v.size;
        return true;
    };
    bool ok = !d.color_attachments.empty() || d.depth_stencil_attachment;
    if (!ok) s.fail(validation_error(fmt::format("render pass \"{}\" has no attachment", d.label)));
    if (d.color_attachments.size() > s.device->limits.max_color_attachments) {
        s.fail(
            validation_error(fmt::format("render pass \"{}\" has too many attachments", d.label)));
        ok = false;
    }
    // The && skips the remaining views after the first failure. No barrier has been recorded by
    // then, so a refused pass leaves no trace among the commands.
    for (const auto& a : d.color_attachments) ok = ok && check_view(a.view, false);
    if (d.depth_stencil_attachment) ok = ok && check_view(d.depth_stencil_attachment->view, true);
    if (!ok) {
        pass.state_ = nullptr;
        return pass;
    }

    auto prepare = [&](const std::shared_ptr<TextureViewCore>& view, LoadOp load,
                       VkImageLayout attachment) {
        TextureCore& t = *view->texture;
        // Cleared contents need not be kept, so the old layout may be dropped.
        VkImageLayout from = load == LoadOp::Clear ? VK_IMAGE_LAYOUT_UNDEFINED : current_layout(t);
        image_barrier(s.commands, t.image, view->range, from, attachment);
        // From here on the image counts as having contents, so a later pass that loads it starts
        // from the resting layout instead of the undefined one.
        if (t.defined) *t.defined = true;
        if (t.surface) s.surface_images.push_back(view->texture);
        // The view goes into two lists: pass_views tells end which images to move back and is
        // emptied there, while keep holds the view until the encoder's lists are cleared.
        s.pass_views.push_back(view);
        s.keep.push_back(view);
    };
    // The list belongs to the encoder, so its memory serves one pass after another.
    std::vector<VkRenderingAttachmentInfo>& colors = s.pass_attachments;
    colors.clear();
    s.pass_colors.clear();
    for (const auto& a : d.color_attachments) {
        prepare(a.view->core, a.load, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL);
        VkRenderingAttachmentInfo info{VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO};
        info.imageView = a.view->core->view;
        info.imageLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
        info.loadOp =
            a.load == LoadOp::Clear ? VK_ATTACHMENT_LOAD_OP_CLEAR : VK_ATTACHMENT_LOAD_OP_LOAD;
        info.storeOp = a.store == StoreOp::Store ? VK_ATTACHMENT_STORE_OP_STORE
                                                 : VK_ATTACHMENT_STORE_OP_DONT_CARE;
        info.clearValue.color.float32[0] = static_cast<float>(a.clear_value.r);
        info.clearValue.color.float32[1] = static_cast<float>(a.clear_value.g);
        info.clearValue.color.float32[2] = static_cast<float>(a.clear_value.b);
        info.clearValue.color.float32[3] = static_cast<float>(a.clear_value.a);
        colors.push_back(info);
        s.pass_colors.push_back(a.view->core->format);
    }
    VkRenderingAttachmentInfo depth{VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO};
    // Stays empty without a depth attachment, and set_pipeline then accepts only a pipeline that
    // has no depth format either.
    s.pass_depth.reset();
    bool stencil = false;
    if (d.depth_stencil_attachment) {
        const auto& a = *d.depth_stencil_attachment;
        stencil = a.view->core->format == TextureFormat::Depth24PlusStencil8;
        VkImageLayout layout = stencil ? VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL
                                       : VK_IMAGE_LAYOUT_DEPTH_ATTACHMENT_OPTIMAL;
        prepare(a.view->core, a.load, layout);
        depth.imageView = a.view->core->view;
        depth.imageLayout = layout;
        depth.loadOp =
            a.load == LoadOp::Clear ? VK_ATTACHMENT_LOAD_OP_CLEAR : VK_ATTACHMENT_LOAD_OP_LOAD;
        depth.storeOp = a.store == StoreOp::Store ? VK_ATTACHMENT_STORE_OP_STORE
                                                  : VK_ATTACHMENT_STORE_OP_DONT_CARE;
        depth.clearValue.depthStencil = {a.clear_value, 0};
        s.pass_depth = a.view->core->format;
    }
    VkRenderingInfo info{VK_STRUCTURE_TYPE_RENDERING_INFO};
    // The size is known here: a pass without attachments was refused, and each accepted view has
    // set it.
    info.renderArea = {{0, 0}, {size->width, size->height}};
    info.layerCount = 1;
    info.colorAttachmentCount = static_cast<std::uint32_t>(colors.size());
    info.pColorAttachments = colors.data();
    if (d.depth_stencil_attachment) {
        info.pDepthAttachment = &depth;
        // Depth and stencil lie in one image, so one description serves both. The stencil part is
        // therefore loaded, stored and cleared along with depth, and its clear value is 0.
        if (stencil) info.pStencilAttachment = &depth;
    }
    vkCmdBeginRendering(s.commands, &info);
    s.in_pass = true;
    // Must be set before set_scissor_rect is called below, which checks its rectangle against it.
    s.pass_size = *size;
    // Each pass starts with no pipeline, bind groups or index buffer. A draw that relied on those
    // of an earlier pass fails instead of using them silently.
    s.pipeline.reset();
    for (auto& g : s.groups) {
        g.group.reset();
        g.dirty = false;
    }
    s.index_buffer.reset();
    // Viewport and scissor start out covering the whole attachment, so a caller need set them only
    // to narrow the drawing.
    pass.set_viewport(0, 0, static_cast<float>(size->width), static_cast<float>(size->height));
    pass.set_scissor_rect(0, 0, size->width, size->height);
    return pass;
}

// The source loses its state, so that only one of the two objects ends the pass.
RenderPass::RenderPass(RenderPass&& other) noexcept
    : state_(std::exchange(other.state_, nullptr)) {}

RenderPass::~RenderPass() {
    end();
}

void RenderPass::end() {
    if (!state_) return;
    // The state is taken away before anything else, so a second end, or the destructor after an
    // explicit end, does nothing.
    EncoderState& s = *std::exchange(state_, nullptr);
    vkCmdEndRendering(s.commands);
    for (const auto& view : s.pass_views) {
        // Works out again the layout that begin_render_pass chose for this format. The two choices
        // must agree, because a barrier has to name the layout that the image is really in.
        VkImageLayout from = is_depth(view->format)
                                 ? (view->format == TextureFormat::Depth24PlusStencil8
                                        ? VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL
                                        : VK_IMAGE_LAYOUT_DEPTH_ATTACHMENT_OPTIMAL)
                                 : VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
        image_barrier(s.commands, view->texture->image, view->range, from, view->texture->resting);
    }
    s.pass_views.clear();
    s.in_pass = false;
}

void RenderPass::set_pipeline(const RenderPipeline& pipeline) {
    if (!state_) return;
    EncoderState& s = *state_;
    const auto& p = pipeline.core;
    // The formats must match in number and order, and the depth format must be equal or missing on
    // both sides.
    if (!p || !same_device(s, p->device) || p->color_formats != s.pass_colors ||
        p->depth_format != s.pass_depth) {
        s.fail(
            validation_error("the pipeline's targets differ from the render pass's attachments"));
        return;
    }
    // Sets bound under one pipeline layout may not hold under another, so all are marked to be
    // bound again. Pipelines that share the same layout object keep them. The test must run before
    // s.pipeline is replaced below.
    if (!s.pipeline || s.pipeline->layout != p->layout) {
        for (auto& g : s.groups) g.dirty = true;
    }
    vkCmdBindPipeline(s.commands, VK_PIPELINE_BIND_POINT_GRAPHICS, p->pipeline);
    s.pipeline = p;
    s.keep.push_back(p);
}

// Only notes the group. The actual binding needs the pipeline's layout, which may not be known
// yet, so it waits for flush_bind_groups at the next draw. Groups and pipeline can thus be set in
// either order.
void RenderPass::set_bind_group(std::uint32_t index, const BindGroup& group,
                                std::span<const std::uint32_t> offsets) {
    if (!state_) return;
    EncoderState& s = *state_;
    const auto& g = group.core;
    // Checking the index against the limit also bounds the list that is resized below.
    if (!g || !same_device(s, g->device) || index >= s.device->limits.max_bind_groups ||
        offsets.size() != g->layout->dynamic_offsets) {
        s.fail(validation_error(
            fmt::format("bind group {} is of another device, index or offset count", index)));
        return;
    }
    for (std::uint32_t offset : offsets) {
        if (offset % s.device->limits.min_uniform_buffer_offset_alignment != 0) {
            s.fail(validation_error(fmt::format("dynamic offset {} is unaligned", offset)));
            return;
        }
    }
    if (s.groups.size() <= index) s.groups.resize(index + 1);
    PendingGroup& pending = s.groups[index];
    pending.group = g;
    // The offsets are copied, as the caller's span need not last until the draw.
    pending.offsets.assign(offsets.begin(), offsets.end());
    pending.dirty = true;
    s.keep.push_back(g);
}

// Binds whatever changed since the last draw and says whether the draw may go ahead. The pass must
// still have its state, which both draw methods test first.
bool RenderPass::flush_bind_groups() {
    EncoderState& s = *state_;
    if (!s.pipeline) {
        s.fail(validation_error("a draw without a pipeline"));
        return false;
    }
    const auto& layouts = s.pipeline->layout->groups;
    for (std::uint32_t i = 0; i < layouts.size(); ++i) {
        // Layouts are compared by identity, not by content: a group made from a second layout with
        // the same entries is refused. Groups set beyond those the pipeline uses are ignored.
        if (i >= s.groups.size() || !s.groups[i].group || s.groups[i].group->layout != layouts[i]) {
            s.fail(
                validation_error(fmt::format("bind group {} is missing or of another layout", i)));
            return false;
        }
        auto& g = s.groups[i];
        // A group already bound under this layout needs no second call, so a run of draws that
        // changes one group binds just that one.
        if (!g.dirty) continue;
        vkCmdBindDescriptorSets(s.commands, VK_PIPELINE_BIND_POINT_GRAPHICS,
                                s.pipeline->layout->layout, i, 1, &g.group->set,
                                static_cast<std::uint32_t>(g.offsets.size()), g.offsets.data());
        g.dirty = false;
    }
    return true;
}

void RenderPass::set_vertex_buffer(std::uint32_t slot, const Buffer& buffer, std::uint64_t offset) {
    if (!state_) return;
    EncoderState& s = *state_;
    const auto& b = buffer.core;
    if (!b || !same_device(s, b->device) || !has(b->usage, BufferUsage::Vertex) ||
        offset > b->size || slot >= s.device->limits.max_vertex_buffers) {
        s.fail(validation_error(
            fmt::format("vertex buffer slot {}: not a vertex buffer, or offset beyond it", slot)));
        return;
    }
    VkDeviceSize o = offset;
    vkCmdBindVertexBuffers(s.commands, slot, 1, &b->buffer, &o);
    s.keep.push_back(b);
}

// Binds at once and also remembers the buffer, format and offset, from which draw_indexed works
// out how many indices there are.
void RenderPass::set_index_buffer(const Buffer& buffer, IndexFormat format, std::uint64_t offset) {
    if (!state_) return;
    EncoderState& s = *state_;
    const auto& b = buffer.core;
    std::uint64_t stride = format == IndexFormat::Uint16 ? 2 : 4;
    if (!b || !same_device(s, b->device) || !has(b->usage, BufferUsage::Index) ||
        offset > b->size || offset % stride != 0) {
        s.fail(validation_error("not an index buffer, or an offset beyond or across its indices"));
        return;
    }
    vkCmdBindIndexBuffer(
        s.commands, b->buffer, offset,
        format == IndexFormat::Uint16 ? VK_INDEX_TYPE_UINT16 : VK_INDEX_TYPE_UINT32);
    s.index_buffer = b;
    s.index_format = format;
    s.index_offset = offset;
    s.keep.push_back(b);
}

void RenderPass::set_viewport(float x, float y, float width, float height, float min_depth,
                              float max_depth) {
    if (!state_) return;
    EncoderState& s = *state_;
    // The comparisons are written as negations so that a NaN fails them too, since any comparison
    // with NaN is false. Infinity is greater than 0, so width and height need the finite test as
    // well.
    if (!std::isfinite(x) || !std::isfinite(y) || !(width > 0) || !(height > 0) ||
        !std::isfinite(width) || !std::isfinite(height) ||
        !(min_depth >= 0 && min_depth <= max_depth && max_depth <= 1)) {
        s.fail(validation_error("the viewport is empty, not finite or outside the depth range"));
        return;
    }
    // A negative height gives clip space y up, as the portable interface has.
    VkViewport viewport{x, y + height, width, -height, min_depth, max_depth};
    vkCmdSetViewport(s.commands, 0, 1, &viewport);
}

void RenderPass::set_scissor_rect(std::uint32_t x, std::uint32_t y, std::uint32_t width,
                                  std::uint32_t height) {
    if (!state_) return;
    EncoderState& s = *state_;
    // The 64-bit sums keep a large x or y from wrapping back inside. A rectangle of zero width or
    // height is accepted.
    if (std::uint64_t{x} + width > s.pass_size.width ||
        std::uint64_t{y} + height > s.pass_size.height) {
        s.fail(validation_error("the scissor rectangle lies outside the attachments"));
        return;
    }
    VkRect2D rect{{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)}, {width, height}};
    vkCmdSetScissor(s.commands, 0, 1, &rect);
}

void RenderPass::draw(std::uint32_t vertex_count, std::uint32_t instance_count,
                      std::uint32_t first_vertex, std::uint32_t first_instance) {
    if (!state_ || !flush_bind_groups()) return;
    vkCmdDraw(state_->commands, vertex_count, instance_count, first_vertex, first_instance);
}

void RenderPass::draw_indexed(std::uint32_t index_count, std::uint32_t instance_count,
                              std::uint32_t first_index, std::int32_t base_vertex,
                              std::uint32_t first_instance) {
    if (!state_ || !flush_bind_groups()) return;
    EncoderState& s = *state_;
    if (!s.index_buffer) {
        s.fail(validation_error("an indexed draw without an index buffer"));
        return;
    }
    std::uint64_t stride = s.index_format == IndexFormat::Uint16 ? 2 : 4;
    // The offset is at most the buffer's size, as set_index_buffer made sure, so the subtraction
    // cannot wrap. In a buffer of 1000 bytes, offset 100 with 16-bit indices leaves 450, so 20
    // indices from 440 on would end at 460 and fail. Bytes short of a whole index do not count.
    std::uint64_t available = (s.index_buffer->size - s.index_offset) / stride;
    if (std::uint64_t{first_index} + index_count > available) {
        s.fail(validation_error(fmt::format("indices {} .. {} run past the index buffer's {}",
                                            first_index, std::uint64_t{first_index} + index_count,
                                            available)));
        return;
    }
    vkCmdDrawIndexed(s.commands, index_count, instance_count, first_index, base_vertex,
                     first_instance);
}

void CommandEncoder::copy_buffer_to_buffer(const Buffer& source, std::uint64_t source_offset,
                                           const Buffer& destination,
                                           std::uint64_t destination_offset, std::uint64_t size) {
    EncoderState& s = *core;
    const auto& src = source.core;
    const auto& dst = destination.core;
    // The order matters: each offset is compared with its buffer's size before it is subtracted
    // from it, and the overlap test adds offset and size only once both ranges are known to fit.
    // Within one buffer, ranges that merely touch are allowed: 16 bytes from 0 to 16 pass, but
    // from 0 to 12 they overlap and fail.
    if (s.in_pass || s.finished || !src || !dst || !same_device(s, src->device) ||
        !same_device(s, dst->device) || !has(src->usage, BufferUsage::CopySrc) ||
        !has(dst->usage, BufferUsage::CopyDst) || size % 4 != 0 || source_offset % 4 != 0 ||
        destination_offset % 4 != 0 || source_offset > src->size ||
        size > src->size - source_offset || destination_offset > dst->size ||
        size > dst->size - destination_offset ||
        (src == dst && source_offset < destination_offset + size &&
         destination_offset < source_offset + size)) {
        s.fail(validation_error("a buffer copy breaks a usage, alignment or range rule"));
        return;
    }
    // Vulkan does not accept a region of size 0. An empty copy is still checked, then dropped.
    if (size == 0) return;
    VkBufferCopy region{source_offset, destination_offset, size};
    vkCmdCopyBuffer(s.commands, src->buffer, dst->buffer, 1, &region);
    full_barrier(s.commands);
    s.keep.push_back(src);
    s.keep.push_back(dst);
}

namespace {
// Checks a copy between a texture and a buffer, in either direction; the
// region to record, or none when the copy fails the encoder or is empty.
std::optional<VkBufferImageCopy> texel_copy(EncoderState& s, const std::shared_ptr<TextureCore>& t,
                                            const std::shared_ptr<BufferCore>& b, bool to_buffer,
                                            std::uint32_t mip, Origin3d origin, Extent3d size,
                                            TexelCopyBufferLayout layout) {
    if (s.in_pass || s.finished || !t || !b || !same_device(s, t->device) ||
        !same_device(s, b->device) ||
        !has(t->descriptor.usage, to_buffer ? TextureUsage::CopySrc : TextureUsage::CopyDst) ||
        !has(b->usage, to_buffer ? BufferUsage::CopyDst : BufferUsage::CopySrc) ||
        (t->surface && (!to_buffer || t->swapchain.expired()))) {
        s.fail(validation_error("a texture copy lacks a usage or is recorded inside a pass"));
        return std::nullopt;
    }
    auto bytes = texel_copy_bytes(t->descriptor, mip, origin, size, layout);
    // The offset is tested before it is subtracted, and it must be a multiple of the texel size.
    if (!bytes || layout.offset > b->size || *bytes > b->size - layout.offset ||
        layout.offset % bytes_per_texel(t->descriptor.format) != 0) {
        s.fail(bytes ? validation_error("the texture copy runs past the buffer") : bytes.error());
        return std::nullopt;
    }
    // An empty copy is no error. It returns before anything is kept, and the caller then records
    // nothing.
    if (*bytes == 0) return std::nullopt;
    s.keep.push_back(t);
    s.keep.push_back(b);
    return texel_region(t->descriptor, layout.offset, mip, origin, size, layout);
}
}  // namespace

void CommandEncoder::copy_texture_to_buffer(const Texture& source, std::uint32_t mip,
                                            Origin3d origin, Extent3d size,
                                            const Buffer& destination,
                                            TexelCopyBufferLayout layout) {
    EncoderState& s = *core;
    const auto& t = source.core;
    auto region = texel_copy(s, t, destination.core, true, mip, origin, size, layout);
    if (!region) return;
    // The image leaves its resting layout only for the copy and is put back right after, so the
    // commands that follow can count on it.
    image_barrier(s.commands, t->image, whole(*t), current_layout(*t),
                  VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL);
    vkCmdCopyImageToBuffer(s.commands, t->image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                           destination.core->buffer, 1, &*region);
    image_barrier(s.commands, t->image, whole(*t), VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                  t->resting);
    if (t->defined) *t->defined = true;
    if (t->surface) s.surface_images.push_back(t);
}

void CommandEncoder::copy_buffer_to_texture(const Buffer& source, TexelCopyBufferLayout layout,
                                            const Texture& destination, std::uint32_t mip,
                                            Origin3d origin, Extent3d size) {
    EncoderState& s = *core;
    const auto& t = destination.core;
    auto region = texel_copy(s, t, source.core, false, mip, origin, size, layout);
    if (!region) return;
    // Starts from the resting layout, not the undefined one, because the texels outside the region
    // must survive the copy.
    image_barrier(s.commands, t->image, whole(*t), t->resting,
                  VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
    vkCmdCopyBufferToImage(s.commands, source.core->buffer, t->image,
                           VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &*region);
    image_barrier(s.commands, t->image, whole(*t), VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                  t->resting);
}

// Copies between the first mip levels of two textures of the same format. Source and destination
// must differ, as one image could not be moved as a whole into both the source and the destination
// layout.
void CommandEncoder::copy_texture_to_texture(const Texture& source, Origin3d source_origin,
                                             const Texture& destination,
                                             Origin3d destination_origin, Extent3d size) {
    EncoderState& s = *core;
    const auto& src = source.core;
    const auto& dst = destination.core;
    if (s.in_pass || s.finished || !src || !dst || src == dst || !same_device(s, src->device) ||
        !same_device(s, dst->device) || src->surface || dst->surface ||
        !has(src->descriptor.usage, TextureUsage::CopySrc) ||
        !has(dst->descriptor.usage, TextureUsage::CopyDst) ||
        src->descriptor.format != dst->descriptor.format) {
        s.fail(validation_error("a texture-to-texture copy breaks a usage or format rule"));
        return;
    }
    // Both regions are checked as a copy of tightly packed rows would be.
    const TexelCopyBufferLayout rows{0, size.width * bytes_per_texel(src->descriptor.format), 0};
    auto src_bytes = texel_copy_bytes(src->descriptor, 0, source_origin, size, rows);
    auto dst_bytes = texel_copy_bytes(dst->descriptor, 0, destination_origin, size, rows);
    if (!src_bytes || !dst_bytes) {
        s.fail(!src_bytes ? src_bytes.error() : dst_bytes.error());
        return;
    }
    // The byte counts are not needed, only their errors. An empty region ends here, after both
    // ends were checked, because Vulkan wants an extent above zero.
    if (size.width == 0 || size.height == 0 || size.depth_or_array_layers == 0) return;
    VkImageCopy region{};
    region.srcSubresource = {aspect_of(src->descriptor.format), 0, source_origin.z,
                             size.depth_or_array_layers};
    region.srcOffset = {static_cast<std::int32_t>(source_origin.x),
                        static_cast<std::int32_t>(source_origin.y), 0};
    region.dstSubresource = {aspect_of(dst->descriptor.format), 0, destination_origin.z,
                             size.depth_or_array_layers};
    region.dstOffset = {static_cast<std::int32_t>(destination_origin.x),
                        static_cast<std::int32_t>(destination_origin.y), 0};
    region.extent = {size.width, size.height, 1};
    image_barrier(s.commands, src->image, whole(*src), current_layout(*src),
                  VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL);
    image_barrier(s.commands, dst->image, whole(*dst), dst->resting,
                  VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
    vkCmdCopyImage(s.commands, src->image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, dst->image,
                   VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &region);
    image_barrier(s.commands, src->image, whole(*src), VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                  src->resting);
    image_barrier(s.commands, dst->image, whole(*dst), VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                  dst->resting);
    // The recorded commands name both images, so the encoder shares in owning them in case the
    // caller lets go first.
    s.keep.push_back(src);
    s.keep.push_back(dst);
}

// Reports the failure that the recording methods stored, as they return nothing themselves. On
// success the state moves on into the command buffer.
Result<CommandBuffer> CommandEncoder::finish() {
    EncoderState& s = *core;
    if (s.in_pass) s.fail(validation_error("finish while a render pass is open"));
    if (s.finished) return tl::unexpected(validation_error("the encoder was finished already"));
    // Set before the stored error is looked at, so an encoder that failed is finished too and
    // takes no more passes or copies.
    s.finished = true;
    if (s.error) return tl::unexpected(*s.error);
    if (VkResult r = vkEndCommandBuffer(s.commands); r != VK_SUCCESS)
        return tl::unexpected(vk_error(r, "finishing commands"));
    return CommandBuffer{std::move(core)};
}

}  // namespace platform::gpu
