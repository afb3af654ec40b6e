#pragma once
// The world renderer's GPU side: the block pipelines of the three render
// layers over the block atlas, the depth target, the shared quad index
// pattern, the section origins, the vertex slabs of the section meshes,
// the particle pipelines and the third-person lock screen; and the frame's
// world pass, which records the pass "dünya" (sky, then each section's
// opaque and cutout quads, nearest section first, then the translucent
// ones farthest first) and, when
// asked, the lock screen, on the frame's encoder.

#include "client/render/blocks/block_bake.hpp"
#include "client/render/blocks/section_meshes.hpp"
#include "client/render/blocks/section_store.hpp"
#include "client/render/blocks/section_visibility.hpp"
#include "client/render/entities/frame_view.hpp"
#include "client/render/particles/particles.hpp"
#include "client/render/render_error.hpp"
#include "client/render/world/lock_screen.hpp"
#include "client/render/world/section_culling.hpp"
#include "client/render/world/translucent_order.hpp"
#include "platform/gpu/gpu.hpp"
#include "platform/gpu/upload_allowance.hpp"

#include <tl/expected.hpp>

#include <array>
#include <cstdint>
#include <deque>
#include <limits>
#include <memory>
#include <vector>

namespace client::render {

// What others draw inside the pass "dünya", after the translucent blocks
// (the text in the world); it returns its draw calls.
class WorldPassOverlay {
public:
    virtual ~WorldPassOverlay() = default;
    virtual std::uint32_t record_in_world(platform::gpu::RenderPass& pass) = 0;
    // Players, entities and tracers: after the opaque and cutout blocks,
    // before the translucent ones.
    virtual std::uint32_t record_objects(platform::gpu::RenderPass&) { return 0; }
    // The first-person arm in a pass of its own over the world ("kol"),
    // when there is one this frame.
    virtual bool has_arm() const { return false; }
    virtual std::uint32_t record_arm(platform::gpu::RenderPass&) { return 0; }
};

inline constexpr std::uint32_t initial_quad_indices = 16384;
inline constexpr std::uint32_t initial_origins = 1024;
inline constexpr std::uint64_t particle_instance_bytes = 56;

// The sky the pass "dünya" clears to, given in linear form on an sRGB target.
platform::gpu::Color sky_colour(bool srgb_target);

// The six indices of each quad: 4q, 4q+1, 4q+2, 4q+2, 4q+3, 4q.
std::vector<std::uint32_t> quad_index_pattern(std::uint32_t quads);

// A sprite's pixels bound for its place in the particle atlas, held until
// the last of its rows is written.
struct ParticleUpload {
    std::shared_ptr<const resources::RgbaImage> image;
    platform::gpu::TextureRows rows;
};
ParticleUpload particle_upload(const AtlasWrite& write,
                               std::shared_ptr<const resources::RgbaImage> image);

class BlockRenderer final : public MeshSink {
public:
    // Starts the mesh workers too; fails with their start-up error. `atlas`
    // is the tables' atlas with its pixels, read only here.
    [[nodiscard]] static tl::expected<std::unique_ptr<BlockRenderer>, RenderError> create(
        platform::gpu::Device device, platform::gpu::TextureFormat surface_format,
        std::uint32_t width, std::uint32_t height, std::shared_ptr<const BakedBlockModels> models,
        const resources::AtlasImage& atlas, MeshPoolOptions mesh_options = {});

    BlockRenderer(const BlockRenderer&) = delete;
    BlockRenderer& operator=(const BlockRenderer&) = delete;
    ~BlockRenderer() override;

    // A new depth target when the size is whole and differs.
    void resize_render_targets(std::uint32_t width, std::uint32_t height);

    // Hands out mesh jobs and uploads finished meshes within the frame's budget.
    tl::expected<UploadReport, RenderError> upload_section_meshes(const FrameCamera& camera);
    // The world was dropped: no columns, no meshes; the buffers stay.
    void reset_world();

    // Records the world's passes on the encoder; the caller submits it.
    FrameDrawStats world_pass(platform::gpu::CommandEncoder& encoder,
                              const platform::gpu::TextureView& target, const FrameView& view,
                              WorldPassOverlay* overlay = nullptr);

    // The frame's particles for the particle pipelines: what the frame's
    // uploads let through of the textures waiting for the particle atlas
    // (taken from the front, each dropped once written; all of them without
    // an allowance), then the alpha-tested instances and the blended ones.
    void upload_particles(const FrameCamera& camera, std::deque<ParticleUpload>& textures,
                          platform::gpu::UploadAllowance* uploads,
                          std::span<const ParticleGpuInstance> instances, std::uint32_t opaque,
                          std::uint32_t translucent);
    const platform::gpu::TextureView& atlas_view() const { return atlas_view_; }
    std::uint64_t particle_capacity() const { return particle_capacity_; }
    const platform::gpu::Sampler& atlas_sampler() const { return atlas_sampler_; }

    // False, recording nothing, for a count of 0.
    bool draw_particles(platform::gpu::RenderPass& pass, bool translucent, std::uint32_t first,
                        std::uint32_t count);

    // MeshSink
    bool create_slab(std::uint32_t vertices) override;
    void write_vertices(std::uint64_t slab, std::uint32_t start,
                        std::span<const SectionVertex> vertices) override;
    void touch_ahead(std::uint64_t slab, std::uint32_t start, std::uint32_t count) override;
    void ensure_quad_indices(std::uint32_t quads) override;

    SectionStore& world() { return world_; }
    const SectionStore& world() const { return world_; }
    const SectionMeshes& meshes() const { return meshes_; }
    const SectionOrder& order() const { return order_; }
    const SectionVisibility& visibility() const { return visibility_; }
    std::uint32_t view_distance = 12;  // chunks, from the settings
    bool srgb_target() const { return srgb_; }
    std::uint32_t quad_index_capacity() const { return quad_capacity_; }
    std::uint32_t origin_capacity() const { return origin_capacity_; }
    std::pair<std::uint32_t, std::uint32_t> depth_size() const {
        return {depth_width_, depth_height_};
    }
    // The lock screen's text picture is made once, from the pack's lock
    // texture (none without item models); later calls change nothing.
    bool lock_text_attempted() const { return lock_attempted_; }
    void build_lock_text(const resources::RgbaImage* image);
    const std::optional<LockTextRegion>& lock_text() const { return lock_text_; }

private:
    BlockRenderer(platform::gpu::Device device, SectionStore world);
    [[nodiscard]] platform::gpu::Result<void> build(platform::gpu::TextureFormat format,
                                                    std::uint32_t width, std::uint32_t height,
                                                    const resources::AtlasImage& atlas_image);
    [[nodiscard]] platform::gpu::Result<void> build_particles(platform::gpu::TextureFormat format);
    [[nodiscard]] platform::gpu::Result<void> build_lock_screen(
        platform::gpu::TextureFormat format);
    // The driver may build a pipeline's code at its first draw: a draw
    // that covers nothing, submitted at start-up, keeps that cost out of
    // the first frames that draw the world.
    [[nodiscard]] platform::gpu::Result<void> warm_block_pipelines(
        platform::gpu::TextureFormat format);
    [[nodiscard]] platform::gpu::Result<void> make_lock_text(const resources::RgbaImage& image,
                                                             const LockTextRegion& region);
    bool bind_section_state(platform::gpu::RenderPass& pass);
    // The pipeline and vertex slab last set in the pass.
    struct BoundSectionState {
        std::size_t layer = layer_count;
        std::uint64_t slab = std::numeric_limits<std::uint64_t>::max();
    };
    // One section's quads of one layer that face the eye.
    void draw_section_layer(platform::gpu::RenderPass& pass, std::size_t layer,
                            const VisibleSection& section, BoundSectionState& bound,
                            FrameDrawStats& stats);
    // The visible sections' translucent quads, farthest first, again once
    // the eye is in another block.
    void order_translucent(const calyra_core::Vec3& eye);

    platform::gpu::Device device_;
    SectionStore world_;
    SectionMeshes meshes_;
    SectionOrder order_;
    SectionVisibility visibility_;
    QuadOrderScratch quad_order_;
    std::vector<SectionVertex> ordered_;
    bool srgb_ = false;

    platform::gpu::ShaderModule block_vertex_;
    std::array<platform::gpu::ShaderModule, layer_count> block_fragments_;
    platform::gpu::Texture atlas_;
    platform::gpu::TextureView atlas_view_;
    platform::gpu::Sampler atlas_sampler_;
    platform::gpu::Buffer camera_;
    platform::gpu::BindGroupLayout block_layout_;
    platform::gpu::BindGroup block_group_;
    platform::gpu::PipelineLayout block_pipeline_layout_;
    std::array<platform::gpu::RenderPipeline, layer_count> block_pipelines_;

    platform::gpu::Texture depth_;
    platform::gpu::TextureView depth_view_;
    std::uint32_t depth_width_ = 0, depth_height_ = 0;

    platform::gpu::Buffer quad_indices_;
    std::uint32_t quad_capacity_ = 0;
    platform::gpu::Buffer origins_;
    std::uint32_t origin_capacity_ = 0;
    std::vector<platform::gpu::Buffer> slabs_;

    platform::gpu::ShaderModule particle_vertex_;
    std::array<platform::gpu::ShaderModule, 2> particle_fragments_;
    platform::gpu::Texture particle_texture_;
    platform::gpu::TextureView particle_view_;
    platform::gpu::Sampler particle_sampler_;
    platform::gpu::Buffer particle_uniforms_;
    platform::gpu::BindGroupLayout particle_layout_;
    platform::gpu::BindGroup particle_group_;
    platform::gpu::PipelineLayout particle_pipeline_layout_;
    std::array<platform::gpu::RenderPipeline, 2> particle_pipelines_;
    platform::gpu::Buffer particle_instances_;
    std::uint64_t particle_capacity_ = 0;  // bytes
    std::uint32_t opaque_particles_ = 0, translucent_particles_ = 0;

    platform::gpu::ShaderModule lock_vertex_, lock_fragment_;
    platform::gpu::BindGroupLayout lock_layout_;
    platform::gpu::PipelineLayout lock_pipeline_layout_;
    platform::gpu::RenderPipeline lock_pipeline_;
    platform::gpu::Buffer lock_uniforms_;
    platform::gpu::Sampler lock_sampler_;
    platform::gpu::Texture lock_texture_;
    platform::gpu::TextureView lock_view_;
    platform::gpu::BindGroup lock_group_;
    bool lock_attempted_ = false;
    std::optional<LockTextRegion> lock_text_;
    platform::gpu::Texture lock_text_texture_;
    platform::gpu::TextureView lock_text_view_;
    std::optional<platform::gpu::BindGroup> lock_text_group_;

    // Kept between frames so a frame's passes allocate no descriptors.
    platform::gpu::RenderPassDescriptor world_descriptor_;
    platform::gpu::RenderPassDescriptor lock_descriptor_;
    platform::gpu::RenderPassDescriptor arm_descriptor_;
};

}  // namespace client::render
