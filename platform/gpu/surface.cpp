// The window's surface: capabilities, configuration (the swapchain),
// acquiring a texture and presenting it.

#include "platform/gpu/detail/core.hpp"

#include "platform/base/try.hpp"

#include <algorithm>

namespace platform::gpu::detail {

// Takes a window's frames from configuration to the screen. configure() checks a request against
// capabilities(), then builds a swapchain core with a texture and a present semaphore for each
// image. get_current_texture() acquires an image through a free acquire slot and hands it out as a
// SurfaceTexture, whose present() submits the frame's last work and queues the image. The image
// index ties the steps together: it selects the texture, the present semaphore, the defined flag
// and the acquire slot. An acquired texture holds the swapchain it came from, and presenting it
// also ends the frame that the acquire began.
SwapchainCore::~SwapchainCore() {
    // configure() sets the device before it makes the first Vulkan object of a core, so a core
    // without a device has nothing to destroy.
    if (!device) return;
    // The window system may still read the images of the last present.
    vkDeviceWaitIdle(device->device);
    // The swapchain goes first: its pending presents may wait on the
    // semaphores.
    if (swapchain) vkDestroySwapchainKHR(device->device, swapchain, nullptr);
    // Walks the list rather than the image count: if configure() stopped partway, it holds just
    // the semaphores made up to then.
    for (VkSemaphore s : present_ready) vkDestroySemaphore(device->device, s, nullptr);
    for (auto& a : acquires) vkDestroySemaphore(device->device, a.semaphore, nullptr);
}

namespace {

// A mode outside these four gives nullopt and capabilities() skips it, so configure() then refuses
// it as not offered.
std::optional<PresentMode> from_vk_present(VkPresentModeKHR mode) {
    switch (mode) {
        case VK_PRESENT_MODE_FIFO_KHR:
            return PresentMode::Fifo;
        case VK_PRESENT_MODE_IMMEDIATE_KHR:
            return PresentMode::Immediate;
        case VK_PRESENT_MODE_MAILBOX_KHR:
            return PresentMode::Mailbox;
        case VK_PRESENT_MODE_FIFO_RELAXED_KHR:
            return PresentMode::FifoRelaxed;
        default:
            return std::nullopt;
    }
}

VkPresentModeKHR vk_present(PresentMode mode) {
    switch (mode) {
        case PresentMode::Fifo:
            return VK_PRESENT_MODE_FIFO_KHR;
        case PresentMode::Immediate:
            return VK_PRESENT_MODE_IMMEDIATE_KHR;
        case PresentMode::Mailbox:
            return VK_PRESENT_MODE_MAILBOX_KHR;
        case PresentMode::FifoRelaxed:
            return VK_PRESENT_MODE_FIFO_RELAXED_KHR;
    }
    // Reached by a value that no case names. FIFO is the one mode Vulkan requires of every surface
    // that can present.
    return VK_PRESENT_MODE_FIFO_KHR;
}

// Gives a single bit, so the result serves both as a mask on the supported flags in capabilities()
// and as the value for the swapchain in configure().
VkCompositeAlphaFlagBitsKHR vk_alpha(CompositeAlphaMode mode) {
    switch (mode) {
        case CompositeAlphaMode::PreMultiplied:
            return VK_COMPOSITE_ALPHA_PRE_MULTIPLIED_BIT_KHR;
        case CompositeAlphaMode::PostMultiplied:
            return VK_COMPOSITE_ALPHA_POST_MULTIPLIED_BIT_KHR;
        case CompositeAlphaMode::Inherit:
            return VK_COMPOSITE_ALPHA_INHERIT_BIT_KHR;
        // Auto would land here too, but configure() replaces it with a concrete mode before it
        // asks for the bit.
        default:
            return VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR;
    }
}

}  // namespace
}  // namespace platform::gpu::detail

namespace platform::gpu {

using namespace detail;

// Only the first two results come with an image; get_current_texture() turns each of the others
// into a failure.
AcquireStatus acquire_status(int vk_result) {
    switch (static_cast<VkResult>(vk_result)) {
        case VK_SUCCESS:
            return AcquireStatus::Success;
        case VK_SUBOPTIMAL_KHR:
            return AcquireStatus::Suboptimal;
        case VK_TIMEOUT:
        // Vulkan answers a zero timeout with not-ready and a longer one that ran out with timeout;
        // to the caller both mean that no image came free in time.
        case VK_NOT_READY:
            return AcquireStatus::Timeout;
        case VK_ERROR_OUT_OF_DATE_KHR:
            return AcquireStatus::Outdated;
        case VK_ERROR_SURFACE_LOST_KHR:
            return AcquireStatus::Lost;
        default:
            return AcquireStatus::Other;
    }
}

// Three independent queries fill the result. One that fails adds nothing instead of raising an
// error, and configure() then refuses the request because the format, mode or alpha list is empty.
SurfaceCapabilities Surface::capabilities(const Adapter& adapter) const {
    SurfaceCapabilities out;
    VkPhysicalDevice physical = adapter.core->physical;
    VkSurfaceKHR surface = core->surface;
    std::uint32_t count = 0;
    // The usual pair of calls: with a null array Vulkan gives the count, and the second call fills
    // the array.
    if (vkGetPhysicalDeviceSurfaceFormatsKHR(physical, surface, &count, nullptr) == VK_SUCCESS) {
        std::vector<VkSurfaceFormatKHR> formats(count);
        // Errors are negative, while VK_INCOMPLETE is positive and passes: the list grew between
        // the calls, and the entries that were written are still good. The resize below drops
        // slots left unwritten if it shrank.
        if (vkGetPhysicalDeviceSurfaceFormatsKHR(physical, surface, &count, formats.data()) >= 0) {
            formats.resize(count);
            for (auto& f : formats) {
                auto format = from_vk_format(f.format);
                // configure() creates the swapchain in this colour space, so a format offered only
                // with another one must not be listed.
                if (format && f.colorSpace == VK_COLOR_SPACE_SRGB_NONLINEAR_KHR &&
                    std::find(out.formats.begin(), out.formats.end(), *format) == out.formats.end())
                    out.formats.push_back(*format);
            }
        }
    }
    if (vkGetPhysicalDeviceSurfacePresentModesKHR(physical, surface, &count, nullptr) ==
        VK_SUCCESS) {
        std::vector<VkPresentModeKHR> modes(count);
        if (vkGetPhysicalDeviceSurfacePresentModesKHR(physical, surface, &count, modes.data()) >=
            0) {
            modes.resize(count);
            for (auto m : modes) {
                if (auto mode = from_vk_present(m)) out.present_modes.push_back(*mode);
            }
        }
    }
    VkSurfaceCapabilitiesKHR caps;
    if (vkGetPhysicalDeviceSurfaceCapabilitiesKHR(physical, surface, &caps) == VK_SUCCESS) {
        // The order is a preference, as configure() resolves Auto to the first entry. A surface
        // with pre-multiplied and inherit but no opaque gives PreMultiplied.
        for (auto mode : {CompositeAlphaMode::Opaque, CompositeAlphaMode::PreMultiplied,
                          CompositeAlphaMode::PostMultiplied, CompositeAlphaMode::Inherit}) {
            if (caps.supportedCompositeAlpha & vk_alpha(mode)) out.alpha_modes.push_back(mode);
        }
        // Just two usages are translated. Another one the driver supports, such as a copy
        // destination, is not added here.
        if (caps.supportedUsageFlags & VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT)
            out.usages = out.usages | TextureUsage::RenderAttachment;
        if (caps.supportedUsageFlags & VK_IMAGE_USAGE_TRANSFER_SRC_BIT)
            out.usages = out.usages | TextureUsage::CopySrc;
    }
    return out;
}

// Everything that can be refused is checked before the old swapchain is touched, so a validation
// error leaves the surface working as it was. Once creation has been tried, a failure leaves it
// unconfigured.
Result<void> Surface::configure(const Device& device, const SurfaceConfiguration& c) {
    const auto& dev = device.core;
    auto fail = [](const std::string& why) {
        return tl::unexpected(validation_error("surface configuration: " + why));
    };
    if (c.width == 0 || c.height == 0 || c.width > dev->limits.max_texture_dimension_2d ||
        c.height > dev->limits.max_texture_dimension_2d)
        return fail(fmt::format("size {}x{} is empty or above the limit", c.width, c.height));
    // The list may be empty or repeat the surface's own format.
    for (TextureFormat f : c.view_formats) {
        if (f != c.format) return fail("other view formats are not offered");
    }
    SurfaceCapabilities caps = capabilities(Adapter{dev->adapter});
    // Rendering is compulsory, and the mask finds bits outside the offer: RenderAttachment with
    // CopySrc, where only RenderAttachment is offered, leaves the CopySrc bit and is refused.
    if (!has(c.usage, TextureUsage::RenderAttachment) ||
        (static_cast<std::uint32_t>(c.usage) & ~static_cast<std::uint32_t>(caps.usages)) != 0)
        return fail("the usage is not offered");
    if (std::find(caps.formats.begin(), caps.formats.end(), c.format) == caps.formats.end())
        return fail(fmt::format("the format {} is not offered", format_name(c.format)));
    if (std::find(caps.present_modes.begin(), caps.present_modes.end(), c.present_mode) ==
        caps.present_modes.end())
        return fail(
            fmt::format("the present mode {} is not offered", present_mode_name(c.present_mode)));
    CompositeAlphaMode alpha = c.alpha_mode;
    if (alpha == CompositeAlphaMode::Auto) {
        if (caps.alpha_modes.empty()) return fail("no alpha mode is offered");
        alpha = caps.alpha_modes.front();
    } else if (std::find(caps.alpha_modes.begin(), caps.alpha_modes.end(), alpha) ==
               caps.alpha_modes.end()) {
        return fail("the alpha mode is not offered");
    }

    // Queried again because the extents, image counts and transform needed below are not passed on
    // by capabilities().
    VkSurfaceCapabilitiesKHR vk_caps;
    if (VkResult r = vkGetPhysicalDeviceSurfaceCapabilitiesKHR(dev->adapter->physical,
                                                               core->surface, &vk_caps);
        r != VK_SUCCESS)
        return tl::unexpected(vk_error(r, "reading the surface's capabilities"));
    // Nothing is acquired from the old swapchain any more; its last frames
    // must be done before it is replaced.
    TRY(dev->wait_for(dev->submitted));
    // A swapchain cannot have a zero extent, which is what a minimised window may report. This
    // counts as success without a swapchain; the adapter is remembered so that
    // get_current_texture() can ask whether the window has an area again.
    if (vk_caps.maxImageExtent.width == 0 || vk_caps.maxImageExtent.height == 0) {
        swapchain.reset();
        occluded_on = dev->adapter;
        return {};
    }
    // Left set, it would make get_current_texture() speak of a hidden window after a failed
    // creation below.
    occluded_on.reset();
    // The surface has the last word on the size: 1920x1080 asked of a surface fixed at 1280x720
    // gives 1280x720.
    VkExtent2D extent{
        std::clamp(c.width, vk_caps.minImageExtent.width, vk_caps.maxImageExtent.width),
        std::clamp(c.height, vk_caps.minImageExtent.height, vk_caps.maxImageExtent.height)};
    // One image more than the frames of latency, and no fewer than the surface needs. A latency of
    // 2 with a minimum of 2 gives 3; a latency of 0 counts as 1, which gives 2.
    std::uint32_t images =
        std::max(vk_caps.minImageCount, std::max(c.desired_maximum_frame_latency, 1u) + 1);
    // Zero means that the surface sets no upper bound, so clamping to it would ask for no images.
    if (vk_caps.maxImageCount) images = std::min(images, vk_caps.maxImageCount);

    auto next = std::make_shared<SwapchainCore>();
    next->device = dev;
    next->surface = core;
    next->configuration = c;
    // The clamped size is stored, so configuration() reports what the images really measure.
    next->configuration.width = extent.width;
    next->configuration.height = extent.height;
    VkSwapchainCreateInfoKHR info{VK_STRUCTURE_TYPE_SWAPCHAIN_CREATE_INFO_KHR};
    info.surface = core->surface;
    info.minImageCount = images;
    info.imageFormat = vk_format(c.format);
    info.imageColorSpace = VK_COLOR_SPACE_SRGB_NONLINEAR_KHR;
    info.imageExtent = extent;
    info.imageArrayLayers = 1;
    info.imageUsage = vk_image_usage(c.usage, c.format);
    info.imageSharingMode = VK_SHARING_MODE_EXCLUSIVE;
    info.preTransform = vk_caps.currentTransform;
    info.compositeAlpha = vk_alpha(alpha);
    info.presentMode = vk_present(c.present_mode);
    info.clipped = VK_TRUE;
    // Handing over the old swapchain retires it even when the creation fails, which is why the
    // failure paths below drop it instead of keeping it.
    info.oldSwapchain = swapchain ? swapchain->swapchain : VK_NULL_HANDLE;
    if (VkResult r = vkCreateSwapchainKHR(dev->device, &info, nullptr, &next->swapchain);
        r != VK_SUCCESS) {
        // The handle's value is not defined after a failure, and the destructor destroys whatever
        // is not null.
        next->swapchain = VK_NULL_HANDLE;
        swapchain.reset();
        return tl::unexpected(vk_error(r, "configuring the surface"));
    }
    // The driver may make more images than the minimum asked for, so the arrays for the images are
    // sized by this count and not by the request.
    std::uint32_t count = 0;
    vkGetSwapchainImagesKHR(dev->device, next->swapchain, &count, nullptr);
    next->images.resize(count);
    vkGetSwapchainImagesKHR(dev->device, next->swapchain, &count, next->images.data());
    // Value-initialised to false: no image has contents or a known layout yet, and present() must
    // give it one if nothing was drawn.
    next->defined = std::make_unique<bool[]>(count);
    next->image_acquire.assign(count, -1);
    for (std::uint32_t i = 0; i < count; ++i) {
        auto texture = std::make_shared<TextureCore>();
        texture->device = dev;
        texture->image = next->images[i];
        texture->descriptor = {"surface", {extent.width, extent.height, 1}, 1, c.format, c.usage};
        texture->resting = VK_IMAGE_LAYOUT_PRESENT_SRC_KHR;
        texture->surface = true;
        texture->swapchain = next;
        texture->image_index = i;
        // Points into the array that present() reads. The array must not be reallocated while the
        // textures are in use.
        texture->defined = &next->defined[i];
        next->textures.push_back(std::move(texture));
    }
    // One for each image and not for each frame: a present gives no sign of when it is done with
    // its semaphore, but once the same image is acquired again the semaphore can be signalled
    // anew.
    for (std::uint32_t i = 0; i < count; ++i) {
        VkSemaphoreCreateInfo s{VK_STRUCTURE_TYPE_SEMAPHORE_CREATE_INFO};
        VkSemaphore semaphore = VK_NULL_HANDLE;
        if (VkResult r = vkCreateSemaphore(dev->device, &s, nullptr, &semaphore); r != VK_SUCCESS) {
            swapchain.reset();
            return tl::unexpected(vk_error(r, "creating the surface's semaphores"));
        }
        next->present_ready.push_back(semaphore);
    }
    swapchain = std::move(next);
    return {};
}

// Empty before the first configuration, while the window is hidden and after a failed creation.
std::optional<SurfaceConfiguration> Surface::configuration() const {
    if (!swapchain) return std::nullopt;
    return swapchain->configuration;
}

tl::expected<SurfaceTexture, AcquireFailure> Surface::get_current_texture(
    std::chrono::nanoseconds timeout) {
    if (!swapchain) {
        if (occluded_on) {
            // Once the window shows again the surface needs configuring anew.
            VkSurfaceCapabilitiesKHR caps;
            if (vkGetPhysicalDeviceSurfaceCapabilitiesKHR(occluded_on->physical, core->surface,
                                                          &caps) == VK_SUCCESS &&
                caps.maxImageExtent.width > 0 && caps.maxImageExtent.height > 0)
                return tl::unexpected(AcquireFailure{
                    AcquireStatus::Outdated, {ErrorKind::Internal, "the window shows again"}});
            return tl::unexpected(AcquireFailure{
                AcquireStatus::Occluded, {ErrorKind::Internal, "the window is not visible"}});
        }
        return tl::unexpected(AcquireFailure{AcquireStatus::Other,
                                             validation_error("the surface is not configured")});
    }
    SwapchainCore& sc = *swapchain;
    DeviceCore& dev = *sc.device;
    // Comes before the acquire, so that a failure here leaves no image taken from the swapchain.
    if (auto waited = dev.begin_frame(); !waited) {
        dev.report(waited.error());
        return tl::unexpected(AcquireFailure{AcquireStatus::Other, waited.error()});
    }
    dev.collect();
    std::uint64_t done = dev.completed();
    int slot = -1;
    for (std::size_t i = 0; i < sc.acquires.size(); ++i) {
        // A slot is free once its acquire has been taken up by a submission and that submission
        // has finished. With 7 completed, serial 7 is free and serial 8 is still in use.
        if (!sc.acquires[i].pending && sc.acquires[i].serial <= done) {
            slot = static_cast<int>(i);
            break;
        }
    }
    // The list grows only when every slot is busy, and later frames find the added slots again.
    if (slot < 0) {
        VkSemaphoreCreateInfo s{VK_STRUCTURE_TYPE_SEMAPHORE_CREATE_INFO};
        VkSemaphore semaphore = VK_NULL_HANDLE;
        if (VkResult r = vkCreateSemaphore(dev.device, &s, nullptr, &semaphore); r != VK_SUCCESS) {
            Error e = vk_error(r, "acquiring a surface texture");
            dev.report(e);
            return tl::unexpected(AcquireFailure{AcquireStatus::Other, std::move(e)});
        }
        sc.acquires.push_back({semaphore, 0, false});
        slot = static_cast<int>(sc.acquires.size() - 1);
    }
    std::uint32_t index = 0;
    // A negative timeout becomes 0, a plain poll. Cast directly, -1 would turn into the largest
    // 64-bit value, which Vulkan takes as waiting without limit.
    auto ns =
        static_cast<std::uint64_t>(std::max<std::chrono::nanoseconds::rep>(0, timeout.count()));
    VkResult r = vkAcquireNextImageKHR(dev.device, sc.swapchain, ns, sc.acquires[slot].semaphore,
                                       VK_NULL_HANDLE, &index);
    AcquireStatus status = acquire_status(r);
    if (status != AcquireStatus::Success && status != AcquireStatus::Suboptimal) {
        Error e = vk_error(r, "acquiring a surface texture");
        // Memory exhaustion and a lost device are the device's errors too.
        if (status == AcquireStatus::Other &&
            (e.kind == ErrorKind::OutOfMemory || e.kind == ErrorKind::DeviceLost))
            dev.report(e);
        return tl::unexpected(AcquireFailure{status, std::move(e)});
    }
    // Set only after success: a failed acquire leaves the semaphore unsignalled, so the slot stays
    // free for the next call.
    sc.acquires[slot].pending = true;
    sc.image_acquire[index] = slot;

    SurfaceTexture out;
    out.texture_ = Texture{sc.textures[index]};
    out.suboptimal_ = status == AcquireStatus::Suboptimal;
    out.swapchain_ = swapchain;
    out.image_index_ = index;
    out.presented_ = false;
    return out;
}

SurfaceTexture SurfaceTexture::offscreen(Texture texture, bool suboptimal) {
    SurfaceTexture out;
    // present() reaches the device through the texture when there is no swapchain, so the frame is
    // opened, and marked as still to present, only where a device exists.
    if (texture.core && texture.core->device) {
        DeviceCore& dev = *texture.core->device;
        if (auto waited = dev.begin_frame(); !waited) dev.report(waited.error());
        out.presented_ = false;
    }
    out.texture_ = std::move(texture);
    out.suboptimal_ = suboptimal;
    return out;
}

// The source is marked as presented, so its destructor does not present the same image again.
SurfaceTexture::SurfaceTexture(SurfaceTexture&& o) noexcept
    : texture_(std::move(o.texture_)),
      suboptimal_(o.suboptimal_),
      swapchain_(std::move(o.swapchain_)),
      image_index_(o.image_index_),
      presented_(std::exchange(o.presented_, true)) {}

SurfaceTexture& SurfaceTexture::operator=(SurfaceTexture&& o) noexcept {
    if (this != &o) {
        // The frame held so far is finished first; overwriting it would leave its image acquired
        // and its frame open.
        present();
        texture_ = std::move(o.texture_);
        suboptimal_ = o.suboptimal_;
        swapchain_ = std::move(o.swapchain_);
        image_index_ = o.image_index_;
        presented_ = std::exchange(o.presented_, true);
    }
    return *this;
}

// The driver cannot take an image back unshown, so a dropped texture is
// presented as it is.
SurfaceTexture::~SurfaceTexture() {
    present();
}

void SurfaceTexture::present() {
    if (presented_) return;
    // Set before any work, so an early return below also counts as presented and the destructor
    // does not try again.
    presented_ = true;
    if (!swapchain_) {
        texture_.core->device->end_frame();
        return;
    }
    SwapchainCore& sc = *swapchain_;
    DeviceCore& dev = *sc.device;
    // The number of the submission made below. The acquire slot and the flight must carry the same
    // one, or the slot could be reused too early.
    std::uint64_t serial = dev.submitted + 1;

    // A submission orders the present after the frame's work: it waits for
    // the acquire if no drawing did, and signals the present's semaphore.
    std::vector<VkSemaphoreSubmitInfo>& waits = dev.submit_waits;
    // The vector belongs to the device and is reused, so waits of an earlier submission must go
    // first.
    waits.clear();
    sc.take_acquire_wait(image_index_, serial, waits);
    InFlight flight = dev.new_flight(serial);
    // Nothing was drawn into this image, yet presenting needs the present layout. Moving it from
    // undefined keeps no contents, so what shows is arbitrary.
    if (!sc.defined[image_index_]) {
        auto commands = dev.begin_commands();
        if (!commands) {
            dev.report(commands.error());
            dev.end_frame();
            return;
        }
        VkImageSubresourceRange range{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
        image_barrier(commands->buffer, sc.images[image_index_], range, VK_IMAGE_LAYOUT_UNDEFINED,
                      VK_IMAGE_LAYOUT_PRESENT_SRC_KHR);
        vkEndCommandBuffer(commands->buffer);
        sc.defined[image_index_] = true;
        flight.command_buffers.push_back(*commands);
    }
    // Keeps the semaphores and images alive until the submission has run, even if the surface is
    // reconfigured meanwhile.
    flight.keep.push_back(swapchain_);
    // A failed submission is reported by it; presenting would only wait forever.
    const bool submitted =
        dev.submit(std::move(flight), waits, sc.present_ready[image_index_], "presenting")
            .has_value();
    dev.end_frame();
    if (!submitted) return;

    VkPresentInfoKHR info{VK_STRUCTURE_TYPE_PRESENT_INFO_KHR};
    info.waitSemaphoreCount = 1;
    // The semaphore just signalled by the submission, so the image is shown only after the frame's
    // work.
    info.pWaitSemaphores = &sc.present_ready[image_index_];
    info.swapchainCount = 1;
    info.pSwapchains = &sc.swapchain;
    info.pImageIndices = &image_index_;
    VkResult r = vkQueuePresentKHR(dev.queue, &info);
    // An outdated or lost surface shows at the next acquire; what is left
    // is the device's own failure.
    if (r != VK_SUCCESS && r != VK_SUBOPTIMAL_KHR && r != VK_ERROR_OUT_OF_DATE_KHR &&
        r != VK_ERROR_SURFACE_LOST_KHR)
        dev.report(vk_error(r, "presenting"));
}

}  // namespace platform::gpu
