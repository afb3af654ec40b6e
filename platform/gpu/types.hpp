#pragma once
// Plain descriptions of GPU objects: formats, usages, limits and the
// descriptors the device creates objects from. Nothing here touches the
// driver, so it can be used and tested without one.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform::gpu {

#define PLATFORM_GPU_FLAGS(Type)                                                                 \
    constexpr Type operator|(Type a, Type b) {                                                   \
        return static_cast<Type>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b)); \
    }                                                                                            \
    constexpr bool has(Type set, Type flag) {                                                    \
        return (static_cast<std::uint32_t>(set) & static_cast<std::uint32_t>(flag)) != 0;        \
    }

enum class Backend : std::uint8_t { Vulkan };
std::string_view backend_name(Backend backend);

struct InstanceFlags {
    bool debug = false;       // object labels and the driver's messages
    bool validation = false;  // the validation layer, where installed
};

// The window systems an instance can make surfaces for.
enum class WindowSystems : std::uint32_t { None = 0, Xlib = 1 << 0, Wayland = 1 << 1, All = 3 };
PLATFORM_GPU_FLAGS(WindowSystems)

struct InstanceDescriptor {
    bool vulkan = true;  // the back-end set; Vulkan is the only back end here
    InstanceFlags flags;
    // A program with a window asks for its window system alone: with Wayland
    // surfaces enabled, Mesa's device selection connects to a Wayland display
    // while it lists the adapters, and libwayland complains on standard error
    // when there is none (under X11, for example).
    WindowSystems window_systems = WindowSystems::All;
};

// The layer's own environment overrides: QUENK_GPU_BACKEND (a comma list of
// back-end names, "vulkan"), QUENK_GPU_DEBUG and QUENK_GPU_VALIDATION ("1" or
// "0"). `getenv` is a parameter so the rule can be tried without changing
// the process's environment.
using EnvLookup = std::function<const char*(const char*)>;
InstanceDescriptor with_env_overrides(InstanceDescriptor descriptor, const EnvLookup& getenv);

enum class PowerPreference : std::uint8_t { None, LowPower, HighPerformance };
enum class DeviceType : std::uint8_t { Other, IntegratedGpu, DiscreteGpu, VirtualGpu, Cpu };

struct AdapterInfo {
    std::string name;
    std::uint32_t vendor = 0;
    std::uint32_t device = 0;
    DeviceType device_type = DeviceType::Other;
    std::string driver;
    Backend backend = Backend::Vulkan;
};

// The device limits the renderer relies on, with the WebGPU standard's
// defaults. For the alignments smaller is better; for the rest larger.
struct Limits {
    std::uint32_t max_texture_dimension_1d = 8192;
    std::uint32_t max_texture_dimension_2d = 8192;
    std::uint32_t max_texture_dimension_3d = 2048;
    std::uint32_t max_texture_array_layers = 256;
    std::uint32_t max_bind_groups = 4;
    std::uint32_t max_bindings_per_bind_group = 1000;
    std::uint32_t max_dynamic_uniform_buffers_per_pipeline_layout = 8;
    std::uint32_t max_dynamic_storage_buffers_per_pipeline_layout = 4;
    std::uint32_t max_sampled_textures_per_shader_stage = 16;
    std::uint32_t max_samplers_per_shader_stage = 16;
    std::uint32_t max_storage_buffers_per_shader_stage = 8;
    std::uint32_t max_uniform_buffers_per_shader_stage = 12;
    std::uint64_t max_uniform_buffer_binding_size = 64 << 10;
    std::uint64_t max_storage_buffer_binding_size = 128 << 20;
    std::uint32_t min_uniform_buffer_offset_alignment = 256;
    std::uint32_t min_storage_buffer_offset_alignment = 256;
    std::uint32_t max_vertex_buffers = 8;
    std::uint64_t max_buffer_size = 256 << 20;
    std::uint32_t max_vertex_attributes = 16;
    std::uint32_t max_vertex_buffer_array_stride = 2048;
    std::uint32_t max_color_attachments = 8;
};

// Optional shader features the device turned on because the adapter has
// them; shaders that need one are refused on a device without it.
struct Features {
    bool sample_rate_shading = false;  // per-sample fragment shading
    bool cube_array_textures = false;
};

// The driver objects a device has made since it was created. A steady
// frame makes none: bind groups live with their textures, one view serves
// each surface image, and command buffers are reused.
struct CreatedObjects {
    std::uint64_t descriptor_pools = 0;
    std::uint64_t bind_groups = 0;
    std::uint64_t texture_views = 0;
    std::uint64_t command_buffers = 0;
    bool operator==(const CreatedObjects&) const = default;
};

// The frames the CPU may be ahead of the GPU: a frame starts once the one
// two before it has finished.
inline constexpr std::uint32_t frames_in_flight = 2;

// The first limit of `required` that `available` does not reach, as a text
// naming it; none when all are met.
std::optional<std::string> unmet_limit(const Limits& required, const Limits& available);

enum class TextureFormat : std::uint8_t {
    R8Unorm,
    Rg8Unorm,
    Rgba8Unorm,
    Rgba8UnormSrgb,
    Bgra8Unorm,
    Bgra8UnormSrgb,
    Rgb10a2Unorm,
    R16Float,
    Rgba16Float,
    R32Float,
    Rgba32Float,
    Depth32Float,
    Depth24PlusStencil8,
};
std::string_view format_name(TextureFormat format);
std::uint32_t bytes_per_texel(TextureFormat format);
bool is_depth(TextureFormat format);
bool is_srgb(TextureFormat format);
// The format without its sRGB encoding (itself when it has none).
TextureFormat linear_counterpart(TextureFormat format);

enum class BufferUsage : std::uint32_t {
    None = 0,
    MapRead = 1 << 0,
    MapWrite = 1 << 1,
    CopySrc = 1 << 2,
    CopyDst = 1 << 3,
    Index = 1 << 4,
    Vertex = 1 << 5,
    Uniform = 1 << 6,
    Storage = 1 << 7,
};
PLATFORM_GPU_FLAGS(BufferUsage)

enum class TextureUsage : std::uint32_t {
    None = 0,
    CopySrc = 1 << 0,
    CopyDst = 1 << 1,
    TextureBinding = 1 << 2,
    StorageBinding = 1 << 3,
    RenderAttachment = 1 << 4,
};
PLATFORM_GPU_FLAGS(TextureUsage)

enum class ShaderStage : std::uint32_t { None = 0, Vertex = 1, Fragment = 2 };
PLATFORM_GPU_FLAGS(ShaderStage)

struct Extent3d {
    std::uint32_t width = 1;
    std::uint32_t height = 1;
    std::uint32_t depth_or_array_layers = 1;
};

struct Origin3d {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::uint32_t z = 0;  // the array layer for 2D textures
};

struct BufferDescriptor {
    std::string label;
    std::uint64_t size = 0;
    BufferUsage usage = BufferUsage::None;
    // False for a buffer whose every byte is written before it is read: it
    // skips the clear, which touches all of a large buffer's pages in the
    // one submission that makes it.
    bool zeroed = true;
    // True for a large buffer filled bit by bit over many frames: where the
    // host reaches its memory (a software driver, a GPU that shares the
    // system's memory), Buffer::touch_ahead has the pages of a range faulted
    // in on another thread before the copies into them.
    bool touch_ahead = false;
};

struct TextureDescriptor {
    std::string label;
    Extent3d size;
    std::uint32_t mip_level_count = 1;
    TextureFormat format = TextureFormat::Rgba8Unorm;
    TextureUsage usage = TextureUsage::None;
};

// Size in bytes of one mip level of a 2D texture with every layer, and of
// all levels together (largest first, as initial contents are laid out).
std::uint64_t mip_level_bytes(const TextureDescriptor& descriptor, std::uint32_t level);
std::uint64_t texture_bytes(const TextureDescriptor& descriptor);

enum class TextureViewDimension : std::uint8_t { D2, D2Array };

struct TextureViewDescriptor {
    std::string label;
    std::optional<TextureFormat> format;            // the texture's format when absent
    std::optional<TextureViewDimension> dimension;  // D2 for one layer, else D2Array
    std::uint32_t base_mip_level = 0;
    std::optional<std::uint32_t> mip_level_count;  // the rest of the levels when absent
    std::uint32_t base_array_layer = 0;
    std::optional<std::uint32_t> array_layer_count;
};

enum class AddressMode : std::uint8_t { ClampToEdge, Repeat, MirrorRepeat };
enum class FilterMode : std::uint8_t { Nearest, Linear };
enum class CompareFunction : std::uint8_t {
    Never,
    Less,
    Equal,
    LessEqual,
    Greater,
    NotEqual,
    GreaterEqual,
    Always
};

struct SamplerDescriptor {
    std::string label;
    AddressMode address_mode_u = AddressMode::ClampToEdge;
    AddressMode address_mode_v = AddressMode::ClampToEdge;
    AddressMode address_mode_w = AddressMode::ClampToEdge;
    FilterMode mag_filter = FilterMode::Nearest;
    FilterMode min_filter = FilterMode::Nearest;
    FilterMode mipmap_filter = FilterMode::Nearest;
    float lod_min_clamp = 0.0f;
    float lod_max_clamp = 32.0f;
    std::optional<CompareFunction> compare;
    std::uint16_t anisotropy_clamp = 1;
};

enum class BufferBindingType : std::uint8_t { Uniform, Storage, ReadOnlyStorage };
struct BufferBindingLayout {
    BufferBindingType type = BufferBindingType::Uniform;
    bool has_dynamic_offset = false;
    std::uint64_t min_binding_size = 0;
};
enum class SamplerBindingType : std::uint8_t { Filtering, NonFiltering, Comparison };
struct SamplerBindingLayout {
    SamplerBindingType type = SamplerBindingType::Filtering;
};
enum class TextureSampleType : std::uint8_t { Float, UnfilterableFloat, Depth, Sint, Uint };
struct TextureBindingLayout {
    TextureSampleType sample_type = TextureSampleType::Float;
    TextureViewDimension view_dimension = TextureViewDimension::D2;
    bool multisampled = false;
};
using BindingType = std::variant<BufferBindingLayout, SamplerBindingLayout, TextureBindingLayout>;

struct BindGroupLayoutEntry {
    std::uint32_t binding = 0;
    ShaderStage visibility = ShaderStage::None;
    BindingType type;
};

struct BindGroupLayoutDescriptor {
    std::string label;
    std::vector<BindGroupLayoutEntry> entries;
};

enum class VertexFormat : std::uint8_t {
    Uint8x4,
    Unorm8x4,
    Snorm8x4,
    Uint16x2,
    Sint16x2,
    Unorm16x2,
    Float16x2,
    Float16x4,
    Float32,
    Float32x2,
    Float32x3,
    Float32x4,
    Uint32,
    Uint32x2,
    Uint32x4,
    Sint32,
};
std::uint32_t vertex_format_size(VertexFormat format);

enum class VertexStepMode : std::uint8_t { Vertex, Instance };

struct VertexAttribute {
    VertexFormat format = VertexFormat::Float32x3;
    std::uint64_t offset = 0;
    std::uint32_t shader_location = 0;
};

struct VertexBufferLayout {
    std::uint64_t array_stride = 0;
    VertexStepMode step_mode = VertexStepMode::Vertex;
    std::vector<VertexAttribute> attributes;
};

enum class PrimitiveTopology : std::uint8_t {
    PointList,
    LineList,
    LineStrip,
    TriangleList,
    TriangleStrip
};
enum class FrontFace : std::uint8_t { Ccw, Cw };
enum class CullMode : std::uint8_t { None, Front, Back };
enum class IndexFormat : std::uint8_t { Uint16, Uint32 };

struct PrimitiveState {
    PrimitiveTopology topology = PrimitiveTopology::TriangleList;
    FrontFace front_face = FrontFace::Ccw;
    CullMode cull_mode = CullMode::None;
};

struct DepthBiasState {
    std::int32_t constant = 0;
    float slope_scale = 0.0f;
};

struct DepthStencilState {
    TextureFormat format = TextureFormat::Depth32Float;
    bool depth_write_enabled = true;
    CompareFunction depth_compare = CompareFunction::Always;
    DepthBiasState bias;  // none when all zero
};

enum class BlendFactor : std::uint8_t {
    Zero,
    One,
    Src,
    OneMinusSrc,
    SrcAlpha,
    OneMinusSrcAlpha,
    Dst,
    OneMinusDst,
    DstAlpha,
    OneMinusDstAlpha,
};
enum class BlendOperation : std::uint8_t { Add, Subtract, ReverseSubtract, Min, Max };

struct BlendComponent {
    BlendFactor src_factor = BlendFactor::One;
    BlendFactor dst_factor = BlendFactor::Zero;
    BlendOperation operation = BlendOperation::Add;
};

struct BlendState {
    BlendComponent color;
    BlendComponent alpha;
    // colour = src × src.a + dst × (1 − src.a); alpha = src.a + dst.a × (1 − src.a)
    static BlendState alpha_blending();
};

enum class ColorWrites : std::uint32_t {
    None = 0,
    Red = 1,
    Green = 2,
    Blue = 4,
    Alpha = 8,
    All = 15
};
PLATFORM_GPU_FLAGS(ColorWrites)

struct ColorTargetState {
    TextureFormat format = TextureFormat::Rgba8Unorm;
    std::optional<BlendState> blend;
    ColorWrites write_mask = ColorWrites::All;
};

struct Color {
    double r = 0, g = 0, b = 0, a = 1;
};

enum class LoadOp : std::uint8_t { Clear, Load };
enum class StoreOp : std::uint8_t { Store, Discard };

enum class PresentMode : std::uint8_t { Fifo, Immediate, Mailbox, FifoRelaxed };
std::string_view present_mode_name(PresentMode mode);

enum class CompositeAlphaMode : std::uint8_t {
    Auto,
    Opaque,
    PreMultiplied,
    PostMultiplied,
    Inherit
};

struct SurfaceConfiguration {
    TextureUsage usage = TextureUsage::RenderAttachment;
    TextureFormat format = TextureFormat::Bgra8Unorm;
    std::uint32_t width = 1;
    std::uint32_t height = 1;
    PresentMode present_mode = PresentMode::Fifo;
    std::uint32_t desired_maximum_frame_latency = 2;
    CompositeAlphaMode alpha_mode = CompositeAlphaMode::Auto;
    std::vector<TextureFormat> view_formats;
};

struct SurfaceCapabilities {
    std::vector<TextureFormat> formats;  // in the driver's order of preference
    std::vector<PresentMode> present_modes;
    std::vector<CompositeAlphaMode> alpha_modes;
    TextureUsage usages = TextureUsage::None;
};

// How acquiring the surface's next texture ended. Success and Suboptimal
// give a texture; the rest do not.
enum class AcquireStatus : std::uint8_t {
    Success,
    Suboptimal,
    Timeout,
    Occluded,
    Outdated,
    Lost,
    Other
};
std::string_view acquire_status_name(AcquireStatus status);

// The window a surface draws into, as the window system names it.
struct XlibWindow {
    void* display = nullptr;
    unsigned long window = 0;
};
struct WaylandWindow {
    void* display = nullptr;
    void* surface = nullptr;
};
using NativeWindow = std::variant<XlibWindow, WaylandWindow>;
WindowSystems window_system_of(const NativeWindow& window);

#undef PLATFORM_GPU_FLAGS

}  // namespace platform::gpu
