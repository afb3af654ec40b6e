// Instance, adapters and the device: what is asked of the driver before
// anything is drawn, and the device's bookkeeping of finished work.

#include "platform/gpu/detail/core.hpp"

#include "platform/base/try.hpp"

// The two X11 types the surface needs, declared as Xlib does; Xlib's own
// header defines macros (None, Success, Bool) that would clash.
typedef struct _XDisplay Display;  // NOLINT(bugprone-reserved-identifier): Xlib's own name
typedef unsigned long Window;
typedef unsigned long VisualID;
#define VK_USE_PLATFORM_XLIB_KHR
#define VK_USE_PLATFORM_WAYLAND_KHR
#include <vulkan/vulkan_wayland.h>
#include <vulkan/vulkan_xlib.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace platform::gpu::detail {

// Sorts a driver result into the error kinds callers can act on and puts `what` before the
// message: a lost device while "waiting for the GPU" reads "waiting for the GPU: the device was
// lost". Results without a case of their own keep their number in the text, so they can be looked
// up.
Error vk_error(VkResult result, std::string_view what) {
    switch (result) {
        case VK_ERROR_OUT_OF_HOST_MEMORY:
        case VK_ERROR_OUT_OF_DEVICE_MEMORY:
        case VK_ERROR_OUT_OF_POOL_MEMORY:
        // An exhausted or fragmented descriptor pool counts as out of memory too, so
        // Error::display() shortens it to the same fixed text.
        case VK_ERROR_FRAGMENTED_POOL:
            return out_of_memory(fmt::format("{}: out of memory", what));
        case VK_ERROR_DEVICE_LOST:
            return Error{ErrorKind::DeviceLost, fmt::format("{}: the device was lost", what)};
        case VK_ERROR_SURFACE_LOST_KHR:
            return Error{ErrorKind::SurfaceLost, fmt::format("{}: the surface was lost", what)};
        case VK_ERROR_INCOMPATIBLE_DRIVER:
            return Error{ErrorKind::Unsupported, fmt::format("{}: no driver for Vulkan 1.3", what)};
        case VK_ERROR_EXTENSION_NOT_PRESENT:
        case VK_ERROR_FEATURE_NOT_PRESENT:
        case VK_ERROR_FORMAT_NOT_SUPPORTED:
        case VK_ERROR_LAYER_NOT_PRESENT:
            return Error{ErrorKind::Unsupported, fmt::format("{}: not supported by the driver ({})",
                                                             what, static_cast<int>(result))};
        default:
            return Error{ErrorKind::Internal,
                         fmt::format("{}: driver error {}", what, static_cast<int>(result))};
    }
}

// The messenger is a child of the instance and has to be destroyed before it. A creation that
// failed leaves both null, and then nothing is called.
InstanceCore::~InstanceCore() {
    if (messenger) {
        // Functions of an extension are looked up by name, as the loader need not export them.
        auto destroy = reinterpret_cast<PFN_vkDestroyDebugUtilsMessengerEXT>(
            vkGetInstanceProcAddr(instance, "vkDestroyDebugUtilsMessengerEXT"));
        if (destroy) destroy(instance, messenger, nullptr);
    }
    if (instance) vkDestroyInstance(instance, nullptr);
}

// The shared instance pointer is still held here, so the instance outlives its surface. The
// window's keep-alive is a member and is released after this body, once the driver's surface is
// gone.
SurfaceCore::~SurfaceCore() {
    if (surface) vkDestroySurfaceKHR(instance->instance, surface, nullptr);
}

// Tears the device down in dependency order: wait for the GPU, leave the instance's list, release
// what work held, run the pending destructions, then destroy the device's own objects and the
// device last.
DeviceCore::~DeviceCore() {
    // Goes first, while the device and its memory still exist.
    toucher.reset();
    // A device whose creation failed was never added to the instance's list, so there is nothing
    // more to undo.
    if (!device) return;
    vkDeviceWaitIdle(device);
    {
        // After this on_driver_message can no longer reach the object. The same lock is held while
        // it walks the list, so a message being delivered finishes first.
        std::lock_guard lock(instance->devices_mutex);
        std::erase(instance->devices, this);
    }
    upload_keep.clear();
    in_flight.clear();
    // Releasing what the finished work held may retire more handles.
    while (!retired.empty()) {
        // The list is moved out because a destruction may retire something else, which would
        // change the list under the loop. The outer loop repeats until a round adds nothing.
        // Serials are ignored, as the GPU is idle.
        auto list = std::move(retired);
        retired.clear();
        for (auto& [serial, destroy] : list) destroy();
    }
    for (auto& chunk : staging) {
        vkDestroyBuffer(device, chunk.buffer, nullptr);
        // Freeing the memory also ends its mapping.
        vkFreeMemory(device, chunk.memory, nullptr);
    }
    // Destroying a pool frees the command buffers allocated from it.
    for (auto& p : command_pools) vkDestroyCommandPool(device, p.pool, nullptr);
    for (const auto& p : descriptor_pools) vkDestroyDescriptorPool(device, p.pool, nullptr);
    if (timeline) vkDestroySemaphore(device, timeline, nullptr);
    vkDestroyDevice(device, nullptr);
}

// Breaks the ring in which recorded work holds objects and the objects hold the device. Without it
// DeviceCore's count could stay above zero and its destructor would not run. It belongs to the
// Device handles, not to the objects made from them, so it runs when the last Device copy goes
// even if buffers or textures are still held.
DeviceLifetime::~DeviceLifetime() {
    if (!device) return;
    vkDeviceWaitIdle(device->device);
    // Upload commands begun but not submitted will never run. The member is emptied first, and
    // their pool stops counting them as open.
    if (device->uploads) device->drop_commands(*std::exchange(device->uploads, std::nullopt));
    device->staged_writes.clear();
    // Moved to a local first, so that destructors run by the clear find upload_keep already empty
    // rather than half cleared.
    auto keep = std::move(device->upload_keep);
    device->upload_keep.clear();
    keep.clear();
    // The GPU is idle, so the work submitted so far counts as finished and lets go of its objects.
    device->collect();
}

// The handler runs with handler_mutex held: calls from several threads come one at a time, and
// on_uncaptured_error() on another thread waits for a running call before it replaces the handler.
// Without a handler the error is dropped.
void DeviceCore::report(const Error& error) {
    std::lock_guard lock(handler_mutex);
    if (handler) handler(error);
}

// The timeline's value is the serial of the newest finished submission. If it can't be read, 0 is
// returned, which makes submitted work look unfinished: resources are then held longer instead of
// being freed too early.
std::uint64_t DeviceCore::completed() const {
    std::uint64_t value = 0;
    if (vkGetSemaphoreCounterValue(device, timeline, &value) != VK_SUCCESS) return 0;
    return value;
}

// Releases what the GPU has finished with, in three steps: the records of finished submissions,
// oversized staging chunks, and retired handles whose serial has passed. It does not wait. With
// completed() at 4, records 3 and 4 go and 5 stays.
void DeviceCore::collect() {
    std::uint64_t done = completed();
    // The lists are members, so that a frame's collection allocates nothing.
    std::erase_if(in_flight, [&](InFlight& f) {
        if (f.serial > done) return false;
        // Finished records are first set aside and released after the erase, so that destructors
        // don't run while in_flight is being compacted.
        finished.push_back(std::move(f));
        return true;
    });
    for (auto& f : finished) {
        // Whatever is retired here is stamped submitted + 1, which is above `done`, so it stays in
        // the list until a later collection.
        f.keep.clear();  // may retire handles the work kept alive
        // The emptied vector keeps its capacity, and new_flight() hands it out again. Four spares
        // bound what is held back.
        if (spare_keeps.size() < 4) spare_keeps.push_back(std::move(f.keep));
        f.command_buffers.clear();
        if (spare_recorded.size() < 4) spare_recorded.push_back(std::move(f.command_buffers));
    }
    finished.clear();
    // A chunk made for one large upload (an atlas) is not kept for later.
    std::erase_if(staging, [&](StagingChunk& chunk) {
        // Chunks of the ordinary size stay for stage() to reuse. An oversized one goes once the
        // submission that read it has finished.
        if (chunk.size <= staging_chunk_size || chunk.serial > done) return false;
        vkDestroyBuffer(device, chunk.buffer, nullptr);
        vkFreeMemory(device, chunk.memory, nullptr);
        return true;
    });
    std::erase_if(retired, [&](auto& r) {
        if (r.first > done) return false;
        ready.push_back(std::move(r.second));
        return true;
    });
    // The destructions run after the erase, so one that calls retire() can append to `retired`
    // without disturbing the loop above.
    for (auto& destroy : ready) destroy();
    ready.clear();
}

// Blocks without a time limit until the timeline reaches `serial`, then collects. The serial must
// belong to work already submitted: one that nothing will signal would block for good.
Result<void> DeviceCore::wait_for(std::uint64_t serial) {
    VkSemaphoreWaitInfo info{VK_STRUCTURE_TYPE_SEMAPHORE_WAIT_INFO};
    info.semaphoreCount = 1;
    info.pSemaphores = &timeline;
    info.pValues = &serial;
    if (VkResult r = vkWaitSemaphores(device, &info, UINT64_MAX); r != VK_SUCCESS)
        return tl::unexpected(vk_error(r, "waiting for the GPU"));
    collect();
    return {};
}

// Puts off a destruction until the GPU can't be using the handle. Commands being recorded may
// refer to it, so it is stamped with the next submission, not the last: with submitted at 7 it
// gets 8, a collection at 7 keeps it and one at 8 runs it. Without a further submission it waits
// for the device's destructor.
void DeviceCore::retire(std::function<void()> destroy) {
    retired.emplace_back(submitted + 1, std::move(destroy));
}

// Picks the first memory type that `allowed` permits, bit i standing for type i, and that has the
// wanted flags. The first pass asks for required and preferred flags together, the second for the
// required ones alone. If types 1 and 2 are allowed, both device-local and 2 also host-visible,
// then requiring the first flag and preferring the second gives 2; without type 2 it gives 1.
Result<std::uint32_t> DeviceCore::memory_type(std::uint32_t allowed, VkMemoryPropertyFlags required,
                                              VkMemoryPropertyFlags preferred) const {
    for (VkMemoryPropertyFlags want : {required | preferred, required}) {
        for (std::uint32_t i = 0; i < memory_properties.memoryTypeCount; ++i) {
            if ((allowed & (1u << i)) &&
                (memory_properties.memoryTypes[i].propertyFlags & want) == want)
                return i;
        }
    }
    return tl::unexpected(Error{ErrorKind::Unsupported, "no suitable memory type"});
}

// Each call is a driver allocation of its own, which the caller binds and has to free. Preferred
// flags may be missing from the result, so a caller that wants to map memory must put host-visible
// in `required`.
Result<VkDeviceMemory> DeviceCore::allocate(const VkMemoryRequirements& requirements,
                                            VkMemoryPropertyFlags required,
                                            VkMemoryPropertyFlags preferred) {
    VkMemoryAllocateInfo info{VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO};
    info.allocationSize = requirements.size;
    info.memoryTypeIndex = TRY(memory_type(requirements.memoryTypeBits, required, preferred));
    VkDeviceMemory memory = VK_NULL_HANDLE;
    if (VkResult r = vkAllocateMemory(device, &info, nullptr, &memory); r != VK_SUCCESS)
        return tl::unexpected(vk_error(r, "allocating GPU memory"));
    return memory;
}

// Hands out a command buffer that is already recording. Pools are recycled whole: the current pool
// serves until it is given up, then a pool whose work has finished is reset, and a new one is made
// when none is free. The result names its pool by index, which stays valid when command_pools
// grows.
Result<Recorded> DeviceCore::begin_commands() {
    // A pool whose buffers were all dropped unsubmitted starts over too.
    if (current_pool && command_pools[*current_pool].open == 0 &&
        command_pools[*current_pool].used == command_pools[*current_pool].buffers.size() &&
        command_pools[*current_pool].serial <= completed())
        current_pool.reset();
    if (!current_pool) {
        const std::uint64_t done = completed();
        for (std::uint32_t i = 0; i < command_pools.size(); ++i) {
            CommandPool& p = command_pools[i];
            // A reset invalidates the pool's buffers, so none may still be open and none may be
            // running on the GPU.
            if (p.open != 0 || p.serial > done) continue;
            // A pool from which nothing was taken since its last reset needs no other.
            if (p.used != 0) {
                if (VkResult r = vkResetCommandPool(device, p.pool, 0); r != VK_SUCCESS)
                    return tl::unexpected(vk_error(r, "resetting a command pool"));
                p.used = 0;
            }
            current_pool = i;
            break;
        }
    }
    if (!current_pool) {
        VkCommandPoolCreateInfo info{VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO};
        // The pool lacks the flag for resetting single buffers, so a used buffer can be recorded
        // again only after the whole pool was reset.
        info.flags = VK_COMMAND_POOL_CREATE_TRANSIENT_BIT;
        info.queueFamilyIndex = queue_family;
        CommandPool p;
        if (VkResult r = vkCreateCommandPool(device, &info, nullptr, &p.pool); r != VK_SUCCESS)
            return tl::unexpected(vk_error(r, "creating a command pool"));
        command_pools.push_back(std::move(p));
        current_pool = static_cast<std::uint32_t>(command_pools.size() - 1);
    }
    CommandPool& p = command_pools[*current_pool];
    // Buffers survive a pool reset and are reused in order; one is allocated only when `used` has
    // reached the end of the list.
    if (p.used == p.buffers.size()) {
        VkCommandBufferAllocateInfo info{VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO};
        info.commandPool = p.pool;
        info.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
        info.commandBufferCount = 1;
        VkCommandBuffer commands = VK_NULL_HANDLE;
        if (VkResult r = vkAllocateCommandBuffers(device, &info, &commands); r != VK_SUCCESS)
            return tl::unexpected(vk_error(r, "allocating a command buffer"));
        p.buffers.push_back(commands);
        // Counts allocations, not reuse, so the number stops rising once the pools are large
        // enough.
        ++created.command_buffers;
    }
    Recorded out{p.buffers[p.used], *current_pool};
    VkCommandBufferBeginInfo begin{VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO};
    begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
    if (VkResult r = vkBeginCommandBuffer(out.buffer, &begin); r != VK_SUCCESS)
        return tl::unexpected(vk_error(r, "recording commands"));
    // Counted only after recording has begun: if that failed, the next call tries the same buffer
    // again.
    ++p.used;
    ++p.open;
    // Orders these commands after everything submitted before them.
    full_barrier(out.buffer);
    return out;
}

// Gives up commands that won't be submitted. The buffer isn't handed out again at once, as `used`
// stays; lowering `open` allows the pool to be reset later.
void DeviceCore::drop_commands(const Recorded& recorded) {
    CommandPool& p = command_pools[recorded.pool];
    if (p.open > 0) --p.open;
}

// Uploads share one command buffer, begun by the first of them. When beginning fails `uploads`
// stays empty, and the next call tries again.
Result<VkCommandBuffer> DeviceCore::upload_commands() {
    if (!uploads) uploads = TRY(begin_commands());
    return uploads->buffer;
}

// Starts the record of a submission, with vectors recycled by collect() where there are any, so
// their capacity is reused. They were cleared before they were put aside.
InFlight DeviceCore::new_flight(std::uint64_t serial) {
    InFlight flight;
    flight.serial = serial;
    if (!spare_keeps.empty()) {
        flight.keep = std::move(spare_keeps.back());
        spare_keeps.pop_back();
    }
    if (!spare_recorded.empty()) {
        flight.command_buffers = std::move(spare_recorded.back());
        spare_recorded.pop_back();
    }
    return flight;
}

// Keeps the CPU at most frames_in_flight frames ahead. The slot still holds the serial stored by
// the frame that used it last: with two frames in flight, frame 5 reads slot 1, written by frame
// 3, and waits for that one. Pairs with end_frame(), which overwrites the slot.
Result<void> DeviceCore::begin_frame() {
    const std::uint64_t before = frame_ends[frames % frames_in_flight];
    if (before > completed()) return wait_for(before);
    return {};
}

void DeviceCore::end_frame() {
    // Stores the last serial submitted so far. A frame that submitted nothing repeats the earlier
    // serial, which is still right to wait for.
    frame_ends[frames % frames_in_flight] = submitted;
    ++frames;
}

// Reserves `size` bytes of mapped memory for the next submission to copy from, and returns the
// chunk with the offset to write at. The pointer leads into `staging`, so use it before another
// stage() or collect() changes that list.
Result<std::pair<StagingChunk*, VkDeviceSize>> DeviceCore::stage(VkDeviceSize size) {
    constexpr VkDeviceSize align = 16;
    std::uint64_t done = completed();
    StagingChunk* found = nullptr;
    for (auto& chunk : staging) {
        // A chunk read by this submission still has room, or one whose
        // reader has finished starts over.
        if (chunk.serial == submitted + 1 && chunk.size - chunk.used >= size) {
            found = &chunk;
            break;
        }
        if (chunk.serial <= done && chunk.size >= size) {
            chunk.used = 0;
            found = &chunk;
            break;
        }
    }
    if (!found) {
        StagingChunk chunk;
        // A request above the usual size gets a chunk of just that size, which collect() frees
        // after use.
        chunk.size = std::max(staging_chunk_size, size);
        VkBufferCreateInfo info{VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO};
        info.size = chunk.size;
        info.usage = VK_BUFFER_USAGE_TRANSFER_SRC_BIT;
        if (VkResult r = vkCreateBuffer(device, &info, nullptr, &chunk.buffer); r != VK_SUCCESS)
            return tl::unexpected(vk_error(r, "creating a staging buffer"));
        VkMemoryRequirements req;
        vkGetBufferMemoryRequirements(device, chunk.buffer, &req);
        auto memory = allocate(
            req, VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT, 0);
        if (!memory) {
            // The chunk is not in `staging` yet, so the destructor doesn't know of it, and each
            // failure has to undo the steps before it.
            vkDestroyBuffer(device, chunk.buffer, nullptr);
            return tl::unexpected(memory.error());
        }
        chunk.memory = *memory;
        void* mapped = nullptr;
        VkResult r = vkBindBufferMemory(device, chunk.buffer, chunk.memory, 0);
        // The mapping is kept for the chunk's whole life, so later requests only move the offset.
        if (r == VK_SUCCESS) r = vkMapMemory(device, chunk.memory, 0, VK_WHOLE_SIZE, 0, &mapped);
        if (r != VK_SUCCESS) {
            vkDestroyBuffer(device, chunk.buffer, nullptr);
            vkFreeMemory(device, chunk.memory, nullptr);
            return tl::unexpected(vk_error(r, "mapping a staging buffer"));
        }
        chunk.mapped = static_cast<std::byte*>(mapped);
        staging.push_back(chunk);
        found = &staging.back();
    }
    VkDeviceSize offset = found->used;
    // Rounds the end up so that the next offset is a multiple of 16: 20 bytes at offset 32 end at
    // 52 and leave `used` at 64.
    found->used = (offset + size + align - 1) / align * align;
    // Marks the chunk as read by the coming submission, which keeps it from starting over until
    // that one has finished.
    found->serial = submitted + 1;
    return std::pair{found, offset};
}

// Gives a driver object a name for debugging tools and messages. Does nothing when debug utilities
// are off, since the function pointer is then null.
void DeviceCore::name(VkObjectType type, std::uint64_t handle, const std::string& label) const {
    if (!instance->set_object_name || label.empty()) return;
    VkDebugUtilsObjectNameInfoEXT info{VK_STRUCTURE_TYPE_DEBUG_UTILS_OBJECT_NAME_INFO_EXT};
    info.objectType = type;
    info.objectHandle = handle;
    info.pObjectName = label.c_str();
    instance->set_object_name(device, &info);
}

namespace {

// Passes the driver's error messages to each device of the instance, as a message isn't tied to
// one of them here. It may run on whatever thread made the Vulkan call. devices_mutex stays held
// while the handlers run, so a handler must not create or destroy a device.
VKAPI_ATTR VkBool32 VKAPI_CALL on_driver_message(VkDebugUtilsMessageSeverityFlagBitsEXT severity,
                                                 VkDebugUtilsMessageTypeFlagsEXT,
                                                 const VkDebugUtilsMessengerCallbackDataEXT* data,
                                                 void* user) {
    if (!(severity & VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT) || !data || !data->pMessage)
        return VK_FALSE;
    auto* instance = static_cast<InstanceCore*>(user);
    std::lock_guard lock(instance->devices_mutex);
    for (DeviceCore* device : instance->devices) device->report(validation_error(data->pMessage));
    // VK_FALSE lets the Vulkan call that caused the message go on; the specification reserves
    // VK_TRUE for layer development.
    return VK_FALSE;
}

bool has_extension(const std::vector<VkExtensionProperties>& list, const char* name) {
    return std::any_of(list.begin(), list.end(), [&](const VkExtensionProperties& e) {
        return std::strcmp(e.extensionName, name) == 0;
    });
}

DeviceType device_type(VkPhysicalDeviceType type) {
    switch (type) {
        case VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU:
            return DeviceType::IntegratedGpu;
        case VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU:
            return DeviceType::DiscreteGpu;
        case VK_PHYSICAL_DEVICE_TYPE_VIRTUAL_GPU:
            return DeviceType::VirtualGpu;
        case VK_PHYSICAL_DEVICE_TYPE_CPU:
            return DeviceType::Cpu;
        default:
            return DeviceType::Other;
    }
}

// Translates the driver's limits into the layer's own. request_device() checks the limits asked
// for against these.
Limits limits_of(const VkPhysicalDeviceLimits& l,
                 const VkPhysicalDeviceMaintenance3Properties& m3) {
    Limits out;
    out.max_texture_dimension_1d = l.maxImageDimension1D;
    out.max_texture_dimension_2d = l.maxImageDimension2D;
    out.max_texture_dimension_3d = l.maxImageDimension3D;
    out.max_texture_array_layers = l.maxImageArrayLayers;
    out.max_bind_groups = l.maxBoundDescriptorSets;
    out.max_bindings_per_bind_group = std::max<std::uint32_t>(l.maxPerStageResources, 1000);
    out.max_dynamic_uniform_buffers_per_pipeline_layout = l.maxDescriptorSetUniformBuffersDynamic;
    out.max_dynamic_storage_buffers_per_pipeline_layout = l.maxDescriptorSetStorageBuffersDynamic;
    out.max_sampled_textures_per_shader_stage = l.maxPerStageDescriptorSampledImages;
    out.max_samplers_per_shader_stage = l.maxPerStageDescriptorSamplers;
    out.max_storage_buffers_per_shader_stage = l.maxPerStageDescriptorStorageBuffers;
    out.max_uniform_buffers_per_shader_stage = l.maxPerStageDescriptorUniformBuffers;
    out.max_uniform_buffer_binding_size = l.maxUniformBufferRange;
    out.max_storage_buffer_binding_size = l.maxStorageBufferRange;
    out.min_uniform_buffer_offset_alignment =
        std::max<std::uint32_t>(static_cast<std::uint32_t>(l.minUniformBufferOffsetAlignment), 32);
    out.min_storage_buffer_offset_alignment =
        std::max<std::uint32_t>(static_cast<std::uint32_t>(l.minStorageBufferOffsetAlignment), 32);
    out.max_vertex_buffers = l.maxVertexInputBindings;
    // A buffer bound to a single allocation can't be larger than the largest allocation.
    out.max_buffer_size = m3.maxMemoryAllocationSize;
    out.max_vertex_attributes = l.maxVertexInputAttributes;
    out.max_vertex_buffer_array_stride = l.maxVertexInputBindingStride;
    out.max_color_attachments = l.maxColorAttachments;
    return out;
}

}  // namespace
}  // namespace platform::gpu::detail

namespace platform::gpu {

using namespace detail;

// Makes the instance with whatever of the wished extensions and layers is there. A missing one is
// not an error at this point: the xlib, wayland and debug_utils flags record what was found, and
// later calls go by them.
Result<Instance> Instance::create(const InstanceDescriptor& descriptor) {
    auto core = std::make_shared<InstanceCore>();
    core->descriptor = descriptor;

    std::uint32_t count = 0;
    // Vulkan lists are read in two calls, the first for the count and the second for the entries.
    vkEnumerateInstanceExtensionProperties(nullptr, &count, nullptr);
    std::vector<VkExtensionProperties> available(count);
    vkEnumerateInstanceExtensionProperties(nullptr, &count, available.data());

    std::vector<const char*> extensions;
    // Enables an extension only if it is available, since naming an absent one would make
    // vkCreateInstance fail as a whole.
    auto want = [&](const char* name) {
        bool ok = has_extension(available, name);
        if (ok) extensions.push_back(name);
        return ok;
    };
    // The window-system extensions below depend on this one.
    want(VK_KHR_SURFACE_EXTENSION_NAME);
    if (has(descriptor.window_systems, WindowSystems::Xlib))
        core->xlib = want(VK_KHR_XLIB_SURFACE_EXTENSION_NAME);
    if (has(descriptor.window_systems, WindowSystems::Wayland))
        core->wayland = want(VK_KHR_WAYLAND_SURFACE_EXTENSION_NAME);
    if (descriptor.flags.debug || descriptor.flags.validation)
        core->debug_utils = want(VK_EXT_DEBUG_UTILS_EXTENSION_NAME);

    std::vector<const char*> layers;
    if (descriptor.flags.validation) {
        vkEnumerateInstanceLayerProperties(&count, nullptr);
        std::vector<VkLayerProperties> found(count);
        vkEnumerateInstanceLayerProperties(&count, found.data());
        for (auto& layer : found) {
            // The layer is named only when it is installed; without it the instance is still made,
            // but without validation.
            if (std::strcmp(layer.layerName, "VK_LAYER_KHRONOS_validation") == 0)
                layers.push_back("VK_LAYER_KHRONOS_validation");
        }
    }

    VkApplicationInfo app{VK_STRUCTURE_TYPE_APPLICATION_INFO};
    app.pEngineName = "quenk";
    app.apiVersion = VK_API_VERSION_1_3;
    VkInstanceCreateInfo info{VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO};
    info.pApplicationInfo = &app;
    info.enabledExtensionCount = static_cast<std::uint32_t>(extensions.size());
    info.ppEnabledExtensionNames = extensions.data();
    info.enabledLayerCount = static_cast<std::uint32_t>(layers.size());
    info.ppEnabledLayerNames = layers.data();
    if (VkResult r = vkCreateInstance(&info, nullptr, &core->instance); r != VK_SUCCESS) {
        // Keeps the destructor from destroying a handle that the failed call may have left
        // undefined.
        core->instance = VK_NULL_HANDLE;
        return tl::unexpected(vk_error(r, "creating the GPU instance"));
    }

    if (core->debug_utils) {
        auto create = reinterpret_cast<PFN_vkCreateDebugUtilsMessengerEXT>(
            vkGetInstanceProcAddr(core->instance, "vkCreateDebugUtilsMessengerEXT"));
        core->set_object_name = reinterpret_cast<PFN_vkSetDebugUtilsObjectNameEXT>(
            vkGetInstanceProcAddr(core->instance, "vkSetDebugUtilsObjectNameEXT"));
        VkDebugUtilsMessengerCreateInfoEXT m{
            VK_STRUCTURE_TYPE_DEBUG_UTILS_MESSENGER_CREATE_INFO_EXT};
        m.messageSeverity = VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT |
                            VK_DEBUG_UTILS_MESSAGE_SEVERITY_WARNING_BIT_EXT;
        m.messageType = VK_DEBUG_UTILS_MESSAGE_TYPE_GENERAL_BIT_EXT |
                        VK_DEBUG_UTILS_MESSAGE_TYPE_VALIDATION_BIT_EXT;
        m.pfnUserCallback = on_driver_message;
        // A raw pointer is enough: the messenger is destroyed in the core's own destructor, and
        // moving the shared pointer below leaves the core where it is.
        m.pUserData = core.get();
        if (create) create(core->instance, &m, nullptr, &core->messenger);
    }
    return Instance{std::move(core)};
}

// Makes a driver surface for an X11 or Wayland window. A null display or window is refused before
// the driver sees it.
Result<Surface> Instance::create_surface(const NativeWindow& window,
                                         std::shared_ptr<const void> keep_alive) const {
    auto surface = std::make_shared<SurfaceCore>();
    surface->instance = core;
    surface->window = std::move(keep_alive);
    // The result that stands if no branch calls the driver: a window system whose extension wasn't
    // enabled ends as an Unsupported error.
    VkResult r = VK_ERROR_EXTENSION_NOT_PRESENT;
    if (auto* x = std::get_if<XlibWindow>(&window)) {
        if (!x->display || !x->window)
            return tl::unexpected(validation_error("the window has no X11 display or window"));
        if (core->xlib) {
            VkXlibSurfaceCreateInfoKHR info{VK_STRUCTURE_TYPE_XLIB_SURFACE_CREATE_INFO_KHR};
            info.dpy = static_cast<Display*>(x->display);
            info.window = x->window;
            r = vkCreateXlibSurfaceKHR(core->instance, &info, nullptr, &surface->surface);
        }
    } else if (auto* w = std::get_if<WaylandWindow>(&window)) {
        if (!w->display || !w->surface)
            return tl::unexpected(validation_error("the window has no Wayland display or surface"));
        if (core->wayland) {
            VkWaylandSurfaceCreateInfoKHR info{VK_STRUCTURE_TYPE_WAYLAND_SURFACE_CREATE_INFO_KHR};
            info.display = static_cast<wl_display*>(w->display);
            info.surface = static_cast<wl_surface*>(w->surface);
            r = vkCreateWaylandSurfaceKHR(core->instance, &info, nullptr, &surface->surface);
        }
    }
    if (r != VK_SUCCESS) {
        // ~SurfaceCore runs on the way out and must find no handle to destroy.
        surface->surface = VK_NULL_HANDLE;
        return tl::unexpected(vk_error(r, "creating the window surface"));
    }
    Surface out;
    out.core = std::move(surface);
    return out;
}

// Lists the devices that can run this layer: Vulkan 1.3 with dynamic rendering, synchronization2
// and timeline semaphores, and a graphics queue. Failures of the driver give an empty list, not an
// error. Each call makes new adapter cores.
std::vector<Adapter> Instance::enumerate_adapters() const {
    std::vector<Adapter> out;
    if (!core->descriptor.vulkan) return out;
    std::uint32_t count = 0;
    if (vkEnumeratePhysicalDevices(core->instance, &count, nullptr) != VK_SUCCESS) return out;
    std::vector<VkPhysicalDevice> devices(count);
    // Only errors are negative. VK_INCOMPLETE is positive, so a list that grew between the two
    // calls is used as far as it was filled.
    if (vkEnumeratePhysicalDevices(core->instance, &count, devices.data()) < 0) return out;
    devices.resize(count);
    for (VkPhysicalDevice physical : devices) {
        VkPhysicalDeviceMaintenance3Properties m3{
            VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_MAINTENANCE_3_PROPERTIES};
        VkPhysicalDeviceDriverProperties driver{
            VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_DRIVER_PROPERTIES};
        driver.pNext = &m3;
        VkPhysicalDeviceProperties2 props{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PROPERTIES_2};
        // The one query fills the whole chain: the basic properties, the driver's name and the
        // maintenance limits.
        props.pNext = &driver;
        vkGetPhysicalDeviceProperties2(physical, &props);
        // Checked before the features, whose 1.3 structure an older device doesn't know.
        if (props.properties.apiVersion < VK_API_VERSION_1_3) continue;
        VkPhysicalDeviceVulkan13Features f13{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_3_FEATURES};
        VkPhysicalDeviceVulkan12Features f12{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_2_FEATURES};
        f12.pNext = &f13;
        VkPhysicalDeviceFeatures2 features{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2};
        features.pNext = &f12;
        vkGetPhysicalDeviceFeatures2(physical, &features);
        if (!f13.dynamicRendering || !f13.synchronization2 || !f12.timelineSemaphore) continue;
        std::uint32_t families = 0;
        vkGetPhysicalDeviceQueueFamilyProperties(physical, &families, nullptr);
        std::vector<VkQueueFamilyProperties> family(families);
        vkGetPhysicalDeviceQueueFamilyProperties(physical, &families, family.data());
        auto graphics = std::find_if(family.begin(), family.end(), [](auto& f) {
            return (f.queueFlags & VK_QUEUE_GRAPHICS_BIT) != 0;
        });
        if (graphics == family.end()) continue;
        auto adapter = std::make_shared<AdapterCore>();
        adapter->instance = core;
        adapter->physical = physical;
        // The first graphics family is a provisional choice; is_surface_supported() may replace it
        // with one that can also present.
        adapter->queue_family = static_cast<std::uint32_t>(graphics - family.begin());
        adapter->info.name = props.properties.deviceName;
        adapter->info.vendor = props.properties.vendorID;
        adapter->info.device = props.properties.deviceID;
        adapter->info.device_type = device_type(props.properties.deviceType);
        adapter->info.driver = driver.driverName;
        adapter->limits = limits_of(props.properties.limits, m3);
        out.push_back(Adapter{std::move(adapter)});
    }
    return out;
}

// Filters the adapters by the options and takes the best kind of device. Without a match the error
// is Unsupported.
Result<Adapter> Instance::request_adapter(const RequestAdapterOptions& options) const {
    if (!core->descriptor.vulkan)
        return tl::unexpected(Error{ErrorKind::Unsupported, "no GPU back end is enabled"});
    using enum DeviceType;
    constexpr DeviceType high_performance[] = {DiscreteGpu, IntegratedGpu, VirtualGpu, Other, Cpu};
    constexpr DeviceType low_power[] = {IntegratedGpu, DiscreteGpu, VirtualGpu, Other, Cpu};
    const auto& order =
        options.power_preference == PowerPreference::LowPower ? low_power : high_performance;
    // The place in the preference list, lower being better. For high performance a discrete GPU
    // ranks 0 and an integrated one 1; for low power the two are swapped. The 5 is the length of
    // both lists and must change with them.
    auto rank = [&](DeviceType type) { return std::find(order, order + 5, type) - order; };
    std::optional<Adapter> best;
    for (Adapter& adapter : enumerate_adapters()) {
        if (options.force_fallback_adapter && adapter.info().device_type != DeviceType::Cpu)
            continue;
        if (options.compatible_surface &&
            !adapter.is_surface_supported(*options.compatible_surface))
            continue;
        // The strict comparison keeps the first of several equal adapters, in the driver's order.
        if (!best || rank(adapter.info().device_type) < rank(best->info().device_type))
            best = std::move(adapter);
    }
    if (!best)
        return tl::unexpected(
            Error{ErrorKind::Unsupported, "no Vulkan 1.3 adapter fits the request"});
    return std::move(*best);
}

const AdapterInfo& Adapter::info() const {
    return core->info;
}
const Limits& Adapter::limits() const {
    return core->limits;
}

// Looks for one family that can both draw and present to the surface. Finding it has a side effect
// despite the const: the family is stored in the shared core, where request_device() reads it. Ask
// before making the device, which copies the family and doesn't follow later changes.
bool Adapter::is_surface_supported(const Surface& surface) const {
    std::uint32_t families = 0;
    vkGetPhysicalDeviceQueueFamilyProperties(core->physical, &families, nullptr);
    std::vector<VkQueueFamilyProperties> family(families);
    vkGetPhysicalDeviceQueueFamilyProperties(core->physical, &families, family.data());
    for (std::uint32_t i = 0; i < families; ++i) {
        VkBool32 present = VK_FALSE;
        if ((family[i].queueFlags & VK_QUEUE_GRAPHICS_BIT) &&
            vkGetPhysicalDeviceSurfaceSupportKHR(core->physical, i, surface.core->surface,
                                                 &present) == VK_SUCCESS &&
            present) {
            // Drawing and presenting share the one queue.
            core->queue_family = i;
            return true;
        }
    }
    return false;
}

// Creates the logical device with one queue, the timeline that counts its submissions, and the
// handle that owns them. Limits above the adapter's are refused before anything is created.
Result<Device> Adapter::request_device(const DeviceDescriptor& descriptor) const {
    if (auto unmet = unmet_limit(descriptor.required_limits, core->limits))
        return tl::unexpected(Error{ErrorKind::Unsupported, fmt::format("the limit {}", *unmet)});

    std::uint32_t count = 0;
    vkEnumerateDeviceExtensionProperties(core->physical, nullptr, &count, nullptr);
    std::vector<VkExtensionProperties> available(count);
    vkEnumerateDeviceExtensionProperties(core->physical, nullptr, &count, available.data());
    std::vector<const char*> extensions;
    // Optional, so an adapter without swapchains still gives a device, for drawing off the screen.
    if (has_extension(available, VK_KHR_SWAPCHAIN_EXTENSION_NAME))
        extensions.push_back(VK_KHR_SWAPCHAIN_EXTENSION_NAME);

    VkPhysicalDeviceFeatures supported{};
    vkGetPhysicalDeviceFeatures(core->physical, &supported);
    VkPhysicalDeviceVulkan13Features f13{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_3_FEATURES};
    // Can be asked for without a check, as enumerate_adapters() skips adapters that lack any of
    // these three.
    f13.dynamicRendering = VK_TRUE;
    f13.synchronization2 = VK_TRUE;
    VkPhysicalDeviceVulkan12Features f12{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_2_FEATURES};
    f12.timelineSemaphore = VK_TRUE;
    f12.pNext = &f13;
    VkPhysicalDeviceFeatures2 features{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2};
    features.pNext = &f12;
    // Reads past a buffer's end give zeros instead of touching other memory.
    features.features.robustBufferAccess = supported.robustBufferAccess;
    // Optional features are copied from what is supported, because asking for a missing one makes
    // vkCreateDevice fail.
    features.features.samplerAnisotropy = supported.samplerAnisotropy;
    features.features.sampleRateShading = supported.sampleRateShading;
    features.features.imageCubeArray = supported.imageCubeArray;

    float priority = 1.0f;
    VkDeviceQueueCreateInfo queue{VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO};
    queue.queueFamilyIndex = core->queue_family;
    queue.queueCount = 1;
    queue.pQueuePriorities = &priority;
    VkDeviceCreateInfo info{VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO};
    info.pNext = &features;
    info.queueCreateInfoCount = 1;
    info.pQueueCreateInfos = &queue;
    info.enabledExtensionCount = static_cast<std::uint32_t>(extensions.size());
    info.ppEnabledExtensionNames = extensions.data();

    auto device = std::make_shared<DeviceCore>();
    device->instance = core->instance;
    device->adapter = core;
    device->queue_family = core->queue_family;
    // The device reports the limits that were asked for, not the possibly higher ones of the
    // adapter.
    device->limits = descriptor.required_limits;
    device->anisotropy = supported.samplerAnisotropy;
    device->features.sample_rate_shading = supported.sampleRateShading == VK_TRUE;
    device->features.cube_array_textures = supported.imageCubeArray == VK_TRUE;
    VkPhysicalDeviceProperties props;
    vkGetPhysicalDeviceProperties(core->physical, &props);
    device->max_anisotropy = props.limits.maxSamplerAnisotropy;
    vkGetPhysicalDeviceMemoryProperties(core->physical, &device->memory_properties);
    if (VkResult r = vkCreateDevice(core->physical, &info, nullptr, &device->device);
        r != VK_SUCCESS) {
        // With a null handle the destructor returns at once, and nothing is destroyed that was not
        // made.
        device->device = VK_NULL_HANDLE;
        return tl::unexpected(vk_error(r, "creating the device"));
    }
    {
        // Registered only once the device exists: the destructor skips unregistering when the
        // handle is null, so an earlier entry would be left dangling.
        std::lock_guard lock(core->instance->devices_mutex);
        core->instance->devices.push_back(device.get());
    }
    vkGetDeviceQueue(device->device, device->queue_family, 0, &device->queue);
    device->name(VK_OBJECT_TYPE_DEVICE, reinterpret_cast<std::uint64_t>(device->device),
                 descriptor.label);

    VkSemaphoreTypeCreateInfo type{VK_STRUCTURE_TYPE_SEMAPHORE_TYPE_CREATE_INFO};
    // A timeline semaphore holds a growing number instead of a signalled state. It starts at 0
    // here, and completed() and wait_for() compare serials with it.
    type.semaphoreType = VK_SEMAPHORE_TYPE_TIMELINE;
    VkSemaphoreCreateInfo semaphore{VK_STRUCTURE_TYPE_SEMAPHORE_CREATE_INFO};
    semaphore.pNext = &type;
    if (VkResult r = vkCreateSemaphore(device->device, &semaphore, nullptr, &device->timeline);
        r != VK_SUCCESS)
        return tl::unexpected(vk_error(r, "creating the device's timeline"));
    Device out;
    out.core = device;
    out.queue_.core = device;
    // Shared by the copies of this Device but not by its Queue, so a queue kept on its own does
    // not put off the final wait.
    out.lifetime_ = std::make_shared<DeviceLifetime>();
    out.lifetime_->device = std::move(device);
    return out;
}

// Replaces the handler before it; an empty one turns reporting off. The lock is the one report()
// holds during a call.
void Device::on_uncaptured_error(ErrorHandler handler) const {
    std::lock_guard lock(core->handler_mutex);
    core->handler = std::move(handler);
}

void Device::report(const Error& error) const {
    core->report(error);
}

std::shared_ptr<ErrorSlot> Device::install_error_slot() const {
    auto slot = std::make_shared<ErrorSlot>();
    // The handler holds the slot as well, so it can be written even after the caller has dropped
    // its pointer. Installing another handler cuts this slot off from new errors.
    on_uncaptured_error([slot](const Error& error) { slot->record(error); });
    return slot;
}
Queue& Device::queue() {
    return queue_;
}
const Limits& Device::limits() const {
    return core->limits;
}
const Features& Device::features() const {
    return core->features;
}

// Both ways collect, since wait_for() does so itself after the wait. Handles retired since the
// last submission carry the next serial and stay until that one has finished.
Result<void> Device::poll(bool wait) const {
    if (wait) return core->wait_for(core->submitted);
    core->collect();
    return {};
}

CreatedObjects Device::created_objects() const {
    return core->created;
}

}  // namespace platform::gpu
