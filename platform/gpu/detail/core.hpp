#pragma once
// The driver-side state behind the public handles. Each object's core holds
// the device core, so the device outlives everything made from it, and the
// GPU work in flight holds the cores it uses until it has finished.

#include "platform/gpu/gpu.hpp"
#include "platform/rt/thread.hpp"

#include <vulkan/vulkan.h>

#include <array>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace platform::gpu::detail {

Error vk_error(VkResult result, std::string_view what);

struct InstanceCore {
    VkInstance instance = VK_NULL_HANDLE;
    VkDebugUtilsMessengerEXT messenger = VK_NULL_HANDLE;
    InstanceDescriptor descriptor;
    bool debug_utils = false;
    bool xlib = false;
    bool wayland = false;
    PFN_vkSetDebugUtilsObjectNameEXT set_object_name = nullptr;

    // Devices that receive the driver's validation messages.
    std::mutex devices_mutex;
    std::vector<DeviceCore*> devices;

    ~InstanceCore();
};

struct AdapterCore {
    std::shared_ptr<InstanceCore> instance;
    VkPhysicalDevice physical = VK_NULL_HANDLE;
    AdapterInfo info;
    Limits limits;
    std::uint32_t queue_family = 0;
};

// A staging chunk: host-visible memory that queue writes are copied
// through. Reused once the submission that read it has finished.
constexpr VkDeviceSize staging_chunk_size = 4 << 20;

struct StagingChunk {
    VkBuffer buffer = VK_NULL_HANDLE;
    VkDeviceMemory memory = VK_NULL_HANDLE;
    std::byte* mapped = nullptr;
    VkDeviceSize size = 0;
    VkDeviceSize used = 0;
    std::uint64_t serial = 0;  // the submission that last read it
};

// Faults in the pages of host-reachable buffer memory on a thread of its
// own, so that the first copies into a large new buffer do not take a page
// fault per page on the thread that runs the GPU work. The kernel maps the
// pages without writing them, so a copy that gets there first loses
// nothing, and a range freed meanwhile only stops the touch.
class PageToucher {
public:
    // Throws std::system_error when the system refuses the thread.
    PageToucher();
    ~PageToucher();
    PageToucher(const PageToucher&) = delete;
    PageToucher& operator=(const PageToucher&) = delete;

    void touch(std::byte* begin, std::uint64_t size);
    // Returns once every range given so far has been touched.
    void wait_idle();

private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::pair<std::uintptr_t, std::uint64_t>> ranges_;
    bool busy_ = false;
    bool stopping_ = false;
    platform::rt::Thread thread_;
};

// A command buffer and the per-frame pool it came from.
struct Recorded {
    VkCommandBuffer buffer = VK_NULL_HANDLE;
    std::uint32_t pool = 0;
};

// Command buffers come from pools that serve the encoders until a
// submission takes their buffers, and are reset whole once that work has
// finished and none of their buffers is still being recorded: a steady
// frame reuses the buffers of the frame before the last.
struct CommandPool {
    VkCommandPool pool = VK_NULL_HANDLE;
    std::vector<VkCommandBuffer> buffers;  // allocated once, reused after each reset
    std::size_t used = 0;
    std::uint32_t open = 0;    // handed out and neither submitted nor dropped
    std::uint64_t serial = 0;  // the latest submission of its buffers
};

// Memory blocks of one size, kept for the next object of that size: the
// states that every frame makes anew (an encoder's, with its shared count)
// come from here instead of the heap. Owned jointly by the device and the
// objects made from it, so a block given back after the device is gone
// still has a home.
struct BlockPool {
    std::vector<void*> free;
    std::size_t size = 0;
    BlockPool() { free.reserve(8); }
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;
    ~BlockPool() {
        for (void* p : free) ::operator delete(p);
    }
};

template <class T>
struct PoolAllocator {
    using value_type = T;
    std::shared_ptr<BlockPool> pool;

    explicit PoolAllocator(std::shared_ptr<BlockPool> p) : pool(std::move(p)) {}
    template <class U>
    PoolAllocator(const PoolAllocator<U>& other) : pool(other.pool) {}

    T* allocate(std::size_t n) {
        const std::size_t bytes = n * sizeof(T);
        if (pool->size == 0) pool->size = bytes;
        if (bytes == pool->size && !pool->free.empty()) {
            void* p = pool->free.back();
            pool->free.pop_back();
            return static_cast<T*>(p);
        }
        return static_cast<T*>(::operator new(bytes));
    }
    void deallocate(T* p, std::size_t n) {
        if (n * sizeof(T) == pool->size && pool->free.size() < pool->free.capacity()) {
            pool->free.push_back(p);
            return;
        }
        ::operator delete(p);
    }
    template <class U>
    bool operator==(const PoolAllocator<U>& other) const {
        return pool == other.pool;
    }
};

// Its moves and destruction are compiled once, in handles.cpp: the device
// moves and drops these in several places.
struct InFlight {
    InFlight();
    InFlight(InFlight&&) noexcept;
    InFlight& operator=(InFlight&&) noexcept;
    ~InFlight();

    std::uint64_t serial = 0;
    std::vector<Recorded> command_buffers;
    std::vector<std::shared_ptr<const void>> keep;
};

struct BindGroupCore;
struct TextureCore;
struct TextureViewCore;

struct PendingGroup {
    std::shared_ptr<BindGroupCore> group;
    std::vector<std::uint32_t> offsets;
    bool dirty = false;
};

// An encoder's bookkeeping, empty but with the room it grew to: a finished
// encoder leaves its lists to the next, so recording a steady frame's
// commands allocates nothing once the lists are large enough. Its moves and
// destruction are compiled once, in handles.cpp.
struct EncoderLists {
    EncoderLists();
    EncoderLists(EncoderLists&&) noexcept;
    EncoderLists& operator=(EncoderLists&&) noexcept;
    ~EncoderLists();

    std::vector<std::shared_ptr<const void>> keep;
    std::vector<std::shared_ptr<TextureViewCore>> pass_views;
    std::vector<TextureFormat> pass_colors;
    std::vector<VkRenderingAttachmentInfo> pass_attachments;
    std::vector<std::shared_ptr<TextureCore>> surface_images;
    std::vector<PendingGroup> groups;
};

struct DeviceCore {
    std::shared_ptr<InstanceCore> instance;
    std::shared_ptr<AdapterCore> adapter;
    VkDevice device = VK_NULL_HANDLE;
    VkQueue queue = VK_NULL_HANDLE;
    std::uint32_t queue_family = 0;
    VkPhysicalDeviceMemoryProperties memory_properties{};
    Limits limits;
    Features features;
    bool anisotropy = false;
    float max_anisotropy = 1.0f;

    VkSemaphore timeline = VK_NULL_HANDLE;
    std::uint64_t submitted = 0;  // the serial of the latest submission
    std::vector<CommandPool> command_pools;
    std::optional<std::uint32_t> current_pool;  // the one new buffers come from
    // Bind groups share pools, each holding a fixed number of sets; a
    // group's set goes back to its pool when the group is destroyed.
    struct DescriptorPool {
        VkDescriptorPool pool = VK_NULL_HANDLE;
        std::uint32_t live = 0;  // sets allocated and not freed
    };
    std::vector<DescriptorPool> descriptor_pools;
    std::shared_ptr<BlockPool> encoder_blocks = std::make_shared<BlockPool>();
    CreatedObjects created;

    // The serials that ended the last frames: the CPU starts a frame only
    // once the frame two before it has finished on the GPU.
    std::array<std::uint64_t, frames_in_flight> frame_ends{};
    std::uint32_t frames = 0;

    std::mutex handler_mutex;
    Device::ErrorHandler handler;

    // Handles whose owner is gone, destroyed once the submission after
    // which nothing can use them has finished.
    std::vector<std::pair<std::uint64_t, std::function<void()>>> retired;
    std::vector<InFlight> in_flight;
    std::vector<StagingChunk> staging;

    // Staged uploads recorded for the next submission, and what they use.
    std::optional<Recorded> uploads;
    std::vector<std::shared_ptr<const void>> upload_keep;
    // The buffer ranges the staged uploads write; a write that overlaps one
    // waits for it behind a barrier, the others share the upload's barriers.
    struct StagedWrite {
        const BufferCore* buffer = nullptr;
        std::uint64_t begin = 0, end = 0;
    };
    std::vector<StagedWrite> staged_writes;

    // Lists of finished encoders and submissions, for the next encoders
    // and submissions, and the lists a submission and a collection use.
    std::vector<EncoderLists> spare_lists;
    std::vector<std::vector<std::shared_ptr<const void>>> spare_keeps;
    std::vector<std::vector<Recorded>> spare_recorded;
    std::vector<VkCommandBufferSubmitInfo> submit_infos;
    std::vector<VkSemaphoreSubmitInfo> submit_waits;
    std::vector<InFlight> finished;
    std::vector<std::function<void()>> ready;
    // Made with the first buffer that asks for its pages ahead.
    std::unique_ptr<PageToucher> toucher;

    ~DeviceCore();

    void report(const Error& error);
    std::uint64_t completed() const;
    // Frees what finished submissions held.
    void collect();
    Result<void> wait_for(std::uint64_t serial);
    void retire(std::function<void()> destroy);

    Result<std::uint32_t> memory_type(std::uint32_t allowed, VkMemoryPropertyFlags required,
                                      VkMemoryPropertyFlags preferred) const;
    Result<VkDeviceMemory> allocate(const VkMemoryRequirements& requirements,
                                    VkMemoryPropertyFlags required,
                                    VkMemoryPropertyFlags preferred);
    // A command buffer from the current per-frame pool, recording.
    Result<Recorded> begin_commands();
    // Gives back a buffer that will not be submitted; its pool resets it.
    void drop_commands(const Recorded& recorded);
    Result<VkCommandBuffer> upload_commands();
    // An empty record of work to submit, with the room its lists grew to.
    InFlight new_flight(std::uint64_t serial);
    // Waits until the frame two before the one starting now has finished.
    Result<void> begin_frame();
    void end_frame();
    // Room for `size` bytes in a staging chunk, for the next submission.
    Result<std::pair<StagingChunk*, VkDeviceSize>> stage(VkDeviceSize size);
    void name(VkObjectType type, std::uint64_t handle, const std::string& label) const;
    // Submits the work, signalling its serial (and `also_signal` when given);
    // a failure is also reported to the uncaptured-error handler.
    Result<void> submit(InFlight flight, std::span<const VkSemaphoreSubmitInfo> waits,
                        VkSemaphore also_signal, std::string_view what);
};

struct DeviceLifetime {
    std::shared_ptr<DeviceCore> device;
    ~DeviceLifetime();
};

struct BufferCore {
    std::shared_ptr<DeviceCore> device;
    VkBuffer buffer = VK_NULL_HANDLE;
    VkDeviceMemory memory = VK_NULL_HANDLE;
    std::byte* mapped = nullptr;
    // A buffer made to be touched ahead, where the host reaches its memory.
    std::byte* host = nullptr;
    std::uint64_t size = 0;
    BufferUsage usage = BufferUsage::None;
    ~BufferCore();
};

struct TextureCore {
    std::shared_ptr<DeviceCore> device;
    VkImage image = VK_NULL_HANDLE;
    VkDeviceMemory memory = VK_NULL_HANDLE;  // none for a surface's image
    TextureDescriptor descriptor;
    // The layout the texture is kept in between commands.
    VkImageLayout resting = VK_IMAGE_LAYOUT_UNDEFINED;
    // A surface's image: its swapchain (which owns this core; the swapchain
    // waits for the GPU before it goes), its index there and whether its
    // contents were ever defined.
    bool surface = false;
    std::weak_ptr<SwapchainCore> swapchain;
    std::uint32_t image_index = 0;
    bool* defined = nullptr;
    ~TextureCore();
};

struct TextureViewCore {
    std::shared_ptr<TextureCore> texture;
    VkImageView view = VK_NULL_HANDLE;
    VkImageSubresourceRange range{};
    TextureFormat format = TextureFormat::Rgba8Unorm;
    TextureViewDimension dimension = TextureViewDimension::D2;
    Extent3d size;
    ~TextureViewCore();
};

struct SamplerCore {
    std::shared_ptr<DeviceCore> device;
    VkSampler sampler = VK_NULL_HANDLE;
    ~SamplerCore();
};

struct ShaderModuleCore {
    std::shared_ptr<DeviceCore> device;
    VkShaderModule module = VK_NULL_HANDLE;
    ~ShaderModuleCore();
};

struct BindGroupLayoutCore {
    std::shared_ptr<DeviceCore> device;
    VkDescriptorSetLayout layout = VK_NULL_HANDLE;
    std::vector<BindGroupLayoutEntry> entries;
    std::uint32_t dynamic_offsets = 0;
    ~BindGroupLayoutCore();
};

struct BindGroupCore {
    std::shared_ptr<DeviceCore> device;
    std::shared_ptr<BindGroupLayoutCore> layout;
    VkDescriptorPool pool = VK_NULL_HANDLE;  // a shared one, unless the group owns it
    bool owns_pool = false;
    std::uint32_t shared_pool = 0;  // its index among the device's shared pools
    VkDescriptorSet set = VK_NULL_HANDLE;
    std::vector<std::shared_ptr<const void>> keep;
    ~BindGroupCore();
};

struct PipelineLayoutCore {
    std::shared_ptr<DeviceCore> device;
    VkPipelineLayout layout = VK_NULL_HANDLE;
    std::vector<std::shared_ptr<BindGroupLayoutCore>> groups;
    ~PipelineLayoutCore();
};

struct RenderPipelineCore {
    std::shared_ptr<DeviceCore> device;
    std::shared_ptr<PipelineLayoutCore> layout;
    VkPipeline pipeline = VK_NULL_HANDLE;
    std::vector<VertexBufferLayout> vertex_buffers;
    std::vector<TextureFormat> color_formats;
    std::optional<TextureFormat> depth_format;
    ~RenderPipelineCore();
};

// The lists it inherits are what the encoder keeps alive (`keep`), the
// render pass's attachments (`pass_views`, `pass_colors`, and
// `pass_attachments` with room for the next pass's), the surface images it
// touches, for which the submission waits until the window system has
// handed them over (`surface_images`), and the bind groups set (`groups`).
struct EncoderState : EncoderLists {
    std::shared_ptr<DeviceCore> device;
    VkCommandBuffer commands = VK_NULL_HANDLE;
    std::uint32_t pool = 0;  // of the command buffer
    std::optional<Error> error;
    bool finished = false;

    // The render pass being recorded.
    bool in_pass = false;
    std::optional<TextureFormat> pass_depth;
    std::shared_ptr<RenderPipelineCore> pipeline;
    using PendingGroup = detail::PendingGroup;
    std::shared_ptr<BufferCore> index_buffer;
    IndexFormat index_format = IndexFormat::Uint32;
    std::uint64_t index_offset = 0;
    Extent3d pass_size;

    void fail(Error e) {
        if (!error) error = std::move(e);
    }
    ~EncoderState();
};

struct SwapchainCore {
    std::shared_ptr<DeviceCore> device;
    std::shared_ptr<SurfaceCore> surface;
    VkSwapchainKHR swapchain = VK_NULL_HANDLE;
    std::vector<VkImage> images;
    std::vector<std::shared_ptr<TextureCore>> textures;  // one per image
    std::unique_ptr<bool[]> defined;
    std::vector<VkSemaphore> present_ready;  // one per image
    struct Acquire {
        VkSemaphore semaphore = VK_NULL_HANDLE;
        std::uint64_t serial = 0;  // the submission that waited on it
        bool pending = false;      // signalled by an acquire, not yet waited on
    };
    std::vector<Acquire> acquires;
    std::vector<int> image_acquire;  // per image: its pending acquire, or -1
    // Adds the wait for the image's acquire to a submission, once.
    void take_acquire_wait(std::uint32_t image, std::uint64_t serial,
                           std::vector<VkSemaphoreSubmitInfo>& waits);
    SurfaceConfiguration configuration;
    ~SwapchainCore();
};

struct SurfaceCore {
    std::shared_ptr<InstanceCore> instance;
    VkSurfaceKHR surface = VK_NULL_HANDLE;
    std::shared_ptr<const void> window;
    ~SurfaceCore();
};

// Conversions to the driver's values.
VkFormat vk_format(TextureFormat format);
std::optional<TextureFormat> from_vk_format(VkFormat format);
VkImageAspectFlags aspect_of(TextureFormat format);
VkImageUsageFlags vk_image_usage(TextureUsage usage, TextureFormat format);
VkImageLayout resting_layout(TextureUsage usage, TextureFormat format);
VkCompareOp vk_compare(CompareFunction function);
void full_barrier(VkCommandBuffer commands);
void image_barrier(VkCommandBuffer commands, VkImage image, const VkImageSubresourceRange& range,
                   VkImageLayout from, VkImageLayout to);

// The rules of a copy between a texture region and linear bytes; the
// bytes needed when they hold.
Result<std::uint64_t> texel_copy_bytes(const TextureDescriptor& t, std::uint32_t mip,
                                       Origin3d origin, Extent3d size,
                                       TexelCopyBufferLayout layout);
VkBufferImageCopy texel_region(const TextureDescriptor& t, VkDeviceSize offset, std::uint32_t mip,
                               Origin3d origin, Extent3d size, TexelCopyBufferLayout layout);
// Every level and layer of the texture.
VkImageSubresourceRange whole(const TextureCore& t);

}  // namespace platform::gpu::detail
