#pragma once
// The game GUI's GPU side: eight pipelines built from the packs' GUI core
// shaders with the uniform blocks those shaders read, one texture per
// texture key, the shared vertex and quad-index buffers that each frame's
// geometry goes into, and the pass that draws the frame's batches.
//
// The core shaders reach it through GuiShaderSource, which gives, per
// pipeline id, the definition (vertex format, blend, culling, sampling),
// the compiled stages and the vertex layout of a format; the packs'
// shader translation implements it.

#include "client/gui/layer_slots.hpp"
#include "client/gui/rect_pipeline.hpp"
#include "platform/gpu/gpu.hpp"
#include "platform/gpu/upload_allowance.hpp"

#include <tl/expected.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace client::gui {

// The pipeline ids of the GUI pipelines, by pipeline index.
extern const std::array<std::string_view, gui_pipeline_count> gui_pipeline_ids;

enum class GuiBlend : std::uint8_t {
    None = 0,
    Translucent = 1,
    Premultiplied = 2,
    Additive = 3,
    Invert = 4
};

struct GuiPipelineDefinition {
    std::string vertex_format;
    GuiBlend blend = GuiBlend::Translucent;
    bool cull = false;
    bool textured = false;
};

struct GuiShaderStages {
    platform::gpu::ShaderModule vertex;    // entry point "main"
    platform::gpu::ShaderModule fragment;  // entry point "main"
    bool from_resources = false;           // the game's files' shaders, not the client's own
};

class GuiShaderSource {
public:
    virtual ~GuiShaderSource() = default;
    virtual std::optional<GuiPipelineDefinition> definition(std::string_view pipeline_id) = 0;
    virtual tl::expected<GuiShaderStages, GuiError> compile(const platform::gpu::Device& device,
                                                            std::string_view pipeline_id) = 0;
    virtual std::optional<platform::gpu::VertexBufferLayout> vertex_format(
        std::string_view name) = 0;
};

struct GuiFrameInfo {
    std::uint32_t width = 0, height = 0;  // of the target, in physical pixels
    std::uint32_t scale = 1;
    float game_time = 0;  // the fraction of the day
};

struct GuiTexture {
    platform::gpu::Texture texture;
    platform::gpu::TextureView view;
    platform::gpu::BindGroup group;
    std::uint32_t width = 0, height = 0;
    std::uint64_t generation = 0;
};

struct GlyphPageWrite {
    std::uint16_t page = 0;
    std::uint32_t x = 0, y = 0, width = 0, height = 0;
    std::vector<std::uint8_t> pixels;  // RGBA8, rows of width * 4 bytes
    std::uint32_t written = 0;         // rows, in the frames so far
};

// Either a region of a numbered GUI texture or a whole named image.
struct GuiTextureUpload {
    std::optional<std::uint16_t> number;  // a region of GUI texture `number`
    std::string name;                     // else the named image
    std::uint32_t x = 0, y = 0, width = 0, height = 0;
    std::vector<std::uint8_t> pixels;
    std::uint32_t written = 0;  // rows, in the frames so far
};

struct GuiDrawCommand {
    std::size_t pipeline = 0;
    const platform::gpu::BindGroup* texture = nullptr;
    std::uint32_t scissor_x = 0, scissor_y = 0, scissor_width = 0, scissor_height = 0;
    std::uint64_t first_byte = 0, end_byte = 0;
    std::uint32_t quad_count = 0;
};

struct GuiGpuCounters {
    std::uint64_t geometry_uploads = 0;  // frames whose vertex data was written
    std::uint64_t texture_writes = 0;
    std::uint64_t uniform_writes = 0;
    std::uint64_t command_builds = 0;
    std::uint64_t passes = 0;
};

// The GUI's vertex bytes of one frame are kept below this (and the
// device's buffer limit): far beyond any screen's text and sprites.
inline constexpr std::uint64_t max_gui_vertex_bytes = 64ull << 20;

// Cuts the batches to those whose vertices lie below `limit` bytes, the one
// across it to its whole quads that fit; returns where the kept bytes end.
std::uint64_t fit_batches(std::vector<GuiBatch>& batches, std::uint64_t limit);

class GuiGpu {
public:
    // Fails on a pipeline without a definition ("Boru hattı tanımı yok: {}"),
    // a shader that does not compile, or an unknown vertex format ("Köşe
    // biçimi yok: {}").
    [[nodiscard]] static tl::expected<GuiGpu, GuiError> create(
        const platform::gpu::Device& device, platform::gpu::TextureFormat surface_format,
        GuiShaderSource& shaders);
    GuiGpu(GuiGpu&&) noexcept;
    GuiGpu& operator=(GuiGpu&&) noexcept;
    ~GuiGpu();

    // The key's texture exists with exactly this size (at least 1 × 1);
    // a different size replaces it, contents lost.
    [[nodiscard]] tl::expected<const GuiTexture*, GuiError> ensure_texture(
        const platform::gpu::Device& device, const TextureKey& key, std::uint32_t width,
        std::uint32_t height);
    const GuiTexture* find_texture(const TextureKey& key) const;
    // Both consume the writes in order, as many rows as the allowance lets
    // through in this frame (all without one); what is left stays at the
    // front, to go on in the next frame. A whole image with a side beyond
    // the device's is the missing texture, with one warning.
    [[nodiscard]] tl::expected<void, GuiError> upload_glyph_pages(
        const platform::gpu::Device& device, platform::gpu::Queue& queue,
        std::vector<GlyphPageWrite>& writes, platform::gpu::UploadAllowance* allowance = nullptr);
    [[nodiscard]] tl::expected<void, GuiError> upload_textures(
        const platform::gpu::Device& device, platform::gpu::Queue& queue,
        std::vector<GuiTextureUpload>& uploads,
        platform::gpu::UploadAllowance* allowance = nullptr);
    // Puts an existing texture under the item-icon key.
    [[nodiscard]] tl::expected<void, GuiError> register_texture(
        const platform::gpu::Device& device, const platform::gpu::Texture& texture);
    // The frame's vertex bytes and batches; buffers grow to powers of two.
    // Geometry beyond the vertex limit is left out, with one warning.
    [[nodiscard]] tl::expected<void, GuiError> upload_geometry(const platform::gpu::Device& device,
                                                               platform::gpu::Queue& queue,
                                                               const GuiGeometry& frame,
                                                               std::uint64_t generation);
    // Records the pass "arayüz" over the target, keeping its contents.
    [[nodiscard]] tl::expected<void, GuiError> draw(platform::gpu::Queue& queue,
                                                    platform::gpu::CommandEncoder& encoder,
                                                    const platform::gpu::TextureView& target,
                                                    GuiFrameInfo info);

    // Builds every pipeline anew from `shaders`; on failure the old ones stay.
    [[nodiscard]] tl::expected<void, GuiError> replace_pipelines(
        const platform::gpu::Device& device, platform::gpu::TextureFormat surface_format,
        GuiShaderSource& shaders);
    // Some pipeline runs shaders of the game's files (a pack's, or the jar's).
    bool uses_resource_shaders() const { return resource_shaders_; }

    bool has_pipeline(std::size_t index) const { return pipelines_[index].has_value(); }
    std::span<const GuiDrawCommand> commands() const { return commands_; }
    const GuiGpuCounters& counters() const { return counters_; }
    std::uint64_t vertex_capacity() const { return vertex_capacity_; }
    std::uint64_t index_capacity() const { return index_capacity_; }

private:
    GuiGpu() = default;
    void rebuild_commands(GuiFrameInfo info);
    [[nodiscard]] tl::expected<bool, GuiError> write_rows(
        platform::gpu::Queue& queue, const GuiTexture& texture, platform::gpu::Origin3d origin,
        std::uint32_t width, std::uint32_t height, std::span<const std::uint8_t> pixels,
        std::uint32_t& written, platform::gpu::UploadAllowance* allowance);
    [[nodiscard]] tl::expected<void, GuiError> build_pipelines(
        const platform::gpu::Device& device, platform::gpu::TextureFormat surface_format,
        GuiShaderSource& shaders);

    struct Pipeline {
        platform::gpu::RenderPipeline pipeline;
        bool textured = false;
    };
    struct KeyedTexture {
        TextureKey key;
        GuiTexture texture;
    };

    platform::gpu::BindGroupLayout uniform_layout_;
    platform::gpu::BindGroupLayout texture_layout_;
    platform::gpu::Buffer transforms_, projection_, globals_, unused_;
    platform::gpu::BindGroup uniforms_;
    platform::gpu::Sampler clamp_sampler_, repeat_sampler_;
    std::array<std::optional<Pipeline>, gui_pipeline_count> pipelines_;
    bool resource_shaders_ = false;
    std::vector<KeyedTexture> textures_;
    std::uint64_t next_generation_ = 1;

    std::optional<platform::gpu::Buffer> vertices_;
    std::uint64_t vertex_capacity_ = 0;
    std::optional<platform::gpu::Buffer> indices_;
    std::uint64_t index_capacity_ = 0;
    std::uint64_t vertex_bytes_ = 0;
    std::vector<GuiBatch> batches_;
    std::uint64_t batch_generation_ = 0;
    bool cut_warned_ = false;

    bool transforms_written_ = false;
    std::optional<std::array<std::uint32_t, 3>> projection_cache_;
    std::optional<std::pair<std::array<std::uint32_t, 2>, float>> globals_cache_;
    struct DrawCache {
        std::uint64_t generation;
        std::uint32_t width, height, scale;
    };
    std::optional<DrawCache> draw_cache_;
    std::vector<GuiDrawCommand> commands_;
    GuiGpuCounters counters_;
    platform::gpu::RenderPassDescriptor pass_;
};

// std140 uniform blocks the GUI shaders read.
std::array<float, 40> dynamic_transforms_block();
std::array<float, 16> projection_block(std::uint32_t width, std::uint32_t height,
                                       std::uint32_t scale);
std::array<std::uint32_t, 16> globals_block(std::uint32_t width, std::uint32_t height,
                                            float game_time);

}  // namespace client::gui
