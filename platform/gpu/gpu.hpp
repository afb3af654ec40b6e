#pragma once
// A small GPU layer on Vulkan 1.3 (dynamic rendering), shaped like the
// portable GPU interface the renderer is written against: instance, adapter,
// device and queue, surface, buffers, textures and views, samplers, bind
// groups, pipelines from SPIR-V, command encoders and render passes.
//
// Conventions follow that interface rather than Vulkan's: clip space has y
// up and depth 0..1, counter-clockwise faces are front faces, queue writes
// and uploads are ordered before the next submission, and objects may be
// dropped at any time: the GPU work that uses them keeps them alive until
// it has finished. Everything except the uncaptured-error handler is used
// from one thread.

#include "platform/gpu/error.hpp"
#include "platform/gpu/types.hpp"

#include <tl/expected.hpp>

#include <chrono>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace platform::gpu {

namespace detail {
struct InstanceCore;
struct AdapterCore;
struct DeviceCore;
struct DeviceLifetime;
struct BufferCore;
struct TextureCore;
struct TextureViewCore;
struct SamplerCore;
struct BindGroupLayoutCore;
struct BindGroupCore;
struct PipelineLayoutCore;
struct ShaderModuleCore;
struct RenderPipelineCore;
struct EncoderState;
struct SwapchainCore;
struct SurfaceCore;
}  // namespace detail

template <class T>
using Result = tl::expected<T, Error>;

// The shared owner of a driver object behind a public handle. Copying and
// dropping a handle is compiled once in the layer, not in every file that
// keeps handles; the handle classes derive from it and stay aggregates.
template <class Core>
class Handle {
public:
    Handle() noexcept;
    Handle(std::shared_ptr<Core> c) noexcept;  // implicit, so a handle is built from its core
    Handle(const Handle&) noexcept;
    Handle(Handle&&) noexcept;
    Handle& operator=(const Handle&) noexcept;
    Handle& operator=(Handle&&) noexcept;
    ~Handle();

    std::shared_ptr<Core> core;
};

// The driver-side states that handles own, each compiled once (handles.cpp).
#define PLATFORM_GPU_HANDLE_CORES(X) \
    X(InstanceCore)                  \
    X(AdapterCore)                   \
    X(DeviceCore)                    \
    X(BufferCore)                    \
    X(TextureCore)                   \
    X(TextureViewCore)               \
    X(SamplerCore)                   \
    X(BindGroupLayoutCore)           \
    X(BindGroupCore)                 \
    X(PipelineLayoutCore)            \
    X(ShaderModuleCore)              \
    X(RenderPipelineCore)            \
    X(EncoderState)

#define PLATFORM_GPU_EXTERN_HANDLE(Core) extern template class Handle<detail::Core>;
PLATFORM_GPU_HANDLE_CORES(PLATFORM_GPU_EXTERN_HANDLE)
#undef PLATFORM_GPU_EXTERN_HANDLE

class Surface;
class Device;

struct RequestAdapterOptions {
    PowerPreference power_preference = PowerPreference::HighPerformance;
    bool force_fallback_adapter = false;  // only a software adapter
    const Surface* compatible_surface = nullptr;
};

class Adapter : public Handle<detail::AdapterCore> {
public:
    const AdapterInfo& info() const;
    const Limits& limits() const;
    bool is_surface_supported(const Surface& surface) const;

    struct DeviceDescriptor {
        std::string label;
        Limits required_limits;
    };
    [[nodiscard]] Result<Device> request_device(const DeviceDescriptor& descriptor) const;
};

class Instance : public Handle<detail::InstanceCore> {
public:
    [[nodiscard]] static Result<Instance> create(const InstanceDescriptor& descriptor);

    // The surface keeps `keep_alive` (the window's handle) until it is gone.
    [[nodiscard]] Result<Surface> create_surface(const NativeWindow& window,
                                                 std::shared_ptr<const void> keep_alive) const;
    std::vector<Adapter> enumerate_adapters() const;
    [[nodiscard]] Result<Adapter> request_adapter(const RequestAdapterOptions& options) const;
};

class Buffer : public Handle<detail::BufferCore> {
public:
    std::uint64_t size() const;
    BufferUsage usage() const;
    // Has the pages of the range faulted in ahead of the copies into it, on
    // the device's own thread; nothing for a buffer not made to be touched
    // ahead or out of the host's reach. The contents stay as they are.
    void touch_ahead(std::uint64_t offset, std::uint64_t size) const;
    // Reads a MapRead buffer once the GPU work submitted so far has finished.
    [[nodiscard]] Result<std::vector<std::byte>> read(std::uint64_t offset,
                                                      std::uint64_t size) const;
};

class TextureView : public Handle<detail::TextureViewCore> {
public:
    TextureFormat format() const;
    Extent3d size() const;  // of the view's first level
};

class Texture : public Handle<detail::TextureCore> {
public:
    const TextureDescriptor& descriptor() const;
    [[nodiscard]] Result<TextureView> create_view(
        const TextureViewDescriptor& descriptor = {}) const;
};

class Sampler : public Handle<detail::SamplerCore> {};

class ShaderModule : public Handle<detail::ShaderModuleCore> {};

class BindGroupLayout : public Handle<detail::BindGroupLayoutCore> {};

struct BufferBinding {
    const Buffer* buffer = nullptr;
    std::uint64_t offset = 0;
    std::optional<std::uint64_t> size;  // to the end of the buffer when absent
};
using BindingResource = std::variant<BufferBinding, const TextureView*, const Sampler*>;

struct BindGroupEntry {
    std::uint32_t binding = 0;
    BindingResource resource;
};

struct BindGroupDescriptor {
    std::string label;
    const BindGroupLayout* layout = nullptr;
    std::vector<BindGroupEntry> entries;
};

class BindGroup : public Handle<detail::BindGroupCore> {};

struct PipelineLayoutDescriptor {
    std::string label;
    std::vector<const BindGroupLayout*> bind_group_layouts;
};

class PipelineLayout : public Handle<detail::PipelineLayoutCore> {};

struct VertexState {
    const ShaderModule* module = nullptr;
    std::string entry_point = "main";
    std::vector<VertexBufferLayout> buffers;
};

// A value for one of a shader's specialisation constants, 32 bits wide (a
// bool is 0 or 1).
struct SpecializationConstant {
    std::uint32_t id = 0;
    std::uint32_t value = 0;
};

struct FragmentState {
    const ShaderModule* module = nullptr;
    std::string entry_point = "main";
    std::vector<ColorTargetState> targets;
    // Fixed when the pipeline is made: the driver compiles out what they
    // turn off. Each id at most once.
    std::vector<SpecializationConstant> constants;
};

struct RenderPipelineDescriptor {
    std::string label;
    const PipelineLayout* layout = nullptr;
    VertexState vertex;
    PrimitiveState primitive;
    std::optional<DepthStencilState> depth_stencil;
    std::optional<FragmentState> fragment;
};

class RenderPipeline : public Handle<detail::RenderPipelineCore> {};

struct RenderPassColorAttachment {
    const TextureView* view = nullptr;
    LoadOp load = LoadOp::Clear;
    Color clear_value;
    StoreOp store = StoreOp::Store;
};

struct RenderPassDepthAttachment {
    const TextureView* view = nullptr;
    LoadOp load = LoadOp::Clear;
    float clear_value = 0.0f;
    StoreOp store = StoreOp::Store;
};

struct RenderPassDescriptor {
    std::string label;
    std::vector<RenderPassColorAttachment> color_attachments;
    std::optional<RenderPassDepthAttachment> depth_stencil_attachment;
};

// Recording into a render pass. A rule broken here (a draw without a
// pipeline, a range beyond a buffer) records nothing and fails the
// encoder's finish() with the first such error.
class RenderPass {
public:
    RenderPass(RenderPass&&) noexcept;
    RenderPass& operator=(RenderPass&&) = delete;
    ~RenderPass();  // ends the pass when end() was not called

    void set_pipeline(const RenderPipeline& pipeline);
    void set_bind_group(std::uint32_t index, const BindGroup& group,
                        std::span<const std::uint32_t> dynamic_offsets = {});
    void set_vertex_buffer(std::uint32_t slot, const Buffer& buffer, std::uint64_t offset = 0);
    void set_index_buffer(const Buffer& buffer, IndexFormat format, std::uint64_t offset = 0);
    // In framebuffer pixels, origin at the top left, as the attachments are.
    void set_viewport(float x, float y, float width, float height, float min_depth = 0.0f,
                      float max_depth = 1.0f);
    void set_scissor_rect(std::uint32_t x, std::uint32_t y, std::uint32_t width,
                          std::uint32_t height);
    void draw(std::uint32_t vertex_count, std::uint32_t instance_count = 1,
              std::uint32_t first_vertex = 0, std::uint32_t first_instance = 0);
    void draw_indexed(std::uint32_t index_count, std::uint32_t instance_count = 1,
                      std::uint32_t first_index = 0, std::int32_t base_vertex = 0,
                      std::uint32_t first_instance = 0);
    void end();

private:
    friend class CommandEncoder;
    explicit RenderPass(detail::EncoderState* state) : state_(state) {}
    bool flush_bind_groups();
    detail::EncoderState* state_;
};

class CommandBuffer : public Handle<detail::EncoderState> {};

struct TexelCopyBufferLayout {
    std::uint64_t offset = 0;
    std::uint32_t bytes_per_row = 0;
    std::uint32_t rows_per_image = 0;  // the copy's height when 0
};

class CommandEncoder : public Handle<detail::EncoderState> {
public:
    // Only one render pass records at a time; it must end before the next
    // command is recorded on the encoder.
    RenderPass begin_render_pass(const RenderPassDescriptor& descriptor);
    void copy_buffer_to_buffer(const Buffer& source, std::uint64_t source_offset,
                               const Buffer& destination, std::uint64_t destination_offset,
                               std::uint64_t size);
    void copy_texture_to_buffer(const Texture& source, std::uint32_t mip_level, Origin3d origin,
                                Extent3d size, const Buffer& destination,
                                TexelCopyBufferLayout layout);
    void copy_buffer_to_texture(const Buffer& source, TexelCopyBufferLayout layout,
                                const Texture& destination, std::uint32_t mip_level,
                                Origin3d origin, Extent3d size);
    // Copies a region of mip 0 from one texture to another of the same format.
    void copy_texture_to_texture(const Texture& source, Origin3d source_origin,
                                 const Texture& destination, Origin3d destination_origin,
                                 Extent3d size);
    [[nodiscard]] Result<CommandBuffer> finish();
};

class Queue : public Handle<detail::DeviceCore> {
public:
    // Buffer and texture writes are staged and run before the command
    // buffers of the next submit.
    [[nodiscard]] Result<void> write_buffer(const Buffer& buffer, std::uint64_t offset,
                                            std::span<const std::byte> data);
    [[nodiscard]] Result<void> write_texture(const Texture& texture, std::uint32_t mip_level,
                                             Origin3d origin, std::span<const std::byte> data,
                                             TexelCopyBufferLayout layout, Extent3d size);
    // A failed submission is also reported to the uncaptured-error handler.
    // Neither form allocates: a braced list lives on the caller's stack.
    [[nodiscard]] Result<void> submit(std::span<const CommandBuffer> buffers);
    [[nodiscard]] Result<void> submit(std::initializer_list<CommandBuffer> buffers);
};

class Device {
public:
    Device() noexcept;
    Device(const Device&) noexcept;
    Device(Device&&) noexcept;
    Device& operator=(const Device&) noexcept;
    Device& operator=(Device&&) noexcept;
    ~Device();

    using ErrorHandler = std::function<void(const Error&)>;
    // Receives the errors that no call can return: failed submissions and
    // presentations, the driver's validation messages. May run on any thread.
    void on_uncaptured_error(ErrorHandler handler) const;
    // Hands an error to the uncaptured-error handler, for callers that treat
    // a failed creation like the portable interface does.
    void report(const Error& error) const;
    // Installs a handler that keeps the first uncaptured error in a new slot.
    std::shared_ptr<ErrorSlot> install_error_slot() const;

    Queue& queue();
    const Limits& limits() const;
    const Features& features() const;

    [[nodiscard]] Result<Buffer> create_buffer(const BufferDescriptor& descriptor) const;
    // A buffer filled with `contents` before the next submission; its size
    // is rounded up to whole 4-byte words.
    [[nodiscard]] Result<Buffer> create_buffer_init(std::string label, BufferUsage usage,
                                                    std::span<const std::byte> contents);
    [[nodiscard]] Result<Texture> create_texture(const TextureDescriptor& descriptor) const;
    // A texture filled with every mip level of `contents`, largest first,
    // each level's layers in order with tightly packed rows.
    [[nodiscard]] Result<Texture> create_texture_with_data(const TextureDescriptor& descriptor,
                                                           std::span<const std::byte> contents);
    [[nodiscard]] Result<Sampler> create_sampler(const SamplerDescriptor& descriptor) const;
    [[nodiscard]] Result<ShaderModule> create_shader_module(
        std::string label, std::span<const std::uint32_t> spirv) const;
    [[nodiscard]] Result<BindGroupLayout> create_bind_group_layout(
        const BindGroupLayoutDescriptor& descriptor) const;
    [[nodiscard]] Result<BindGroup> create_bind_group(const BindGroupDescriptor& descriptor) const;
    // The same from entries the caller keeps, in an array on its stack for
    // instance: nothing is copied into a descriptor first.
    [[nodiscard]] Result<BindGroupLayout> create_bind_group_layout(
        std::string_view label, std::span<const BindGroupLayoutEntry> entries) const;
    [[nodiscard]] Result<BindGroup> create_bind_group(
        std::string_view label, const BindGroupLayout* layout,
        std::span<const BindGroupEntry> entries) const;
    [[nodiscard]] Result<PipelineLayout> create_pipeline_layout(
        const PipelineLayoutDescriptor& descriptor) const;
    [[nodiscard]] Result<RenderPipeline> create_render_pipeline(
        const RenderPipelineDescriptor& descriptor) const;
    [[nodiscard]] Result<CommandEncoder> create_command_encoder(
        const std::string& label = {}) const;

    // Frees what finished GPU work held; with `wait`, waits for all of it.
    [[nodiscard]] Result<void> poll(bool wait = false) const;
    CreatedObjects created_objects() const;

    std::shared_ptr<detail::DeviceCore> core;
    Queue queue_;
    // Waits for the device's work when the device goes: the work holds the
    // objects it uses, and they hold the device.
    std::shared_ptr<detail::DeviceLifetime> lifetime_;
};

// A texture of the surface, to draw into and present. Dropping it without
// presenting gives it back unshown.
class SurfaceTexture {
public:
    SurfaceTexture(SurfaceTexture&&) noexcept;
    SurfaceTexture& operator=(SurfaceTexture&&) noexcept;
    ~SurfaceTexture();

    // A texture that stands in for a surface's, for a frame drawn off the
    // screen or a scripted surface: taking it starts a frame as acquiring
    // does (waiting for the frame two before), and its present only ends
    // the frame.
    static SurfaceTexture offscreen(Texture texture, bool suboptimal = false);

    // A surface's image is the same texture each time it is acquired, until
    // the surface is configured again, so a view made of it can be kept.
    const Texture& texture() const { return texture_; }
    std::uint32_t image_index() const { return image_index_; }
    bool suboptimal() const { return suboptimal_; }
    void present();

private:
    friend class Surface;
    SurfaceTexture() = default;
    Texture texture_;
    bool suboptimal_ = false;
    std::shared_ptr<detail::SwapchainCore> swapchain_;
    std::uint32_t image_index_ = 0;
    bool presented_ = true;
};

struct AcquireFailure {
    AcquireStatus status = AcquireStatus::Other;
    Error error;
};

// The family of a driver result of acquiring an image.
AcquireStatus acquire_status(int vk_result);

class Surface {
public:
    Surface() noexcept;
    Surface(const Surface&) noexcept;
    Surface(Surface&&) noexcept;
    Surface& operator=(const Surface&) noexcept;
    Surface& operator=(Surface&&) noexcept;
    ~Surface();

    [[nodiscard]] SurfaceCapabilities capabilities(const Adapter& adapter) const;
    [[nodiscard]] Result<void> configure(const Device& device,
                                         const SurfaceConfiguration& configuration);
    // The last configuration as it was made: its size the one asked within
    // what the window takes (on X11 the window's own size, which may not
    // yet be the one its last resize asked for). None while the surface is
    // not configured or its window shows nothing.
    std::optional<SurfaceConfiguration> configuration() const;
    [[nodiscard]] tl::expected<SurfaceTexture, AcquireFailure> get_current_texture(
        std::chrono::nanoseconds timeout = std::chrono::seconds(1));

    std::shared_ptr<detail::SurfaceCore> core;
    std::shared_ptr<detail::SwapchainCore> swapchain;
    // Set when the last configuration found no visible area: the adapter
    // to ask whether the window shows again.
    std::shared_ptr<detail::AdapterCore> occluded_on;
};

}  // namespace platform::gpu
