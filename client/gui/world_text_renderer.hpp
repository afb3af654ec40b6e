#pragma once
// Text standing in the scene, name tags and text displays, drawn inside the
// world pass with the resource pack's own text shaders: five pipelines made
// once, and per frame the quads written in each pipeline's vertex format,
// grouped into draws by pipeline and texture, with one index buffer for all.

#include "client/gui/gui_gpu.hpp"
#include "client/gui/gui_renderer.hpp"
#include "client/gui/hud_text.hpp"
#include "client/gui/name_tags.hpp"
#include "client/gui/text_displays.hpp"
#include "client/gui/world_text.hpp"
#include "client/pack_shaders/pack_pipeline.hpp"
#include "platform/gpu/gpu.hpp"

#include <tl/expected.hpp>

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace client::gui {

// By the layer of a world quad.
extern const std::array<std::string_view, 5> world_text_pipeline_ids;

// One draw: a byte range of the frame's vertices through one pipeline.
struct WorldTextDraw {
    std::optional<std::size_t> textures;  // index of the frame's texture bind group
    std::uint64_t first_byte = 0, end_byte = 0;
    std::uint32_t quad_count = 0;
    std::uint8_t pipeline = 0;
};

// The vertex bytes of one pipeline's format: position, colour, texture
// coordinates and a full-bright light-map coordinate as the format asks,
// zeros for anything else.
void append_world_vertices(const WorldQuad& quad,
                           std::span<const shaders::VertexFormatElement> format,
                           std::vector<std::byte>& out);

// Whether a draw's byte range lies inside the vertex bytes, holds whole
// quads of its pipeline's vertices, and names an existing pipeline.
bool world_text_draw_fits(const WorldTextDraw& draw, std::uint64_t vertex_bytes,
                          std::size_t pipeline_count, std::uint64_t quad_bytes);

class WorldTextRenderer {
public:
    // Each pipeline draws with the pack's text shaders, or where they fail
    // with the client's own after one warning to `warnings`, or silently
    // where no layer has them. Fails with "Boru hattı tanımı yok: {}",
    // "Köşe biçimi yok: {}" or a GPU fault; the world text is then not drawn.
    [[nodiscard]] static tl::expected<WorldTextRenderer, GuiError> create(
        platform::gpu::Device& device, platform::gpu::Queue& queue,
        platform::gpu::TextureFormat colour_format,
        std::optional<platform::gpu::TextureFormat> depth_format,
        const shaders::ResourceReader& pack, std::FILE* warnings);
    WorldTextRenderer(WorldTextRenderer&&) noexcept;
    WorldTextRenderer& operator=(WorldTextRenderer&&) noexcept;
    ~WorldTextRenderer();

    // The frame's quads into vertices and draws; `camera` is the view-
    // projection of camera-relative world space.
    [[nodiscard]] tl::expected<void, GuiError> upload(platform::gpu::Device& device,
                                                      platform::gpu::Queue& queue,
                                                      std::span<const WorldQuad> quads,
                                                      const Mat4& camera, const GuiGpu* textures);
    // The draws into the world pass; the number recorded. A draw whose range
    // lies outside the vertex buffer or whose pipeline does not exist is
    // left out.
    std::uint32_t record(platform::gpu::RenderPass& pass) const;

    std::span<const WorldTextDraw> draws() const { return draws_; }
    std::uint64_t vertex_bytes() const { return vertex_size_; }
    // Some pipeline runs shaders of the game's files (a pack's, or the jar's).
    bool uses_resource_shaders() const { return resource_shaders_; }

private:
    WorldTextRenderer() = default;

    struct Pipeline {
        platform::gpu::RenderPipeline pipeline;
        std::span<const shaders::VertexFormatElement> format;
        std::uint32_t sampler_count = 0;
    };

    shaders::PackBindGroupLayouts layouts_;
    std::vector<platform::gpu::Buffer> uniform_buffers_;
    std::optional<platform::gpu::BindGroup> uniforms_;
    platform::gpu::Texture light_map_;
    platform::gpu::TextureView light_map_view_;
    platform::gpu::Sampler light_sampler_, sampler_;
    std::vector<Pipeline> pipelines_;
    bool resource_shaders_ = false;

    // The bind group of a texture for a pipeline's sampler count, kept
    // until the texture is replaced; its index in the list.
    [[nodiscard]] tl::expected<std::size_t, GuiError> texture_group(platform::gpu::Device& device,
                                                                    std::uint32_t samplers,
                                                                    const TextureKey& key,
                                                                    const GuiGpu* textures);

    std::optional<platform::gpu::Buffer> vertices_, indices_;
    std::uint64_t vertex_capacity_ = 0, vertex_size_ = 0, index_quads_ = 0;
    struct TextureGroup {
        std::uint32_t samplers = 0;
        TextureKey key;
        std::uint64_t generation = 0;  // of the texture it binds; 0 for the light map
        platform::gpu::BindGroup group;
    };
    std::vector<TextureGroup> texture_groups_;
    std::vector<WorldTextDraw> draws_;
    std::vector<std::byte> bytes_;
};

// The world text beside the GUI renderer: its renderer (none when its
// pipelines could not be made), the name tags and the text displays.
struct WorldTextState {
    WorldTextState();
    WorldTextState(WorldTextState&&) noexcept;
    WorldTextState& operator=(WorldTextState&&) noexcept;
    ~WorldTextState();

    std::optional<WorldTextRenderer> renderer;
    NameTagState name_tags;
    TextDisplayLayouts displays;
    // The frame's display requests and quads, with the room they grew to.
    std::vector<TextDisplayRequest> requests;
    std::vector<WorldQuad> quads;
};

// The renderer, or none after printing why to `warnings`.
std::optional<WorldTextRenderer> create_world_text_renderer(
    platform::gpu::Device& device, platform::gpu::Queue& queue,
    platform::gpu::TextureFormat colour_format,
    std::optional<platform::gpu::TextureFormat> depth_format, const shaders::ResourceReader& pack,
    std::FILE* warnings);

// The frame's start, before the name tags are queued: the billboard
// rotation and the label cache against the scoreboard, the GUI textures
// and the local player's name.
void prepare_gui_frame(WorldTextState& world, const GuiFrameBuilder& frame,
                       const HudScoreboard& scoreboard, std::array<float, 4> rotation,
                       const std::optional<std::string>& local_player);
// The world text's draws inside the world pass; the number recorded.
std::uint32_t record_gui_batch_draws(const WorldTextState& world, platform::gpu::RenderPass& pass);

// Name tags, then text displays, into the renderer.
[[nodiscard]] tl::expected<void, GuiError> prepare_world_text(
    WorldTextRenderer& renderer, platform::gpu::Device& device, platform::gpu::Queue& queue,
    NameTagState& tags, TextDisplayLayouts& displays, GuiTextState& text, TextureRegistry* registry,
    std::span<const TextDisplayRequest> requests, const Mat4& camera, const GuiGpu* textures);

}  // namespace client::gui
