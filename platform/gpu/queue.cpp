// The queue: staged writes and submission.

#include "platform/gpu/detail/core.hpp"

#include "platform/base/try.hpp"

#include <cstring>
#include <utility>

namespace platform::gpu::detail {

void SwapchainCore::take_acquire_wait(std::uint32_t image, std::uint64_t serial,
                                      std::vector<VkSemaphoreSubmitInfo>& waits) {
    int a = image < image_acquire.size() ? image_acquire[image] : -1;
    if (a < 0 || !acquires[a].pending) return;
    acquires[a].pending = false;
    acquires[a].serial = serial;
    image_acquire[image] = -1;
    VkSemaphoreSubmitInfo wait{VK_STRUCTURE_TYPE_SEMAPHORE_SUBMIT_INFO};
    wait.semaphore = acquires[a].semaphore;
    wait.stageMask = VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT;
    waits.push_back(wait);
}

Result<void> DeviceCore::submit(InFlight flight, std::span<const VkSemaphoreSubmitInfo> waits,
                                VkSemaphore also_signal, std::string_view what) {
    std::vector<VkCommandBufferSubmitInfo> commands;
    for (VkCommandBuffer c : flight.command_buffers) {
        VkCommandBufferSubmitInfo info{VK_STRUCTURE_TYPE_COMMAND_BUFFER_SUBMIT_INFO};
        info.commandBuffer = c;
        commands.push_back(info);
    }
    VkSemaphoreSubmitInfo signals[2]{{VK_STRUCTURE_TYPE_SEMAPHORE_SUBMIT_INFO},
                                     {VK_STRUCTURE_TYPE_SEMAPHORE_SUBMIT_INFO}};
    signals[0].semaphore = timeline;
    signals[0].value = flight.serial;
    signals[0].stageMask = VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT;
    signals[1].semaphore = also_signal;
    signals[1].stageMask = VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT;
    VkSubmitInfo2 submit{VK_STRUCTURE_TYPE_SUBMIT_INFO_2};
    submit.waitSemaphoreInfoCount = static_cast<std::uint32_t>(waits.size());
    submit.pWaitSemaphoreInfos = waits.data();
    submit.commandBufferInfoCount = static_cast<std::uint32_t>(commands.size());
    submit.pCommandBufferInfos = commands.data();
    submit.signalSemaphoreInfoCount = also_signal ? 2 : 1;
    submit.pSignalSemaphoreInfos = signals;
    if (VkResult r = vkQueueSubmit2(queue, 1, &submit, VK_NULL_HANDLE); r != VK_SUCCESS) {
        if (!flight.command_buffers.empty())
            vkFreeCommandBuffers(device, pool,
                                 static_cast<std::uint32_t>(flight.command_buffers.size()),
                                 flight.command_buffers.data());
        Error error = vk_error(r, what);
        report(error);
        return tl::unexpected(std::move(error));
    }
    submitted = flight.serial;
    in_flight.push_back(std::move(flight));
    return {};
}

}  // namespace platform::gpu::detail

namespace platform::gpu {

using namespace detail;

Result<void> Queue::write_buffer(const Buffer& buffer, std::uint64_t offset,
                                 std::span<const std::byte> data) {
    const auto& b = buffer.core;
    if (!b || b->device != core || !has(b->usage, BufferUsage::CopyDst) || offset % 4 != 0 ||
        data.size() % 4 != 0 || offset > b->size || data.size() > b->size - offset)
        return tl::unexpected(validation_error(
            fmt::format("writing {} bytes at {} into a buffer of {}: usage, alignment or range",
                        data.size(), offset, b ? b->size : 0)));
    if (data.empty()) return {};
    auto [chunk, at] = TRY(core->stage(data.size()));
    std::memcpy(chunk->mapped + at, data.data(), data.size());
    VkCommandBuffer uploads = TRY(core->upload_commands());
    // Writes staged for one submit land in their order: a later write to
    // the same bytes must not race an earlier one.
    full_barrier(uploads);
    VkBufferCopy region{at, offset, data.size()};
    vkCmdCopyBuffer(uploads, chunk->buffer, b->buffer, 1, &region);
    core->upload_keep.push_back(b);
    return {};
}

Result<void> Queue::write_texture(const Texture& texture, std::uint32_t mip, Origin3d origin,
                                  std::span<const std::byte> data, TexelCopyBufferLayout layout,
                                  Extent3d size) {
    const auto& t = texture.core;
    if (!t || t->device != core || !has(t->descriptor.usage, TextureUsage::CopyDst) || t->swapchain)
        return tl::unexpected(validation_error("the texture cannot be written"));
    std::uint64_t bytes = TRY(texel_copy_bytes(t->descriptor, mip, origin, size, layout));
    if (layout.offset > data.size() || bytes > data.size() - layout.offset)
        return tl::unexpected(validation_error(
            fmt::format("writing texture \"{}\" needs {} bytes, {} given", t->descriptor.label,
                        bytes, data.size() - std::min<std::uint64_t>(layout.offset, data.size()))));
    if (bytes == 0) return {};
    auto [chunk, at] = TRY(core->stage(bytes));
    std::memcpy(chunk->mapped + at, data.data() + layout.offset, bytes);
    VkCommandBuffer uploads = TRY(core->upload_commands());
    VkBufferImageCopy region = texel_region(t->descriptor, at, mip, origin, size, layout);
    image_barrier(uploads, t->image, whole(*t), t->resting, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
    vkCmdCopyBufferToImage(uploads, chunk->buffer, t->image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                           1, &region);
    image_barrier(uploads, t->image, whole(*t), VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, t->resting);
    core->upload_keep.push_back(t);
    return {};
}

Result<void> Queue::submit(const std::vector<CommandBuffer>& buffers) {
    core->collect();
    for (const auto& b : buffers) {
        if (!b.core || b.core->device != core || !b.core->commands)
            return tl::unexpected(
                validation_error("a command buffer of another device, or submitted already"));
    }
    std::uint64_t serial = core->submitted + 1;
    InFlight flight;
    flight.serial = serial;
    if (!core->spare_keeps.empty()) {
        flight.keep = std::move(core->spare_keeps.back());
        core->spare_keeps.pop_back();
    }
    if (core->uploads) {
        full_barrier(core->uploads);
        VkCommandBuffer uploads = std::exchange(core->uploads, VK_NULL_HANDLE);
        flight.command_buffers.push_back(uploads);
        for (auto& k : core->upload_keep) flight.keep.push_back(std::move(k));
        core->upload_keep.clear();
        if (VkResult r = vkEndCommandBuffer(uploads); r != VK_SUCCESS) {
            vkFreeCommandBuffers(core->device, core->pool, 1, &uploads);
            return tl::unexpected(vk_error(r, "finishing uploads"));
        }
    }
    std::vector<VkSemaphoreSubmitInfo> waits;
    for (auto& b : buffers) {
        flight.command_buffers.push_back(std::exchange(b.core->commands, VK_NULL_HANDLE));
        for (auto& image : b.core->surface_images)
            image->swapchain->take_acquire_wait(image->image_index, serial, waits);
        for (auto& k : b.core->keep) flight.keep.push_back(std::move(k));
        b.core->keep.clear();
    }
    return core->submit(std::move(flight), waits, VK_NULL_HANDLE, "submitting GPU work");
}

}  // namespace platform::gpu
