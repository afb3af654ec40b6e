#pragma once
// The built-in GUI rectangle pipeline: axis-aligned rectangles, each a
// piece of the GUI atlas times a colour, in five layers back to back in one
// instance buffer (layer 0, the crosshair, drawn with an inverting blend),
// drawn over the finished frame. The atlas texture lives here too.

#include "client/gui/atlas.hpp"
#include "client/pack_shaders/gpu_result.hpp"
#include "platform/gpu/gpu.hpp"

#include <tl/expected.hpp>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace client::gui {

inline constexpr std::size_t rect_layer_count = 5;

// One instance, 36 bytes: the rectangle in clip space (left, top, right,
// bottom, y up), its atlas texels and the colour's R, G, B, A bytes.
struct GuiRectInstance {
    float rect[4];
    float uv[4];
    std::uint8_t colour[4];

    // From an ARGB colour.
    static GuiRectInstance make(std::array<float, 4> rect, std::array<float, 4> uv,
                                std::uint32_t argb);
};
static_assert(sizeof(GuiRectInstance) == 36);

using RectLayers = std::array<std::vector<GuiRectInstance>, rect_layer_count>;

struct RectUploadCounters {
    std::uint64_t layer_writes = 0;
    std::uint64_t atlas_writes = 0;
};

class GuiRectPipeline {
public:
    // Fails when the device's largest 2D texture is below the atlas's size.
    [[nodiscard]] static tl::expected<GuiRectPipeline, GuiError> create(
        const platform::gpu::Device& device, platform::gpu::TextureFormat surface_format);
    GuiRectPipeline(GuiRectPipeline&&) noexcept;
    GuiRectPipeline& operator=(GuiRectPipeline&&) noexcept;
    ~GuiRectPipeline();

    // Writes the changed layers (and those behind a layer whose size
    // changed) into the instance buffer, growing it to a power of two.
    [[nodiscard]] tl::expected<void, GuiError> upload(const platform::gpu::Device& device,
                                                      platform::gpu::Queue& queue,
                                                      const RectLayers& layers,
                                                      std::array<bool, rect_layer_count> changed);
    // Writes pending atlas regions into the atlas texture and empties the list.
    [[nodiscard]] tl::expected<void, GuiError> upload_atlas_regions(
        platform::gpu::Queue& queue, std::vector<AtlasRegion>& regions);
    // Records the pass over the target (keeping its contents); nothing when
    // every layer is empty.
    void draw(platform::gpu::CommandEncoder& encoder, const platform::gpu::TextureView& target);

    const platform::gpu::Texture& atlas() const { return atlas_; }
    std::uint32_t capacity() const { return capacity_; }
    const std::array<std::uint32_t, rect_layer_count>& layer_counts() const { return counts_; }
    const RectUploadCounters& counters() const { return counters_; }

private:
    GuiRectPipeline() = default;

    platform::gpu::Texture atlas_;
    platform::gpu::TextureView atlas_view_;
    platform::gpu::BindGroupLayout layout_;
    platform::gpu::BindGroup group_;
    platform::gpu::PipelineLayout pipeline_layout_;
    platform::gpu::ShaderModule vertex_;
    platform::gpu::ShaderModule fragment_;
    platform::gpu::RenderPipeline normal_;
    platform::gpu::RenderPipeline crosshair_;
    platform::gpu::Buffer instances_;
    std::uint32_t capacity_ = 0;
    std::array<std::uint32_t, rect_layer_count> counts_{};
    RectUploadCounters counters_;
    platform::gpu::RenderPassDescriptor pass_;
};

using shaders::gpu;
using shaders::gpu_error;

// The next power of two at or above n (1 for 0).
std::uint64_t next_power_of_two(std::uint64_t n);

}  // namespace client::gui
