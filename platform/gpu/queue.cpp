// The queue: staged writes and submission.

#include "platform/gpu/detail/core.hpp"

#include "platform/base/try.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

namespace platform::gpu::detail {

// Stages writes to buffers and textures and submits them, with the caller's command buffers, to
// the Vulkan queue. A write copies its bytes into staging memory at once and records the GPU copy
// into the device's shared upload commands, so it takes effect with the next submit. Queue::submit
// closes those uploads, places them ahead of the caller's commands, gathers swapchain waits and
// passes one flight to DeviceCore::submit. The flight's serial is submitted + 1; the timeline
// semaphore signals it, and in_flight then holds the flight with the objects it uses.
void SwapchainCore::take_acquire_wait(std::uint32_t image, std::uint64_t serial,
                                      std::vector<VkSemaphoreSubmitInfo>& waits) {
    // An image past the end of the table counts as -1, the mark for no acquire to wait on.
    int a = image < image_acquire.size() ? image_acquire[image] : -1;
    if (a < 0 || !acquires[a].pending) return;
    // Clearing pending and the image's slot hands the semaphore out once: a second command buffer
    // drawing to the same image adds no second wait, which a binary semaphore could not satisfy.
    acquires[a].pending = false;
    acquires[a].serial = serial;
    image_acquire[image] = -1;
    VkSemaphoreSubmitInfo wait{VK_STRUCTURE_TYPE_SEMAPHORE_SUBMIT_INFO};
    wait.semaphore = acquires[a].semaphore;
    wait.stageMask = VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT;
    waits.push_back(wait);
}

// Turns a flight into one vkQueueSubmit2 call. The flight is taken by value: on success it moves
// into in_flight, on failure it is dropped here with the references it holds.
Result<void> DeviceCore::submit(InFlight flight, std::span<const VkSemaphoreSubmitInfo> waits,
                                VkSemaphore also_signal, std::string_view what) {
    std::vector<VkCommandBufferSubmitInfo>& commands = submit_infos;
    commands.clear();
    for (const Recorded& c : flight.command_buffers) {
        VkCommandBufferSubmitInfo info{VK_STRUCTURE_TYPE_COMMAND_BUFFER_SUBMIT_INFO};
        info.commandBuffer = c.buffer;
        commands.push_back(info);
    }
    // The second signal is filled in regardless, but the count below includes it only when
    // also_signal is set.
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
    const VkResult r = vkQueueSubmit2(queue, 1, &submit, VK_NULL_HANDLE);
    // This loop runs on failure too, since the pool's open count must drop for these buffers
    // either way. The pool's serial and current_pool change only for work the queue accepted.
    for (const Recorded& c : flight.command_buffers) {
        CommandPool& p = command_pools[c.pool];
        if (p.open > 0) --p.open;
        if (r != VK_SUCCESS) continue;
        p.serial = flight.serial;
        // The frame's buffers are taken: the next ones come from a pool that
        // is free again, and this one waits for this work.
        if (current_pool == c.pool) current_pool.reset();
    }
    // A failed call leaves submitted as it was, so the next submission computes the same serial
    // again.
    if (r != VK_SUCCESS) {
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

// Offset and size must be multiples of 4, as buffer copies here move whole words. The data is
// copied before returning, so the caller may reuse its memory.
Result<void> Queue::write_buffer(const Buffer& buffer, std::uint64_t offset,
                                 std::span<const std::byte> data) {
    const auto& b = buffer.core;
    // Testing offset against the size first keeps the subtraction from wrapping. With a buffer of
    // 16 bytes, 8 bytes at 12 are refused because 8 > 16 - 12.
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
    // the same bytes must not race an earlier one. Writes to other bytes
    // share the barriers around the whole upload.
    const std::uint64_t end = offset + data.size();
    auto& written = core->staged_writes;
    // Ranges are half open: after [0, 16), a write to [16, 32) adds no barrier, while [8, 24)
    // does. Once the barrier is recorded the list starts afresh, as later writes are ordered after
    // everything before it.
    if (std::any_of(written.begin(), written.end(), [&](const DeviceCore::StagedWrite& w) {
            return w.buffer == b.get() && w.begin < end && offset < w.end;
        })) {
        full_barrier(uploads);
        written.clear();
    }
    written.push_back({b.get(), offset, end});
    VkBufferCopy region{at, offset, data.size()};
    vkCmdCopyBuffer(uploads, chunk->buffer, b->buffer, 1, &region);
    // The upload holds a reference, so the caller may drop the buffer before the copy is
    // submitted.
    core->upload_keep.push_back(b);
    return {};
}

Result<void> Queue::write_texture(const Texture& texture, std::uint32_t mip, Origin3d origin,
                                  std::span<const std::byte> data, TexelCopyBufferLayout layout,
                                  Extent3d size) {
    const auto& t = texture.core;
    if (!t || t->device != core || !has(t->descriptor.usage, TextureUsage::CopyDst) || t->surface)
        return tl::unexpected(validation_error("the texture cannot be written"));
    std::uint64_t bytes = TRY(texel_copy_bytes(t->descriptor, mip, origin, size, layout));
    // The offset is compared first so that the subtraction cannot wrap; the message uses min for
    // the same reason.
    if (layout.offset > data.size() || bytes > data.size() - layout.offset)
        return tl::unexpected(validation_error(
            fmt::format("writing texture \"{}\" needs {} bytes, {} given", t->descriptor.label,
                        bytes, data.size() - std::min<std::uint64_t>(layout.offset, data.size()))));
    if (bytes == 0) return {};
    auto [chunk, at] = TRY(core->stage(bytes));
    std::memcpy(chunk->mapped + at, data.data() + layout.offset, bytes);
    VkCommandBuffer uploads = TRY(core->upload_commands());
    VkBufferImageCopy region = texel_region(t->descriptor, at, mip, origin, size, layout);
    // The whole image moves out of its resting layout and back, even for one mip level, so other
    // steps can count on t->resting. These barriers also order successive writes to a texture,
    // which therefore need no entry in staged_writes.
    image_barrier(uploads, t->image, whole(*t), t->resting, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
    vkCmdCopyBufferToImage(uploads, chunk->buffer, t->image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                           1, &region);
    image_barrier(uploads, t->image, whole(*t), VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, t->resting);
    core->upload_keep.push_back(t);
    return {};
}

Result<void> Queue::submit(std::initializer_list<CommandBuffer> buffers) {
    return submit(std::span<const CommandBuffer>(buffers.begin(), buffers.size()));
}

// An empty span is accepted: it still sends staged uploads and advances the serial.
Result<void> Queue::submit(std::span<const CommandBuffer> buffers) {
    core->collect();
    // Checked before anything is taken, so a refused call leaves the uploads staged and the
    // command buffers unsubmitted.
    for (const auto& b : buffers) {
        if (!b.core || b.core->device != core || !b.core->commands)
            return tl::unexpected(
                validation_error("a command buffer of another device, or submitted already"));
    }
    std::uint64_t serial = core->submitted + 1;
    InFlight flight = core->new_flight(serial);
    // Uploads go first and end in a barrier, so the caller's commands see the staged writes. That
    // barrier also makes the list of staged ranges obsolete.
    if (core->uploads) {
        full_barrier(core->uploads->buffer);
        const Recorded uploads = *std::exchange(core->uploads, std::nullopt);
        core->staged_writes.clear();
        flight.command_buffers.push_back(uploads);
        for (auto& k : core->upload_keep) flight.keep.push_back(std::move(k));
        core->upload_keep.clear();
        if (VkResult r = vkEndCommandBuffer(uploads.buffer); r != VK_SUCCESS) {
            for (const Recorded& c : flight.command_buffers) core->drop_commands(c);
            return tl::unexpected(vk_error(r, "finishing uploads"));
        }
    }
    std::vector<VkSemaphoreSubmitInfo>& waits = core->submit_waits;
    waits.clear();
    // Taking the handle leaves a null one behind, which is how the check above recognises a
    // command buffer submitted already. Its kept references move to the flight, and a swapchain
    // that no longer exists adds no wait.
    for (auto& b : buffers) {
        flight.command_buffers.push_back(
            {std::exchange(b.core->commands, VK_NULL_HANDLE), b.core->pool});
        for (auto& image : b.core->surface_images)
            if (auto swapchain = image->swapchain.lock())
                swapchain->take_acquire_wait(image->image_index, serial, waits);
        for (auto& k : b.core->keep) flight.keep.push_back(std::move(k));
        b.core->keep.clear();
    }
    return core->submit(std::move(flight), waits, VK_NULL_HANDLE, "submitting GPU work");
}

}  // namespace platform::gpu
